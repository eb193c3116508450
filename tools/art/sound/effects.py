"""The game's effects: some played on General MIDI instruments, some synthesised here.

Each effect is (how it is made, its loudness target in LUFS). Synthesised ones use a fixed seed
for their noise, so every build gives the same samples.
"""

import numpy as np

from midi import (CRASH, HI_WOOD_BLOCK, KICK, LOW_TOM, LOW_WOOD_BLOCK, SIDE_STICK, SNARE, SPLASH, Song, note)
from render import RATE

GLOCKENSPIEL, MUSIC_BOX, VIBRAPHONE, CELESTA, TUBULAR_BELLS = 9, 10, 11, 8, 14
SQUARE_LEAD, BRASS, ORCHESTRA_HIT, HARP, SWEEP_PAD, TRUMPET, ATMOSPHERE = 80, 61, 55, 46, 95, 56, 99


def _t(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def _phase(freq):
    """Phase of a tone whose frequency (an array, Hz per sample) changes over time."""
    return 2 * np.pi * np.cumsum(freq) / RATE


def _lowpass(signal, cutoff):
    """One-pole low-pass; `cutoff` in Hz, a number or one per sample."""
    cutoff = np.broadcast_to(np.asarray(cutoff, dtype=float), signal.shape)
    alpha = 1 - np.exp(-2 * np.pi * cutoff / RATE)
    out = np.empty_like(signal)
    state = 0.0
    for i, (x, a) in enumerate(zip(signal, alpha)):
        state += a * (x - state)
        out[i] = state
    return out


def _highpass(signal, cutoff):
    return signal - _lowpass(signal, cutoff)


def _envelope(n, attack, release):
    env = np.ones(n)
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    env[:a] = np.linspace(0, 1, a)
    env[-r:] *= np.linspace(1, 0, r)
    return env


def _noise(seed, n):
    return np.random.default_rng(seed).uniform(-1, 1, n)


# --- played on instruments ---

def get_coin():
    """The pick-up chime: two quick notes a fourth up on glockenspiel and music box."""
    song = Song(120, seed=1)
    glock = song.part("glock", GLOCKENSPIEL, reverb=30, timing=0.0, velocity_spread=0)
    box = song.part("box", MUSIC_BOX, volume=80, reverb=30, timing=0.0, velocity_spread=0)
    for part, octave in ((glock, 0), (box, 12)):
        part.add(0, 0.12, note("B5") + octave, 110)
        part.add(0.12, 0.5, note("E6") + octave, 118)
    song.end_beat = 1.6
    return song


def click():
    """A button: one short, dry wood-block tick."""
    song = Song(120, seed=2)
    drums = song.drums(reverb=0, timing=0.0, velocity_spread=0)
    drums.add(0, 0.1, HI_WOOD_BLOCK, 100)
    drums.add(0, 0.1, SIDE_STICK, 50)
    song.end_beat = 0.5
    return song


def invincible():
    """Power on: a square-lead arpeggio up two octaves over a rising sweep pad."""
    song = Song(150, seed=3)
    lead = song.part("lead", SQUARE_LEAD, volume=90, reverb=50, chorus=40, timing=0.0, velocity_spread=0)
    pad = song.part("pad", SWEEP_PAD, volume=80, reverb=60, timing=0.0, velocity_spread=0)
    glock = song.part("glock", GLOCKENSPIEL, volume=70, reverb=60, timing=0.0, velocity_spread=0)
    for i, name in enumerate(["C5", "E5", "G5", "C6", "E6", "G6", "C7"]):
        lead.add(i * 0.2, 0.22, name, 90 + i * 3)
    glock.add(1.2, 1.0, "C7", 100)
    pad.chord(0, 1.6, [note("C4"), note("G4"), note("C5")], 96)
    song.end_beat = 3.5
    return song


def jump_indicator():
    """Hitting a jump barrier: a hard wooden knock with a tom under it, and the planks
    clattering after it."""
    song = Song(120, seed=4)
    drums = song.drums(reverb=20, timing=0.0, velocity_spread=0)
    drums.add(0, 0.2, LOW_WOOD_BLOCK, 124)
    drums.add(0.02, 0.2, HI_WOOD_BLOCK, 90)
    drums.add(0, 0.3, LOW_TOM, 120)
    drums.add(0, 0.3, KICK, 110)
    for at, key, velocity in ((0.11, LOW_WOOD_BLOCK, 100), (0.19, HI_WOOD_BLOCK, 84), (0.3, LOW_WOOD_BLOCK, 72),
                              (0.38, HI_WOOD_BLOCK, 60)):
        drums.add(at, 0.15, key, velocity)
    song.end_beat = 1.4
    return song


def game_faile():
    """The run ends: a low orchestra hit on a kick and crash, then a tom falling away."""
    song = Song(120, seed=5)
    hit = song.part("hit", ORCHESTRA_HIT, volume=100, reverb=50, timing=0.0, velocity_spread=0)
    drums = song.drums(reverb=40, timing=0.0, velocity_spread=0)
    hit.add(0, 0.4, "C3", 110)
    hit.add(0.5, 0.6, "F#2", 96)
    drums.add(0, 0.4, KICK, 124)
    drums.add(0, 1.0, CRASH, 96)
    drums.add(0.5, 0.3, LOW_TOM, 104)
    song.end_beat = 2.2
    return song


def claim():
    """A reward taken: a bright vibraphone and glockenspiel triad running up, and a bell."""
    song = Song(132, seed=6)
    vib = song.part("vibes", VIBRAPHONE, reverb=55, timing=0.0, velocity_spread=0)
    glock = song.part("glock", GLOCKENSPIEL, volume=80, reverb=55, timing=0.0, velocity_spread=0)
    for i, name in enumerate(["C6", "E6", "G6"]):
        vib.add(i * 0.18, 0.6, name, 96 + i * 6)
    glock.add(0.54, 1.0, "C7", 110)
    glock.add(0.54, 1.0, "G6", 90)
    song.end_beat = 2.4
    return song


def unlock():
    """A new role or skin: a brass "ta-da" of two chords with a splash and a glockenspiel."""
    song = Song(120, seed=7)
    brass = song.part("brass", BRASS, volume=100, reverb=50, timing=0.0, velocity_spread=0)
    glock = song.part("glock", GLOCKENSPIEL, volume=84, reverb=60, timing=0.0, velocity_spread=0)
    drums = song.drums(reverb=40, timing=0.0, velocity_spread=0)
    brass.chord(0, 0.2, [note(k) for k in ("G4", "B4", "D5")], 100)
    brass.chord(0.25, 1.2, [note(k) for k in ("C5", "E5", "G5")], 112)
    for i, name in enumerate(["G6", "C7", "E7"]):
        glock.add(0.25 + i * 0.1, 0.8, name, 96)
    drums.add(0.25, 0.5, SPLASH, 96)
    drums.add(0.25, 0.2, SNARE, 80)
    song.end_beat = 3.2
    return song


def coin_fly():
    """Coins flying into the counter: a quick, rising shower of small glockenspiel and celesta notes."""
    song = Song(120, seed=8)
    glock = song.part("glock", GLOCKENSPIEL, volume=86, reverb=40, timing=0.0, velocity_spread=8)
    celesta = song.part("celesta", CELESTA, volume=80, reverb=40, timing=0.0, velocity_spread=8)
    scale = ["E6", "G6", "B6", "D7", "E7", "G7"]
    order = [0, 2, 1, 3, 2, 4, 3, 5, 4, 5]
    for i, index in enumerate(order):
        part = glock if i % 2 == 0 else celesta
        part.add(i * 0.09, 0.3, scale[index], 88 + i * 2)
    song.end_beat = 2.2
    return song


# --- synthesised ---

def spring():
    """A boing: a tone springing up in pitch, then wobbling as it settles, with a soft click."""
    t = _t(0.55)
    wobble = np.sin(2 * np.pi * 14 * t) * np.exp(-t * 5)
    freq = 180 + 520 * (1 - np.exp(-t * 18)) + 140 * wobble
    tone = np.sin(_phase(freq)) + 0.35 * np.sin(2 * _phase(freq)) + 0.12 * np.sin(3 * _phase(freq))
    out = tone * np.exp(-t * 5.5) * _envelope(len(t), 0.003, 0.08)
    out[:200] += _highpass(_noise(9, 200), 2000) * np.linspace(0.6, 0, 200)
    return out


def magnet():
    """A magnet switching on: a humming, detuned tone pulled upward with a pulsing filter."""
    t = _t(0.9)
    freq = 110 * (1 + 0.9 * (1 - np.exp(-t * 4)))
    buzz = sum(((2 * ((_phase(freq * d) / (2 * np.pi)) % 1) - 1) for d in (1.0, 1.007, 0.993)))
    cutoff = 400 + 2600 * (0.5 + 0.5 * np.sin(2 * np.pi * 9 * t)) * (t / t[-1] + 0.3)
    out = _lowpass(buzz / 3, cutoff)
    out += 0.3 * np.sin(_phase(freq * 4)) * (0.5 + 0.5 * np.sin(2 * np.pi * 9 * t))
    return out * _envelope(len(t), 0.04, 0.3)


def car():
    """Running into a car: a metal crunch and a short horn blare."""
    t = _t(0.75)
    n = len(t)
    crunch = _lowpass(_noise(10, n), 3200) * np.exp(-t * 9)
    clang = sum(np.sin(2 * np.pi * f * t) * np.exp(-t * d) for f, d in ((523, 7), (1130, 9), (1977, 12)))
    horn_t = np.clip(t - 0.08, 0, None)
    horn_env = np.where(t > 0.08, 1.0, 0.0) * np.exp(-horn_t * 2.5) * _envelope(n, 0.001, 0.2)
    horn = sum((2 * ((f * horn_t) % 1) - 1) for f in (392.0, 494.0))
    horn = _lowpass(horn, 1800) * horn_env
    return 0.9 * crunch + 0.25 * clang + 0.45 * horn


def guai():
    """Bumping into a monster: a low cartoon growl that yelps upward at its end."""
    t = _t(0.6)
    n = len(t)
    freq = 90 + 25 * np.sin(2 * np.pi * 23 * t) + 260 * np.clip((t - 0.38) / 0.2, 0, 1) ** 2
    saw = 2 * ((_phase(freq) / (2 * np.pi)) % 1) - 1
    voice = _lowpass(saw, 700 + 1800 * np.clip((t - 0.3) / 0.3, 0, 1))
    rasp = _lowpass(_noise(11, n), 900) * (0.6 + 0.4 * np.sin(2 * np.pi * 23 * t))
    return (voice + 0.35 * rasp) * _envelope(n, 0.02, 0.12)


def move():
    """Changing lanes: a short whoosh of filtered noise sweeping down."""
    t = _t(0.22)
    n = len(t)
    cutoff = 4500 * np.exp(-t * 8) + 300
    body = _lowpass(_highpass(_noise(12, n), 250), cutoff)
    env = np.sin(np.pi * np.clip(t / t[-1], 0, 1)) ** 1.5
    return body * env


def jump():
    """A jump: an airy whoosh rising in pitch under a quick upward blip."""
    t = _t(0.3)
    n = len(t)
    cutoff = 600 + 5000 * (t / t[-1])
    air = _lowpass(_highpass(_noise(13, n), 400), cutoff) * np.sin(np.pi * t / t[-1])
    blip_freq = 330 + 900 * np.clip(t / 0.12, 0, 1)
    blip = np.sin(_phase(blip_freq)) * np.exp(-t * 16)
    return 0.8 * air + 0.35 * blip


# Name: (maker, loudness target in LUFS over at least 400 ms, longest length in seconds). The
# click sits lowest, the run's hits highest; every one is also held to a true peak of -4 dBTP.
EFFECTS = {
    "getCoin": (get_coin, -17, 0.6),
    "click": (click, -24, 0.12),
    "invincible": (invincible, -17, 1.6),
    "spring": (spring, -17, 0.55),
    "magnet": (magnet, -18, 0.9),
    "car": (car, -15, 0.75),
    "jumpIndicator": (jump_indicator, -16, 0.5),
    "guai": (guai, -16, 0.6),
    "move": (move, -21, 0.22),
    "jump": (jump, -20, 0.3),
    "gameFaile": (game_faile, -15, 1.4),
    "claim": (claim, -17, 1.2),
    "unlock": (unlock, -16, 1.5),
    "coinFly": (coin_fly, -18, 1.2),
}
