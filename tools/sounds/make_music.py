#!/usr/bin/env python3
"""Synthesises the menu's music: a 16-second loop of four pad chords over a pulsing bass.

Built with the same oscillators, filters and encoder as the sound effects (make_sounds.py), so
it is reproducible. The loop is cross-faded end to start so that it repeats without a seam.

Usage: tools/sounds/make_music.py [output_dir]   (default: assets/sounds/music)
"""

import math
import os
import random
import shutil
import sys
import tempfile

import make_sounds as ms

BAR = 4.0
FADE = 0.5
# A minor, F major, C major, G major: root of the bass and the pad's three notes (Hz).
CHORDS = [
    (110.00, (220.00, 261.63, 329.63)),
    (87.31, (174.61, 220.00, 261.63)),
    (130.81, (261.63, 329.63, 392.00)),
    (98.00, (196.00, 246.94, 293.66)),
]


def pad(freqs, n):
    voices = [ms.tone(f * detune, n, "saw") for f in freqs for detune in (0.997, 1.003)]
    mixed = [sum(v[i] for v in voices) / len(voices) for i in range(n)]
    # Swells in and out within the bar, so chord changes breathe instead of clicking.
    swell = [math.sin(math.pi * i / n) ** 0.6 for i in range(n)]
    return ms.lowpass([x * s for x, s in zip(mixed, swell)], 1400)


def bass(root, n):
    beat = ms.seconds(BAR / 8)
    out = []
    for start in range(0, n, beat):
        length = min(beat, n - start)
        note = ms.tone(root, length, "square")
        env = ms.envelope(length, 0.005, 9.0)
        out += [x * e for x, e in zip(note, env)]
    return ms.lowpass(out, 500)


def ticks(rng, n):
    step = ms.seconds(BAR / 16)
    out = [0.0] * n
    for start in range(0, n, step):
        length = min(ms.seconds(0.04), n - start)
        hit = ms.highpass(ms.noise(rng, length), 6000)
        level = 0.5 if (start // step) % 4 == 2 else 0.2
        for i in range(length):
            out[start + i] += hit[i] * level * math.exp(-i / (0.008 * ms.RATE))
    return out


def menu_theme():
    rng = random.Random(20261228)
    n = ms.seconds(BAR)
    music = []
    for root, notes in CHORDS + CHORDS[:1]:
        music += ms.mix(ms.scale(pad(notes, n), 0.55), ms.scale(bass(root, n), 0.35),
                        ms.scale(ticks(rng, n), 0.12))
    # One extra bar folded over the start makes the loop seamless at exactly four bars.
    return ms.normalize(ms.loop(music[: ms.seconds(4 * BAR + FADE)], FADE), 0.7)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "sounds", "music")
    for tool in ("oggenc", "oggdec"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} not found (package vorbis-tools)")
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        samples = menu_theme()
        ogg = ms.encode("menu_theme", samples, out_dir, tmp)
        print(f"{ogg}: {len(samples) / ms.RATE:.2f} s")


if __name__ == "__main__":
    main()
