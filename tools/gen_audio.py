#!/usr/bin/python3
"""Generate Veltrask's sound effects and music.

Sound effects Data/Sound/000.wav..006.wav are synthesised here (44.1 kHz, 16-bit,
mono). Music: tools/audio/compose.py writes one MIDI file per piece into
tools/audio/midi/, fluidsynth renders it with Debian's FluidR3 General MIDI
soundfont (its own reverb and chorus off: they are not repeatable; float output),
sox adds a room reverb (repeatable), trims the result to the exact loop length,
fades the last moment to silence and normalises the peak, and lame encodes
Data/Music/<piece>.mp3 (128 kbit/s stereo).

    /usr/bin/python3 tools/gen_audio.py            # everything
    /usr/bin/python3 tools/gen_audio.py --effects  # only the WAV effects
    /usr/bin/python3 tools/gen_audio.py --check    # regenerate into a temp dir, compare

--check compares the WAV and MIDI files byte for byte and the MP3 files byte for
byte too; when an MP3 differs it decodes both and accepts a sample difference of at
most 1/1000 of full scale (and reports it).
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
MUSIC_PEAK_DB = -1.5
END_FADE_S = 0.6        # music: fade to silence over the last moment of the loop
START_FADE_S = 0.004    # music: a few milliseconds so the first sample is 0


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


def render(piece, mid_path, mp3_path, work):
    raw = os.path.join(work, piece.name + "_raw.wav")
    trimmed = os.path.join(work, piece.name + ".wav")
    run(["fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-g", "0.6", "-r", str(RATE),
         "-O", "float", "-T", "wav", "-F", raw, SOUNDFONT, mid_path])
    n = int(round(compose.duration_seconds(piece) * RATE))
    fade = int(END_FADE_S * RATE)
    run(["sox", "-D", "-R", raw, "-b", "16", trimmed,
         "pad", "0", "5", "reverb", str(piece.reverb), "50", "70", "100", "0", "-4",
         "trim", "0", "%ds" % n,
         "fade", "h", "%ds" % int(START_FADE_S * RATE), "%ds" % n, "%ds" % fade,
         "gain", "-n", str(MUSIC_PEAK_DB)])
    run(["lame", "--quiet", "--noreplaygain", "-b", "128", "-q", "2", "--resample", "44.1",
         trimmed, mp3_path])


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
