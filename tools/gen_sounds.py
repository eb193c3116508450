#!/usr/bin/env python3
"""Generates every sound of the game as a small mono WAV file under assets/Audio/.

Standard library only. The output is deterministic (noise comes from a fixed-seed generator), so
running the script again reproduces the committed files byte for byte.

    python3 tools/gen_sounds.py [--out DIR]
"""

import argparse
import math
import os
import struct
import wave

# Effects are short: 22.05 kHz keeps them crisp. The two music loops are longer and use a lower
# rate so that the files stay small.
EFFECT_RATE = 22050
MUSIC_RATE = 11025


class Noise:
    """A linear congruential generator: the same noise on every run and every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def envelope(t, length, attack=0.005, release=0.05):
    """Linear attack and release, so that no clip starts or ends with a click."""
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def square(phase):
    return 1.0 if math.sin(phase) >= 0 else -1.0


def saw(phase):
    return 2.0 * ((phase / (2 * math.pi)) % 1.0) - 1.0


def render(length, rate, voice):
    """Samples of `voice(t)` over `length` seconds."""
    return [voice(i / rate) for i in range(int(length * rate))]


def sweep_phase(f0, f1, length):
    """The phase of a sine whose frequency glides linearly from f0 to f1 over `length`."""
    k = (f1 - f0) / length
    return lambda t: 2 * math.pi * (f0 * t + 0.5 * k * t * t)


def get_coin():
    # Two quick bell tones a fourth apart: the classic pick-up chime.
    def voice(t):
        f = 988.0 if t < 0.06 else 1319.0
        decay = math.exp(-t * 14)
        return 0.55 * decay * (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t))
    return render(0.28, EFFECT_RATE, lambda t: voice(t) * envelope(t, 0.28))


def invincible():
    # A bright rising arpeggio with a shimmer on top.
    notes = [523.3, 659.3, 784.0, 1046.5, 1318.5, 1568.0]
    step = 0.08

    def voice(t):
        n = min(int(t / step), len(notes) - 1)
        local = t - n * step
        f = notes[n]
        tone = math.sin(2 * math.pi * f * t) + 0.4 * math.sin(2 * math.pi * 2.01 * f * t)
        return 0.4 * tone * math.exp(-local * 6) * (1 + 0.2 * math.sin(2 * math.pi * 18 * t))
    length = step * len(notes) + 0.25
    return render(length, EFFECT_RATE, lambda t: voice(t) * envelope(t, length, release=0.2))


def spring():
    # A "boing": a wobbling glide upwards.
    length = 0.45

    def voice(t):
        f = 180 + 700 * (t / length)
        wobble = 1 + 0.12 * math.sin(2 * math.pi * 22 * t)
        return 0.6 * math.sin(2 * math.pi * f * wobble * t) * math.exp(-t * 3)
    return render(length, EFFECT_RATE, lambda t: voice(t) * envelope(t, length))


def magnet():
    # A humming pull: two close tones beating against each other.
    length = 0.6

    def voice(t):
        a = math.sin(2 * math.pi * 220 * t) + math.sin(2 * math.pi * 226 * t)
        b = 0.3 * math.sin(2 * math.pi * 660 * t) * (0.5 + 0.5 * math.sin(2 * math.pi * 9 * t))
        return 0.3 * (a + b)
    return render(length, EFFECT_RATE, lambda t: voice(t) * envelope(t, length, attack=0.04, release=0.15))


def car():
    # A two-note horn of slightly detuned square waves.
    length = 0.5

    def voice(t):
        f = 392.0 if t < 0.22 else 330.0
        tone = square(2 * math.pi * f * t) + square(2 * math.pi * f * 1.005 * t)
        gap = 0.0 if 0.22 <= t < 0.26 else 1.0
        return 0.18 * tone * gap
    return render(length, EFFECT_RATE, lambda t: voice(t) * envelope(t, length, release=0.08))


def jump_indicator(noise):
    # A hollow knock on a barrier: a low thump with a little wood noise.
    length = 0.3

    def voice(t):
        body = math.sin(2 * math.pi * (140 - 160 * t) * t) * math.exp(-t * 18)
        return 0.7 * body + 0.25 * noise.next() * math.exp(-t * 60)
    return render(length, EFFECT_RATE, lambda t: voice(t) * envelope(t, length, attack=0.002))


def guai(noise):
    # A monster's growl: a rough low sawtooth with a rasp of noise.
    length = 0.7

    def voice(t):
        f = 95 + 25 * math.sin(2 * math.pi * 5 * t)
        growl = saw(2 * math.pi * f * t) * (0.6 + 0.4 * math.sin(2 * math.pi * 31 * t))
        return 0.35 * growl + 0.15 * noise.next()
    return render(length, EFFECT_RATE, lambda t: voice(t) * envelope(t, length, attack=0.03, release=0.2))


def move(noise):
    # A short swoosh: noise smoothed more and more as it fades.
    length = 0.18
    state = [0.0]

    def voice(t):
        amount = 0.15 + 0.6 * (t / length)
        state[0] = state[0] * amount + noise.next() * (1 - amount)
        return 1.4 * state[0] * math.sin(math.pi * t / length)
    return render(length, EFFECT_RATE, voice)


def jump():
    # A quick upward glide.
    length = 0.22
    phase = sweep_phase(300, 900, length)
    return render(length, EFFECT_RATE, lambda t: 0.5 * math.sin(phase(t)) * envelope(t, length, release=0.08))


def game_faile():
    # Three falling notes and a low tail: the run is over.
    notes = [(0.0, 523.3), (0.22, 415.3), (0.44, 349.2), (0.66, 261.6)]
    length = 1.3

    def voice(t):
        value = 0.0
        for start, f in notes:
            if t >= start:
                local = t - start
                value += math.sin(2 * math.pi * f * local) * math.exp(-local * 3.5) * (1 + 0.3 * square(2 * math.pi * f * local))
        return 0.22 * value
    return render(length, EFFECT_RATE, lambda t: voice(t) * envelope(t, length, release=0.3))


def click():
    # A short tick for every button.
    length = 0.05
    return render(length, EFFECT_RATE, lambda t: 0.6 * math.sin(2 * math.pi * 1800 * t) * math.exp(-t * 90) * envelope(t, length, attack=0.001, release=0.01))


MIDI_A4 = 69


def midi(note):
    return 440.0 * 2 ** ((note - MIDI_A4) / 12)


def music(bpm, chords, melody, seed):
    """A seamless loop: bass and chords on every beat, a melody over them, a soft hi-hat.

    `chords` holds one chord (MIDI notes) per bar of four beats; `melody` one MIDI note (or None
    for a rest) per eighth note.
    """
    beat = 60.0 / bpm
    bars = len(chords)
    length = bars * 4 * beat
    noise = Noise(seed)
    samples = []
    for i in range(int(length * MUSIC_RATE)):
        t = i / MUSIC_RATE
        bar = int(t / (4 * beat)) % bars
        in_beat = t % beat
        chord = chords[bar]
        bass = 0.35 * saw(2 * math.pi * midi(chord[0] - 12) * t) * math.exp(-in_beat * 4)
        pad = sum(math.sin(2 * math.pi * midi(n) * t) for n in chord) * 0.09
        eighth = beat / 2
        step = int(t / eighth) % len(melody)
        note = melody[step]
        lead = 0.0
        if note is not None:
            local = t % eighth
            lead = 0.28 * square(2 * math.pi * midi(note) * t) * math.exp(-local * 5) * 0.6
        hat = 0.05 * noise.next() * math.exp(-(t % eighth) * 60)
        samples.append(bass + pad + lead + hat)
    # Fade the first and last few milliseconds so that the loop point does not click.
    edge = int(0.01 * MUSIC_RATE)
    for k in range(edge):
        samples[k] *= k / edge
        samples[-1 - k] *= k / edge
    return samples


def bg():
    # The run track: quick and driving.
    chords = [[57, 60, 64], [53, 57, 60], [55, 59, 62], [52, 56, 59]]
    melody = [69, 72, 76, 72, 69, 72, 76, 79,
              65, 69, 72, 69, 65, 69, 72, 74,
              67, 71, 74, 71, 67, 71, 74, 76,
              68, 71, 76, 74, 71, 68, None, 64]
    return music(140, chords, melody, seed=11)


def bg1():
    # The menu track: relaxed and friendly.
    chords = [[60, 64, 67], [57, 60, 64], [53, 57, 60], [55, 59, 62]]
    melody = [76, None, 74, 72, 74, None, 76, None,
              72, None, 69, 72, 74, None, None, None,
              69, None, 72, 74, 76, None, 74, 72,
              71, None, 67, None, 71, 74, None, None]
    return music(104, chords, melody, seed=23)


def write_wav(path, samples, rate):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.9 / peak)  # leave headroom, never clip
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(frames)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "Audio"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    sounds = {
        "getCoin": (get_coin(), EFFECT_RATE),
        "invincible": (invincible(), EFFECT_RATE),
        "spring": (spring(), EFFECT_RATE),
        "magnet": (magnet(), EFFECT_RATE),
        "car": (car(), EFFECT_RATE),
        "jumpIndicator": (jump_indicator(Noise(3)), EFFECT_RATE),
        "guai": (guai(Noise(5)), EFFECT_RATE),
        "move": (move(Noise(7)), EFFECT_RATE),
        "jump": (jump(), EFFECT_RATE),
        "gameFaile": (game_faile(), EFFECT_RATE),
        "click": (click(), EFFECT_RATE),
        "bg": (bg(), MUSIC_RATE),
        "bg1": (bg1(), MUSIC_RATE),
    }
    for name, (samples, rate) in sounds.items():
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, samples, rate)
        print(f"{path}: {len(samples) / rate:.2f} s")


if __name__ == "__main__":
    main()
