"""Notes on a beat grid, written as a standard MIDI file with mido.

A `Song` holds parts (one instrument each, on its own channel); notes are placed in beats and
humanised by a seeded generator, so the same script always writes the same file.
"""

import random

import mido

TICKS_PER_BEAT = 480
DRUM_CHANNEL = 9  # channel 10 of General MIDI: the drum kit

# General MIDI drum keys used here.
KICK, SNARE, CLAP, CLOSED_HAT, PEDAL_HAT, OPEN_HAT = 36, 38, 39, 42, 44, 46
LOW_TOM, MID_TOM, HIGH_TOM, FLOOR_TOM = 45, 47, 50, 41
CRASH, RIDE, SPLASH, TAMBOURINE, SHAKER, COWBELL = 49, 51, 55, 54, 70, 56
HI_WOOD_BLOCK, LOW_WOOD_BLOCK, SIDE_STICK, LOW_CONGA = 76, 77, 37, 64

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    """MIDI key of a name such as "C4", "F#3" or "Bb5" (C4 = 60)."""
    pitch = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pitch += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return pitch + 12 * (int(rest) + 1)


class Part:
    """One instrument: a General MIDI program on a channel, with its mix settings."""

    def __init__(self, song, name, channel, program, volume=100, pan=64, reverb=40, chorus=0,
                 swing=0.0, timing=0.012, velocity_spread=6):
        self.song = song
        self.name = name
        self.channel = channel
        self.program = program
        self.controls = {7: volume, 10: pan, 91: reverb, 93: chorus}
        self.swing = swing  # delay of off-beat eighths, in beats
        self.timing = timing  # largest random shift of a note, in beats
        self.velocity_spread = velocity_spread
        self.notes = []  # (start beat, length in beats, key, velocity)
        self.bends = []  # (beat, bend value -8192..8191)

    def add(self, start, length, key, velocity=90):
        if isinstance(key, str):
            key = note(key)
        self.notes.append((start, length, key, velocity))

    def chord(self, start, length, keys, velocity=80):
        for key in keys:
            self.add(start, length, key, velocity)

    def bend(self, beat, value):
        self.bends.append((beat, value))


class Song:
    def __init__(self, tempo_bpm, seed, beats_per_bar=4):
        self.tempo_bpm = tempo_bpm
        self.beats_per_bar = beats_per_bar
        self.random = random.Random(seed)
        self.parts = []
        self.end_beat = 0.0  # where the file ends (the renderer keeps playing tails until then)

    def part(self, name, program, **settings):
        channel = len([p for p in self.parts if p.channel != DRUM_CHANNEL])
        if channel >= DRUM_CHANNEL:
            channel += 1
        made = Part(self, name, channel, program, **settings)
        self.parts.append(made)
        return made

    def drums(self, name="drums", **settings):
        made = Part(self, name, DRUM_CHANNEL, 0, **settings)
        self.parts.append(made)
        return made

    def bar(self, index):
        return index * self.beats_per_bar

    def _humanised(self, part, start, velocity):
        # Off-beat eighths swing a little late; every note moves by a small random amount, but
        # never before the start of the piece so the first downbeat stays on the loop point.
        fraction = start % 1.0
        if part.swing and abs(fraction - 0.5) < 1e-6:
            start += part.swing
        if start > 0:
            start = max(0.0, start + self.random.uniform(-part.timing, part.timing))
        spread = part.velocity_spread
        velocity = velocity + self.random.randint(-spread, spread)
        return start, max(1, min(127, velocity))

    def write(self, path):
        midi = mido.MidiFile(type=1, ticks_per_beat=TICKS_PER_BEAT)
        conductor = mido.MidiTrack()
        conductor.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(self.tempo_bpm), time=0))
        conductor.append(mido.MetaMessage("time_signature", numerator=self.beats_per_bar, denominator=4, time=0))
        midi.tracks.append(conductor)
        end_tick = round(self.end_beat * TICKS_PER_BEAT)
        for part in self.parts:
            events = []  # (tick, order, message); note-offs sort before note-ons on one tick
            if part.channel != DRUM_CHANNEL:
                events.append((0, 0, mido.Message("program_change", channel=part.channel, program=part.program)))
            for number, value in part.controls.items():
                events.append((0, 0, mido.Message("control_change", channel=part.channel, control=number, value=value)))
            events.append((0, 0, mido.Message("pitchwheel", channel=part.channel, pitch=0)))
            for start, length, key, velocity in sorted(part.notes):
                begin, velocity = self._humanised(part, start, velocity)
                on = round(begin * TICKS_PER_BEAT)
                off = max(on + 1, round((begin + length) * TICKS_PER_BEAT))
                events.append((on, 2, mido.Message("note_on", channel=part.channel, note=key, velocity=velocity)))
                events.append((off, 1, mido.Message("note_off", channel=part.channel, note=key, velocity=0)))
                end_tick = max(end_tick, off)
            for beat, value in part.bends:
                events.append((round(beat * TICKS_PER_BEAT), 1,
                               mido.Message("pitchwheel", channel=part.channel, pitch=value)))
            events.sort(key=lambda e: (e[0], e[1], e[2].bytes()))
            track = mido.MidiTrack()
            track.append(mido.MetaMessage("track_name", name=part.name, time=0))
            now = 0
            for tick, _, message in events:
                track.append(message.copy(time=tick - now))
                now = tick
            midi.tracks.append(track)
        # A last, inaudible event holds the file open until the end beat, so that the renderer
        # keeps the release and reverb tails of the final notes.
        for track in midi.tracks[1:]:
            now = sum(m.time for m in track)
            track.append(mido.MetaMessage("end_of_track", time=max(0, end_tick - now)))
        now = sum(m.time for m in conductor)
        conductor.append(mido.MetaMessage("marker", text="end", time=max(0, end_tick - now)))
        conductor.append(mido.MetaMessage("end_of_track", time=0))
        midi.save(path)

    def seconds(self, beats):
        return beats * 60.0 / self.tempo_bpm
