#!/usr/bin/python3
"""Generate Veltrask's sound effects and music.

Sound effects Data/Sound/000.wav..006.wav are synthesised here (44.1 kHz, 16-bit,
mono). Music: tools/audio/compose.py writes one MIDI file per piece into
tools/audio/midi/, fluidsynth renders it with Debian's FluidR3 General MIDI
soundfont (its own reverb and chorus off: they are not repeatable; float output),
sox adds a room reverb (repeatable); the loop is cut at its exact length with the sound
that rings on past its end laid over its start, so the music runs on across the join
without a fade or a gap; every track is scaled to one loudness (TARGET_RMS_DB), and
lame encodes Data/Music/<piece>.mp3 (128 kbit/s stereo) with its gapless tag, which the
game's decoder reads to drop the encoder's delay and padding.

    /usr/bin/python3 tools/gen_audio.py            # everything
    /usr/bin/python3 tools/gen_audio.py --effects  # only the WAV effects
    /usr/bin/python3 tools/gen_audio.py --check    # regenerate into a temp dir, compare

--check compares the WAV and MIDI files byte for byte and the MP3 files byte for
byte too; when an MP3 differs it decodes both and accepts a sample difference of at
most 1/1000 of full scale (and reports it). It also measures every committed track as
the game plays it (encoder delay and padding dropped): its loudness must be within
LOUDNESS_TOLERANCE_DB of the target and its loop join must be seamless (it plays exactly
the loop's length, so no silence is added at the join, neither side of the join is digital
silence, and it has no jump larger than the music's own steps next to it).
Needs: fluidsynth, fluid-soundfont-gm, sox (with libsox-fmt-mp3), lame.
"""

import argparse
import array
import filecmp
import math
import os
import shutil
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(HERE, "audio"))
import compose  # noqa: E402
import midi  # noqa: E402

RATE = 44100
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
EFFECT_PEAK_DB = -3.0
TARGET_RMS_DB = -21.0   # music: every track's loudness, RMS over both channels and the whole loop
LOUDNESS_TOLERANCE_DB = 0.5
MUSIC_MAX_PEAK_DB = -1.0
HEADROOM_DB = -6.0      # music: level of the reverberated render before the loop is folded
DECODER_DELAY = 529     # samples an MP3 decoder adds ahead of the encoder's own delay
JOIN_WINDOW = 2205      # 50 ms on either side of the loop join
SILENCE_DB = -90.0      # RMS below one 16-bit step: nothing sounds there, a gap at the join


# --- sound effects ------------------------------------------------------------------------
def env_adsr(n, attack, release, sustain_curve=None):
    """Per-sample gain: linear attack, smooth (raised-cosine) release at the end."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i in range(n):
        g = 1.0
        if i < a:
            g = i / a
        if i >= n - r:
            t = (n - i) / r
            g *= 0.5 - 0.5 * math.cos(math.pi * t)
        if sustain_curve:
            g *= sustain_curve(i / RATE)
        out.append(g)
    return out


def tone(freq, dur, partials=((1, 1.0),), decay=6.0, attack=0.004, release=0.03, glide=None):
    """A decaying additive tone; glide(t) returns a frequency factor."""
    n = int(dur * RATE)
    env = env_adsr(n, attack, release, lambda t: math.exp(-decay * t))
    out = [0.0] * n
    phase = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        f = freq * (glide(t) if glide else 1.0)
        s = 0.0
        for k, (mult, amp) in enumerate(partials):
            phase[k] += 2 * math.pi * f * mult / RATE
            s += amp * math.sin(phase[k])
        out[i] = s * env[i]
    return out


def mix(length_s, *parts):
    """parts: (start seconds, samples)."""
    n = int(length_s * RATE)
    out = [0.0] * n
    for start, samples in parts:
        o = int(start * RATE)
        for i, v in enumerate(samples):
            if o + i < n:
                out[o + i] += v
    return out


BELL = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.06))
SOFT = ((1, 1.0), (2, 0.2), (3, 0.05))
REED = ((1, 1.0), (2, 0.5), (3, 0.33), (4, 0.25), (5, 0.2), (6, 0.12), (7, 0.08))


def effect_confirm():
    # rising perfect fourth, bright bell
    return mix(0.30, (0.0, tone(1318.5, 0.12, BELL, decay=14)),
               (0.07, tone(1760.0, 0.23, BELL, decay=12)))


def effect_cancel():
    # falling minor third, softer and lower
    return mix(0.26, (0.0, tone(880.0, 0.10, SOFT, decay=16)),
               (0.07, tone(740.0, 0.19, SOFT, decay=14)))


def effect_cursor():
    # a short high tick
    return tone(2093.0, 0.05, ((1, 1.0), (2, 0.3)), decay=60, attack=0.001, release=0.01)


def effect_money():
    # two quick coin pings and a shimmer
    shimmer = tone(3951.1, 0.30, ((1, 1.0), (1.5, 0.4)), decay=10, attack=0.002, release=0.05)
    return mix(0.45, (0.0, tone(2637.0, 0.09, BELL, decay=30, attack=0.001)),
               (0.06, tone(3520.0, 0.36, BELL, decay=9, attack=0.001)),
               (0.09, [0.35 * v for v in shimmer]))


def effect_notice():
    # a small fanfare: C E G C' arpeggio with the top note held
    notes = [(0.00, 523.25, 0.30), (0.11, 659.25, 0.30), (0.22, 783.99, 0.30), (0.33, 1046.5, 0.62)]
    parts = [(start, tone(f, d, BELL, decay=4.5, attack=0.006, release=0.12)) for start, f, d in notes]
    return mix(0.96, *parts)


def effect_refusal():
    # two low buzzes (a soft, band-limited square-like tone)
    buzz = lambda: tone(155.6, 0.13, REED, decay=3, attack=0.006, release=0.04)  # noqa: E731
    return mix(0.34, (0.0, buzz()), (0.17, buzz()))


def effect_stockout():
    # a downward slide over a minor third, hollow timbre
    slide = tone(587.3, 0.42, ((1, 1.0), (3, 0.3), (5, 0.1)), decay=3.5, attack=0.008,
                 release=0.10, glide=lambda t: 2 ** (-(3 / 12) * min(1.0, t / 0.3)))
    return mix(0.45, (0.0, slide))


EFFECTS = [effect_confirm, effect_cancel, effect_cursor, effect_money, effect_notice,
           effect_refusal, effect_stockout]


def write_wav(path, samples, peak_db=EFFECT_PEAK_DB):
    peak = max(abs(v) for v in samples) or 1.0
    scale = 10 ** (peak_db / 20) * 32767 / peak
    data = array.array("h", (int(round(v * scale)) for v in samples))
    if sys.byteorder != "little":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def write_effects(root):
    out = os.path.join(root, "Data", "Sound")
    os.makedirs(out, exist_ok=True)
    paths = []
    for i, make in enumerate(EFFECTS):
        p = os.path.join(out, "%03d.wav" % i)
        write_wav(p, make())
        paths.append(p)
    return paths


# --- music --------------------------------------------------------------------------------
def run(cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def write_midi(piece, midi_dir):
    tracks, end_tick = compose.compose(piece)
    path = os.path.join(midi_dir, piece.name + ".mid")
    midi.write(path, tracks, end_tick)
    return path


def read_wav16(path):
    with wave.open(path, "rb") as w:
        channels = w.getnchannels()
        data = array.array("h")
        data.frombytes(w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    return channels, data


def write_wav16(path, channels, data):
    if sys.byteorder != "little":
        data = array.array("h", data)
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def rms_db(samples):
    """RMS of 16-bit samples in dB of full scale."""
    total = math.fsum(v * v for v in samples)
    return 20 * math.log10(math.sqrt(total / len(samples)) / 32768) if total > 0 else -999.0


def fold_loop(data, channels, n):
    """The first n frames with everything after them (the reverb and the notes still ringing
    at the loop's end) added onto the start, as it sounds when the loop comes round."""
    loop = list(data[:n * channels])
    tail = data[n * channels:2 * n * channels]
    for i, v in enumerate(tail):
        loop[i] += v
    return loop


def to_loudness(loop, name):
    """The loop scaled to TARGET_RMS_DB as 16-bit samples; refuses a track whose peak would
    then pass MUSIC_MAX_PEAK_DB."""
    gain = 10 ** ((TARGET_RMS_DB - rms_db(loop)) / 20)
    peak = max(abs(v) for v in loop) * gain
    if peak > 32768 * 10 ** (MUSIC_MAX_PEAK_DB / 20):
        raise SystemExit("%s: at %.1f dBFS RMS its peak reaches %.2f dBFS" %
                         (name, TARGET_RMS_DB, 20 * math.log10(peak / 32768)))
    return array.array("h", (int(round(v * gain)) for v in loop))


def render(piece, mid_path, mp3_path, work):
    raw = os.path.join(work, piece.name + "_raw.wav")
    reverbed = os.path.join(work, piece.name + "_reverb.wav")
    looped = os.path.join(work, piece.name + ".wav")
    run(["fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-g", "0.6", "-r", str(RATE),
         "-O", "float", "-T", "wav", "-F", raw, SOUNDFONT, mid_path])
    n = int(round(compose.duration_seconds(piece) * RATE))
    run(["sox", "-D", "-R", raw, "-b", "16", reverbed,
         "pad", "0", "5", "reverb", str(piece.reverb), "50", "70", "100", "0", "-4",
         "gain", "-n", str(HEADROOM_DB)])
    channels, data = read_wav16(reverbed)
    write_wav16(looped, channels, to_loudness(fold_loop(data, channels, n), piece.name))
    run(["lame", "--quiet", "--noreplaygain", "-b", "128", "-q", "2", "--resample", "44.1",
         looped, mp3_path])


def write_music(root, only=None):
    midi_dir = os.path.join(root, "tools", "audio", "midi")
    music_dir = os.path.join(root, "Data", "Music")
    os.makedirs(midi_dir, exist_ok=True)
    os.makedirs(music_dir, exist_ok=True)
    work = tempfile.mkdtemp(prefix="veltrask_music_")
    try:
        for piece in compose.PIECES:
            if only and piece.name not in only:
                continue
            mid = write_midi(piece, midi_dir)
            render(piece, mid, os.path.join(music_dir, piece.name + ".mp3"), work)
    finally:
        shutil.rmtree(work)


def decode(mp3):
    """Decoded 16-bit samples of an MP3 (interleaved), through sox."""
    out = subprocess.run(["sox", mp3, "-t", "raw", "-e", "signed", "-b", "16", "-"],
                         check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    a = array.array("h")
    a.frombytes(out)
    return a


def gapless_info(mp3_bytes):
    """(encoder delay, padding) in samples from the LAME tag of the first frame."""
    at = mp3_bytes.find(b"LAME", 0, 4096)
    if at < 0:
        return None
    b = mp3_bytes[at + 21:at + 24]
    return (b[0] << 4) | (b[1] >> 4), ((b[1] & 0x0F) << 8) | b[2]


def played_loop(mp3):
    """The track as the game's gapless decoder plays it: mono mix of the decoded samples with
    the encoder's delay and padding dropped. None without a gapless tag."""
    with open(mp3, "rb") as f:
        info = gapless_info(f.read(8192))
    if not info:
        return None
    delay, padding = info
    a = decode(mp3)
    frames = len(a) // 2
    start = delay + DECODER_DELAY
    end = frames - max(0, padding - DECODER_DELAY)
    return [(a[2 * i] + a[2 * i + 1]) / 2 for i in range(start, end)], a[2 * start:2 * end]


def check_played(piece):
    """Faults of one committed track: loudness off target, or a loop join that is not seamless."""
    rel = os.path.join("Data", "Music", piece.name + ".mp3")
    played = played_loop(os.path.join(ROOT, rel))
    if played is None:
        return [f"{rel}: no gapless (LAME) tag"]
    mono, both = played
    faults = []
    loudness = rms_db(both)
    n = int(round(compose.duration_seconds(piece) * RATE))
    head, tail = mono[:JOIN_WINDOW], mono[-JOIN_WINDOW:]
    ring = tail + head
    step = max(abs(ring[i + 1] - ring[i]) for i in range(len(ring) - 1) if i != len(tail) - 1)
    join = abs(head[0] - tail[-1])
    print(f"{rel}: {loudness:6.2f} dBFS RMS, {len(mono) - n:+d} samples off the loop length, "
          f"join RMS {rms_db(tail):6.1f}/{rms_db(head):6.1f} dBFS, join step {join:.0f} "
          f"(largest nearby {step:.0f})")
    if abs(loudness - TARGET_RMS_DB) > LOUDNESS_TOLERANCE_DB:
        faults.append(f"{rel}: loudness {loudness:.2f} dBFS RMS, target {TARGET_RMS_DB}")
    if abs(len(mono) - n) > 2:
        faults.append(f"{rel}: plays {len(mono)} samples, the loop is {n} (silence at the join)")
    if join > 2 * step + 64:
        faults.append(f"{rel}: a jump of {join:.0f} at the loop join")
    if min(rms_db(tail), rms_db(head)) < SILENCE_DB:
        faults.append(f"{rel}: digital silence in the {JOIN_WINDOW} samples at one side of the join")
    return faults


def outputs():
    files = [os.path.join("Data", "Sound", "%03d.wav" % i) for i in range(len(EFFECTS))]
    for p in compose.PIECES:
        files.append(os.path.join("tools", "audio", "midi", p.name + ".mid"))
        files.append(os.path.join("Data", "Music", p.name + ".mp3"))
    return files


def check(effects_only):
    tmp = tempfile.mkdtemp(prefix="gen_audio_")
    bad = []
    try:
        write_effects(tmp)
        if not effects_only:
            write_music(tmp)
        for rel in outputs():
            if effects_only and not rel.endswith(".wav"):
                continue
            mine, fresh = os.path.join(ROOT, rel), os.path.join(tmp, rel)
            if not os.path.exists(mine):
                bad.append(f"missing: {rel}")
            elif filecmp.cmp(mine, fresh, shallow=False):
                continue
            elif rel.endswith(".mp3"):
                a, b = decode(mine), decode(fresh)
                diff = max((abs(x - y) for x, y in zip(a, b)), default=0)
                if len(a) != len(b) or diff > 33:
                    bad.append(f"differs: {rel} (decoded length {len(a)}/{len(b)}, max diff {diff})")
                else:
                    print(f"note: {rel} bytes differ, decoded audio within {diff}/32768")
            else:
                bad.append(f"differs: {rel}")
        if not effects_only:
            for piece in compose.PIECES:
                bad.extend(check_played(piece))
    finally:
        shutil.rmtree(tmp)
    for line in bad:
        print(line)
    print("audio up to date" if not bad else f"{len(bad)} files differ")
    return 1 if bad else 0


def main():
    ap = argparse.ArgumentParser(description="Generate the sound effects and the music.")
    ap.add_argument("--check", action="store_true",
                    help="regenerate into a temporary folder and compare with the committed files")
    ap.add_argument("--effects", action="store_true", help="only the sound effects")
    ap.add_argument("--piece", action="append", help="only this music piece (repeatable)")
    args = ap.parse_args()
    if args.check:
        return check(args.effects)
    write_effects(ROOT)
    if not args.effects:
        write_music(ROOT, args.piece)
    return 0


if __name__ == "__main__":
    sys.exit(main())
