#!/usr/bin/env python3
"""Synthesises the game's sound effects into small mono Ogg Vorbis files.

Every sound is built from seeded noise, oscillators and envelopes, so running this again gives
the same samples. Each sound is written as a 16-bit WAV in a temporary folder and encoded with
oggenc at low quality (held tones higher), then decoded again and turned down if the encoder
pushed it into clipping. Loops are cross-faded end to start so that they repeat without a click.

Usage: tools/sounds/make_sounds.py [output_dir]   (default: assets/sounds/sfx)
"""

import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
TWO_PI = 2.0 * math.pi


def seconds(duration):
    return int(duration * RATE)


class OnePole:
    """A one-pole low-pass filter; `cutoff` in Hz may change per sample."""

    def __init__(self):
        self.state = 0.0

    def run(self, x, cutoff):
        a = 1.0 - math.exp(-TWO_PI * max(cutoff, 1.0) / RATE)
        self.state += a * (x - self.state)
        return self.state


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(samples, cutoff):
    f = OnePole()
    if callable(cutoff):
        return [f.run(x, cutoff(i)) for i, x in enumerate(samples)]
    return [f.run(x, cutoff) for x in samples]


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def tone(freq, n, shape="sine", phase=0.0):
    """An oscillator; `freq` may be a function of the sample index for sweeps."""
    out = []
    for i in range(n):
        f = freq(i) if callable(freq) else freq
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            out.append(math.sin(TWO_PI * p))
        elif shape == "square":
            out.append(1.0 if p < 0.5 else -1.0)
        elif shape == "saw":
            out.append(2.0 * p - 1.0)
        else:
            out.append(4.0 * abs(p - 0.5) - 1.0)
    return out


def envelope(n, attack, decay_rate):
    """A fast attack then an exponential decay (per second)."""
    a = max(1, seconds(attack))
    return [min(1.0, i / a) * math.exp(-decay_rate * max(0, i - a) / RATE) for i in range(n)]


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def scale(samples, gains):
    if callable(gains):
        return [x * gains(i) for i, x in enumerate(samples)]
    if isinstance(gains, list):
        return [x * g for x, g in zip(samples, gains)]
    return [x * gains for x in samples]


def silence(duration):
    return [0.0] * seconds(duration)


def loop(samples, fade):
    """Folds the last `fade` seconds over the start so that the result repeats seamlessly."""
    k = seconds(fade)
    body = samples[: len(samples) - k]
    tail = samples[len(samples) - k :]
    for i in range(k):
        t = i / k
        body[i] = body[i] * t + tail[i] * (1.0 - t)
    return body


def normalize(samples, peak=0.85):
    top = max(abs(x) for x in samples) or 1.0
    return [x * peak / top for x in samples]


def jet_engine(rng, duration, rumble_cut, whine, whine_level):
    n = seconds(duration + 0.25)
    rumble = lowpass(lowpass(noise(rng, n), rumble_cut), rumble_cut * 1.5)
    hiss = scale(highpass(noise(rng, n), 2500), 0.08)
    # A slow wobble keeps the whine from sounding like a test tone.
    wobble = lambda i: whine * (1.0 + 0.01 * math.sin(TWO_PI * 0.5 * i / RATE))
    whine_track = scale(mix(tone(wobble, n), scale(tone(lambda i: wobble(i) * 2.01, n), 0.4)),
                        whine_level)
    return loop(normalize(mix(scale(normalize(rumble), 0.9), hiss, whine_track)), 0.25)


def gun(rng):
    shots = []
    for _ in range(6):
        n = seconds(0.07)
        crack = scale(highpass(noise(rng, n), 800), envelope(n, 0.001, 60))
        thump = scale(tone(lambda i: 160 - 900 * i / RATE, n), envelope(n, 0.001, 40))
        shots += mix(crack, scale(thump, 0.8))
    return normalize(shots)


def missile_launch(rng):
    n = seconds(1.2)
    roar = lowpass(noise(rng, n), lambda i: 600 + 3000 * math.exp(-3.0 * i / RATE))
    bang = scale(lowpass(noise(rng, n), 400), envelope(n, 0.002, 12))
    return normalize(mix(scale(roar, envelope(n, 0.03, 2.2)), bang))


def missile_flight(rng):
    n = seconds(1.25)
    body = lowpass(noise(rng, n), 1800)
    fizz = scale(highpass(noise(rng, n), 4000), 0.2)
    return loop(normalize(mix(body, fizz)), 0.25)


def explosion(rng, duration, cut, decay):
    n = seconds(duration)
    body = lowpass(lowpass(noise(rng, n), lambda i: cut * math.exp(-1.5 * i / RATE) + 80), cut)
    crack = scale(highpass(noise(rng, n), 1500), envelope(n, 0.001, 25))
    boom = scale(tone(lambda i: 55 + 60 * math.exp(-6.0 * i / RATE), n), envelope(n, 0.005, 4))
    return normalize(mix(scale(normalize(body), envelope(n, 0.005, decay)), scale(crack, 0.4),
                         scale(boom, 0.6)))


def water_impact(rng):
    n = seconds(1.3)
    splash = lowpass(noise(rng, n), lambda i: 5000 * math.exp(-3.0 * i / RATE) + 300)
    plop = scale(tone(lambda i: 90 + 200 * math.exp(-12.0 * i / RATE), n), envelope(n, 0.002, 9))
    return normalize(mix(scale(splash, envelope(n, 0.01, 3.5)), scale(plop, 0.7)))


def beeps(freq, on, off, count, shape="sine"):
    out = []
    for _ in range(count):
        b = tone(freq, seconds(on), shape)
        k = seconds(0.004)
        for i in range(k):
            b[i] *= i / k
            b[-1 - i] *= i / k
        out += b + silence(off)
    return out


def lock_tone():
    # One steady high beep, played once when the seeker takes the target; the short ramps keep
    # it from clicking in and out.
    return scale(beeps(1400, 0.5, 0.0, 1, "triangle"), 0.6)


def lock_search():
    return scale(beeps(1000, 0.08, 0.17, 2, "triangle"), 0.6)


def missile_warning():
    out = []
    for _ in range(3):
        out += beeps(lambda i: 1800 if i < seconds(0.07) else 1300, 0.14, 0.06, 1, "square")
    return scale(out + silence(0.2), 0.35)


def alarm():
    n = seconds(1.0)
    sweep = tone(lambda i: 600 + 500 * ((i / RATE * 2.0) % 1.0), n, "square")
    return scale(lowpass(sweep, 3000), 0.4)


def stall_warning():
    return scale(beeps(450, 0.2, 0.1, 2, "saw"), 0.4)


def click(rng, freq):
    n = seconds(0.05)
    tick = scale(tone(freq, n, "triangle"), envelope(n, 0.001, 90))
    snap = scale(highpass(noise(rng, n), 3000), envelope(n, 0.0005, 200))
    return normalize(mix(tick, scale(snap, 0.3)), 0.6)


def xp_tick():
    n = seconds(0.06)
    return scale(tone(1760, n, "triangle"), envelope(n, 0.002, 60))


def level_up():
    out = []
    for f in (523.25, 659.25, 783.99, 1046.5):
        n = seconds(0.16)
        out += scale(mix(tone(f, n, "triangle"), scale(tone(f * 2, n), 0.2)), envelope(n, 0.005, 6))
    n = seconds(0.6)
    out += scale(mix(tone(1046.5, n, "triangle"), scale(tone(1318.5, n, "triangle"), 0.5)),
                 envelope(n, 0.005, 4))
    return normalize(out, 0.7)


def flare(rng):
    # A pop as the cartridge fires, then the magnesium burn: a bright hiss with crackles that dies
    # away as the flare falls behind.
    n = seconds(1.1)
    pop = scale(lowpass(noise(rng, n), 1200), envelope(n, 0.001, 45))
    hiss = scale(highpass(noise(rng, n), 3000), envelope(n, 0.04, 2.8))
    crackle = [0.0] * n
    for _ in range(40):
        at = rng.randrange(seconds(0.05), n - seconds(0.01))
        for i in range(seconds(0.004)):
            crackle[at + i] += rng.uniform(-1.0, 1.0) * math.exp(-i / 20.0)
    crackle = scale(crackle, envelope(n, 0.05, 2.5))
    return normalize(mix(pop, scale(hiss, 0.5), scale(crackle, 0.6)), 0.7)


def bullet_hit(rng):
    # A round striking armour: a sharp tick and a short inharmonic ring of struck metal.
    n = seconds(0.18)
    tick = scale(highpass(noise(rng, n), 2000), envelope(n, 0.0005, 90))
    ring = mix(*(scale(tone(f, n), envelope(n, 0.001, d))
                 for f, d in ((2350, 30), (3710, 40), (5230, 55))))
    return normalize(mix(tick, scale(ring, 0.25)), 0.7)


def plane_hit(rng):
    # A missile hit felt through the airframe: a heavy thud, a crunch of metal and a rattle.
    n = seconds(0.6)
    thud = scale(tone(lambda i: 55 + 90 * math.exp(-10.0 * i / RATE), n), envelope(n, 0.002, 7))
    crunch = scale(lowpass(noise(rng, n), 2500), envelope(n, 0.002, 14))
    # Loose panels buzz at 38 Hz as the rattle dies.
    buzz = lambda i: math.exp(-6.0 * i / RATE) * (0.6 + 0.4 * math.sin(TWO_PI * 38 * i / RATE))
    rattle = scale(highpass(noise(rng, n), 1500), buzz)
    return normalize(mix(thud, scale(crunch, 0.7), scale(rattle, 0.3)))


def explosion_far(rng):
    # Heard from kilometres away only the low end arrives: a soft-edged rumble with no crack.
    n = seconds(2.2)
    body = lowpass(lowpass(noise(rng, n), lambda i: 180 + 350 * math.exp(-2.0 * i / RATE)), 400)
    boom = scale(tone(lambda i: 45 + 25 * math.exp(-4.0 * i / RATE), n), envelope(n, 0.03, 3))
    return normalize(mix(scale(normalize(body), envelope(n, 0.04, 1.9)), scale(boom, 0.5)), 0.55)


def water_impact_bullet(rng):
    # A round hitting the sea: a short spatter and a small high plop.
    n = seconds(0.35)
    spatter = scale(lowpass(highpass(noise(rng, n), 800), 6000), envelope(n, 0.002, 14))
    plop = scale(tone(lambda i: 350 + 700 * math.exp(-30.0 * i / RATE), n), envelope(n, 0.001, 25))
    return normalize(mix(spatter, scale(plop, 0.5)), 0.5)


def sounds():
    rng = random.Random(20261227)
    return {
        "engine_player": jet_engine(rng, 2.0, 500, 1150, 0.12),
        "engine_enemy": jet_engine(rng, 2.0, 350, 820, 0.08),
        "gun": gun(rng),
        "missile_launch": missile_launch(rng),
        "missile_flight": missile_flight(rng),
        "explosion_small": explosion(rng, 1.4, 2500, 3.5),
        "explosion_large": explosion(rng, 2.6, 1500, 1.6),
        "water_impact": water_impact(rng),
        "lock_search": lock_search(),
        "lock_tone": lock_tone(),
        "missile_warning": missile_warning(),
        "alarm": alarm(),
        "stall_warning": stall_warning(),
        "menu_click": click(rng, 2200),
        "menu_back": click(rng, 1300),
        "xp_tick": xp_tick(),
        "level_up": level_up(),
        # Later additions go last: the generator is seeded once, so the sounds above keep their
        # samples.
        "flare": flare(rng),
        "bullet_hit": bullet_hit(rng),
        "plane_hit": plane_hit(rng),
        "explosion_far": explosion_far(rng),
        "water_impact_bullet": water_impact_bullet(rng),
    }


def write_wav(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        frames = b"".join(
            struct.pack("<h", int(max(-1.0, min(1.0, x)) * 32767)) for x in samples)
        out.writeframes(frames)


def decoded_peak(ogg, tmp):
    wav = os.path.join(tmp, "decoded.wav")
    subprocess.run(["oggdec", "--quiet", "-o", wav, ogg], check=True)
    with wave.open(wav, "rb") as back:
        frames = back.readframes(back.getnframes())
    return max(abs(v) for v in struct.unpack(f"<{len(frames) // 2}h", frames)) / 32768.0


# Held tones wobble in level and ring at low Vorbis quality, so they get more bits; they are
# short, so the files stay small.
TONAL = {"lock_search", "lock_tone", "missile_warning"}
# The encoder overshoots the written peak on noisy sounds; above this the decoded samples clip.
CLIP_GUARD = 0.95


def encode(name, samples, out_dir, tmp):
    quality = "4" if name in TONAL else "0"
    ogg = os.path.join(out_dir, name + ".ogg")
    for _ in range(3):
        wav = os.path.join(tmp, name + ".wav")
        write_wav(wav, samples)
        # A fixed serial number keeps the files identical from run to run.
        subprocess.run(["oggenc", "--quiet", "-q", quality, "--serial", "1", "-o", ogg, wav],
                       check=True)
        peak = decoded_peak(ogg, tmp)
        if peak <= CLIP_GUARD:
            return ogg
        samples = scale(samples, 0.9 * CLIP_GUARD / peak)
    sys.exit(f"{ogg}: decoded peak {peak:.3f} still clips")


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "sounds", "sfx")
    for tool in ("oggenc", "oggdec"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} not found (package vorbis-tools)")
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, samples in sounds().items():
            ogg = encode(name, samples, out_dir, tmp)
            print(f"{ogg}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
