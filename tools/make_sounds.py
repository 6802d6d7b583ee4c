#!/usr/bin/env python3
"""Synthesises the program's nine short sounds into resources/sounds/.

Each sound is a sum of decaying sine partials; 16-bit mono PCM at 22050 Hz.
Run again only to change a sound; the .wav files are committed.
"""
import math
import os
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(__file__), "..", "resources", "sounds")


def tone(notes, decay=6.0, volume=0.5):
    """notes: list of (start s, length s, frequency Hz or (f0, f1) sweep)."""
    end = max(s + l for s, l, _ in notes)
    buf = [0.0] * int(end * RATE + 1)
    for start, length, freq in notes:
        f0, f1 = (freq, freq) if not isinstance(freq, tuple) else freq
        n = int(length * RATE)
        phase = 0.0
        for i in range(n):
            t = i / RATE
            f = f0 + (f1 - f0) * (i / n)
            phase += 2 * math.pi * f / RATE
            env = math.exp(-decay * t) * min(1.0, i / 200.0) * min(1.0, (n - i) / 400.0)
            buf[int(start * RATE) + i] += env * (math.sin(phase) + 0.3 * math.sin(2 * phase))
    peak = max(abs(x) for x in buf) or 1.0
    return [x / peak * volume for x in buf]


def noise_burst(length, volume=0.4, seed=7):
    import random
    rnd = random.Random(seed)
    n = int(length * RATE)
    out, last = [], 0.0
    for i in range(n):
        last = 0.7 * last + 0.3 * rnd.uniform(-1, 1)
        out.append(last * volume * math.exp(-5.0 * i / RATE))
    return out


SOUNDS = {
    "Bip": tone([(0, 0.12, 1760)], decay=20),
    "Whit": tone([(0, 0.25, (2400, 700))], decay=8),
    "Msg": tone([(0, 0.15, 880), (0.12, 0.3, 1320)], decay=7),
    "Zoum": tone([(0, 0.35, (300, 1500))], decay=3),
    "Coup_de_freins": [a + b for a, b in zip(tone([(0, 0.6, (900, 250))], decay=3, volume=0.35),
                                             noise_burst(0.6) + [0.0] * 200)],
    "Glass_t": tone([(0, 0.6, 2637), (0.0, 0.6, 3951)], decay=5),
    "Plane_01": tone([(0, 0.8, (180, 420))], decay=1.5),
    "ErreurDG": tone([(0, 0.18, 330), (0.2, 0.3, 262)], decay=4),
    "Mail_Sent_t": tone([(0, 0.12, 1046), (0.1, 0.12, 1318), (0.2, 0.3, 1568)], decay=6),
}

os.makedirs(OUT, exist_ok=True)
for name, samples in SOUNDS.items():
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))
    print(name, len(samples) / RATE, "s")
