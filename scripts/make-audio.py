#!/usr/bin/env python3
"""Writes the game's sound clips into content/audio/ by simple synthesis (no recorded or
third-party sound). Deterministic: the same script writes the same bytes, so the committed
files can be checked against it. Run from anywhere: scripts/make-audio.py

Each clip is 16-bit mono PCM; the lengths match the "length" of the clips in
content/assets.json."""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "audio")


def write(name, samples, rate=RATE):
    path = os.path.join(OUT, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))
    print(f"wrote {os.path.relpath(path)} ({len(samples) / rate:.2f} s)")


def noise(rng):
    return rng.uniform(-1.0, 1.0)


def shot(seconds, seed, decay, body_hz, crack):
    """A gunshot: a noise crack over a falling low thump, decaying exponentially."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out, lp = [], 0.0
    for i in range(n):
        t = i / RATE
        env = math.exp(-t * decay)
        lp += 0.25 * (noise(rng) - lp)  # low-passed noise for the body
        thump = math.sin(2 * math.pi * body_hz * t * (1.0 - 0.5 * t / seconds))
        out.append(env * (crack * noise(rng) * math.exp(-t * 60) + 0.7 * lp + 0.45 * thump))
    return out


def click(seconds, hz, seed):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    return [math.exp(-i / RATE * 90) * (0.6 * math.sin(2 * math.pi * hz * i / RATE) + 0.3 * noise(rng)) for i in range(n)]


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def reload_clip():
    """Magazine out, a pause, magazine in, then the bolt: three clicks over 1.6 s."""
    parts = [click(0.12, 1400, 1), silence(0.55), click(0.14, 1100, 2), silence(0.35), click(0.1, 1800, 3),
             click(0.08, 2200, 4)]
    out = [s for p in parts for s in p]
    return (out + silence(1.6))[: int(1.6 * RATE)]


def explosion(seconds=1.2):
    rng = random.Random(7)
    n = int(seconds * RATE)
    out, lp = [], 0.0
    for i in range(n):
        t = i / RATE
        lp += 0.08 * (noise(rng) - lp)
        out.append(math.exp(-t * 3.2) * (2.5 * lp + 0.35 * math.sin(2 * math.pi * 48 * t)) + 0.3 * noise(rng) * math.exp(-t * 25))
    return out


def button_click():
    n = int(0.08 * RATE)
    return [math.exp(-i / RATE * 70) * 0.5 * math.sin(2 * math.pi * (900 + 600 * i / n) * i / RATE) for i in range(n)]


def music(seconds=4.0, rate=16000):
    """A loop of four bars: a bass line and a pulse chord, seamless at the loop point."""
    n = int(seconds * rate)
    roots = [110.0, 130.81, 98.0, 123.47]  # A C G B
    out = []
    for i in range(n):
        t = i / rate
        bar = int(t / (seconds / 4)) % 4
        beat = (t * 4) % 1.0  # eighth-ish pulses
        f = roots[bar]
        env = math.exp(-beat * 5)
        bass = 0.35 * math.sin(2 * math.pi * f * t) * env
        chord = sum(0.08 * math.sin(2 * math.pi * f * k * t) for k in (2, 2.5, 3)) * (0.6 + 0.4 * env)
        out.append(bass + chord)
    return out, rate


def main():
    os.makedirs(OUT, exist_ok=True)
    write("rifle_shot.wav", shot(0.35, 11, 14, 95, 0.9))
    write("shotgun_shot.wav", shot(0.6, 12, 7, 70, 1.0))
    write("reload.wav", reload_clip())
    write("empty_click.wav", click(0.12, 2600, 5))
    write("explosion.wav", explosion())
    write("button_click.wav", button_click())
    samples, rate = music()
    write("music_loop.wav", samples, rate)


if __name__ == "__main__":
    main()
