#!/usr/bin/python3
"""Check Veltrask's sound effects and music and draw their spectrograms.

Effects (Data/Sound/000..006.wav): 44.1 kHz, 16-bit, mono, at most 0.5 s (the event
notice at most 1.0 s), peak at or below -1 dBFS, silent first and last samples (clean
attack and release), and no two effects alike.
Music (Data/Music/*.mp3, decoded with sox): 44.1 kHz, 60..120 s, peak at or below
-0.5 dBFS after decoding. The loudness and the seamless loop join, as the game's gapless
decoder plays the tracks, are checked by gen_audio.py --check.
Spectrograms go to /tmp/audio_check/<name>.png. Exit status 1 on any fault.

    /usr/bin/python3 tools/check_audio.py [--no-pictures]
"""

import argparse
import array
import math
import os
import subprocess
import sys
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = "/tmp/audio_check"
RATE = 44100
EFFECT_NAMES = ["confirm", "cancel", "cursor", "money", "notice", "refusal", "stockout"]
MUSIC = ["spring", "summer", "autumn", "winter", "title", "ending"]


def db(x):
    return 20 * math.log10(x) if x > 0 else -999.0


def rms(samples):
    return math.sqrt(sum(v * v for v in samples) / len(samples)) if samples else 0.0


def read_wav(path):
    with wave.open(path, "rb") as w:
        params = (w.getframerate(), w.getsampwidth(), w.getnchannels())
        data = array.array("h")
        data.frombytes(w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    return params, [v / 32768 for v in data]


def decode_mp3(path):
    rate = int(subprocess.run(["soxi", "-r", path], check=True, capture_output=True,
                              text=True).stdout.strip())
    channels = int(subprocess.run(["soxi", "-c", path], check=True, capture_output=True,
                                  text=True).stdout.strip())
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-"],
                         check=True, capture_output=True).stdout
    data = array.array("h")
    data.frombytes(raw)
    frames = [sum(data[i:i + channels]) / channels / 32768 for i in range(0, len(data), channels)]
    peak = max(abs(v) for v in data) / 32768
    return rate, channels, frames, peak


def spectrogram(path, name):
    os.makedirs(OUT, exist_ok=True)
    subprocess.run(["sox", path, "-n", "spectrogram", "-t", name, "-o",
                    os.path.join(OUT, name + ".png")], check=True, capture_output=True)


def check_effects(pictures):
    faults = []
    fingerprints = []
    for i, name in enumerate(EFFECT_NAMES):
        path = os.path.join(ROOT, "Data", "Sound", "%03d.wav" % i)
        (rate, width, channels), s = read_wav(path)
        length = len(s) / rate
        peak = max(abs(v) for v in s)
        limit = 1.0 if name == "notice" else 0.5
        print(f"{i:03d}.wav {name:9s} {length:5.3f} s peak {db(peak):6.2f} dBFS "
              f"first/last {s[0]:+.4f}/{s[-1]:+.4f}")
        if (rate, width, channels) != (RATE, 2, 1):
            faults.append(f"{path}: format {rate} Hz, {8 * width} bit, {channels} channels")
        if length > limit:
            faults.append(f"{path}: {length:.3f} s is longer than {limit} s")
        if db(peak) > -1.0:
            faults.append(f"{path}: peak {db(peak):.2f} dBFS above -1 dBFS")
        if abs(s[0]) > 0.001 or abs(s[-1]) > 0.001:
            faults.append(f"{path}: starts or ends with a click")
        # a coarse fingerprint: length and the energy of eight slices
        n = len(s)
        slices = tuple(round(rms(s[k * n // 8:(k + 1) * n // 8]), 2) for k in range(8))
        fingerprints.append((round(length, 2), slices))
        if pictures:
            spectrogram(path, f"effect_{i:03d}_{name}")
    if len(set(fingerprints)) != len(fingerprints):
        faults.append("two sound effects are alike")
    return faults


def check_music(pictures):
    faults = []
    edge = int(0.05 * RATE)
    for name in MUSIC:
        path = os.path.join(ROOT, "Data", "Music", name + ".mp3")
        rate, channels, s, peak = decode_mp3(path)
        length = len(s) / rate
        tail, head = rms(s[-edge:]), rms(s[:edge])
        step = abs(s[-1] - s[0])
        print(f"{name}.mp3 {length:6.2f} s {channels} ch peak {db(peak):6.2f} dBFS "
              f"end/start RMS {db(tail):7.1f}/{db(head):7.1f} dBFS join step {step:.5f}")
        if rate != RATE:
            faults.append(f"{path}: {rate} Hz")
        if not 60 <= length <= 120:
            faults.append(f"{path}: {length:.1f} s outside 60..120 s")
        if db(peak) > -0.5:
            faults.append(f"{path}: decoded peak {db(peak):.2f} dBFS")
        if pictures:
            spectrogram(path, "music_" + name)
    return faults


def main():
    ap = argparse.ArgumentParser(description="Check the sound effects and the music.")
    ap.add_argument("--no-pictures", action="store_true", help="skip the spectrograms")
    args = ap.parse_args()
    faults = check_effects(not args.no_pictures) + check_music(not args.no_pictures)
    for f in faults:
        print("FAULT:", f)
    if not args.no_pictures:
        print(f"spectrograms in {OUT}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
