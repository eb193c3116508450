"""The two music loops: "bg" plays during a run, "bg1" on the menus.

Both are upbeat pop loops in 4/4 with a General MIDI drum kit on channel 10, a bass, chords, a
lead melody and a change of section. Each is a whole number of bars whose tempo makes the loop a
whole number of samples, and its last bar leads back into its first.
"""

from midi import (CLAP, CLOSED_HAT, CRASH, FLOOR_TOM, HIGH_TOM, KICK, LOW_TOM, MID_TOM, OPEN_HAT, PEDAL_HAT,
                  RIDE, SHAKER, SNARE, SPLASH, TAMBOURINE, Song, note)

# General MIDI programs (0-based).
ELECTRIC_PIANO, GLOCKENSPIEL, VIBRAPHONE, MARIMBA = 4, 9, 11, 12
NYLON_GUITAR, MUTED_GUITAR, FINGER_BASS, SYNTH_BASS = 24, 28, 33, 38
STRINGS, SQUARE_LEAD, SAW_LEAD, WARM_PAD, OCARINA, STEEL_DRUMS = 48, 80, 81, 89, 79, 114

# Chords as close voicings around middle C, and their bass roots.
CHORDS = {
    "C": ("C2", ["E3", "G3", "C4"]), "G": ("G1", ["D3", "G3", "B3"]), "D": ("D2", ["D3", "F#3", "A3"]),
    "Em": ("E2", ["E3", "G3", "B3"]), "Am": ("A1", ["E3", "A3", "C4"]), "F": ("F1", ["F3", "A3", "C4"]),
    "Dm": ("D2", ["D3", "F3", "A3"]), "Bm": ("B1", ["D3", "F#3", "B3"]),
}


def bars_of(form):
    """(bar, chord, section) for each bar of a form written as (section, chords) in order."""
    bar = 0
    for section, chords in form:
        for chord in chords:
            yield bar, chord, section
            bar += 1


def melody(part, bar_start, line, velocity=92, beats_per_step=0.5, legato=0.9):
    """Places a melody written as "NOTE:STEPS" tokens ("-" rests), each step an eighth by default."""
    at = bar_start
    for token in line.split():
        name, steps = token.split(":")
        length = int(steps) * beats_per_step
        if name != "-":
            # Longer notes and phrase starts sing a little louder.
            accent = 6 if length >= 1 else 0
            part.add(at, length * legato, name, velocity + accent)
        at += length


def chords_whole(part, bar_beat, chord, beats=4, velocity=64, octave=0):
    _, keys = CHORDS[chord]
    part.chord(bar_beat, beats - 0.05, [note(k) + 12 * octave for k in keys], velocity)


def offbeat_stabs(part, bar_beat, chord, velocity=70, octave=1):
    _, keys = CHORDS[chord]
    for beat in range(4):
        part.chord(bar_beat + beat + 0.5, 0.3, [note(k) + 12 * octave for k in keys], velocity)


def pumping_bass(part, bar_beat, chord, velocity=100):
    """Driving eighths: root, root, octave, root, with a fifth to lead on."""
    root = note(CHORDS[chord][0]) + 12
    pattern = [0, 0, 12, 0, 0, 0, 12, 7]
    for step, interval in enumerate(pattern):
        accent = 8 if step % 2 == 0 else -4
        part.add(bar_beat + step * 0.5, 0.42, root + interval, velocity + accent)


def bouncy_bass(part, bar_beat, chord, velocity=96):
    """Root on the beat, octave and fifth around it: a bouncing major-key bass."""
    root = note(CHORDS[chord][0]) + 12
    for beat, interval, length in [(0, 0, 0.9), (1.5, 12, 0.4), (2, 7, 0.9), (3, 0, 0.4), (3.5, 12, 0.4)]:
        part.add(bar_beat + beat, length, root + interval, velocity + (6 if beat in (0, 2) else -6))


def arpeggio(part, bar_beat, chord, velocity=72, octave=1, pattern=(0, 1, 2, 1, 0, 1, 2, 1)):
    _, keys = CHORDS[chord]
    keys = [note(k) + 12 * octave for k in keys]
    for step, index in enumerate(pattern):
        part.add(bar_beat + step * 0.5, 0.4, keys[index] + (12 if step == 6 else 0), velocity + (8 if step % 4 == 0 else 0))


def drum_fill(drums, bar_beat, velocity=90):
    """Beats 3 and 4: sixteenths down the toms into the next downbeat."""
    toms = [SNARE, SNARE, HIGH_TOM, HIGH_TOM, MID_TOM, MID_TOM, LOW_TOM, FLOOR_TOM]
    for step, drum in enumerate(toms):
        drums.add(bar_beat + 2 + step * 0.25, 0.2, drum, velocity + step * 3)


def snare_roll(drums, bar_beat, start_velocity=45, end_velocity=115):
    for step in range(16):
        velocity = start_velocity + (end_velocity - start_velocity) * step // 15
        drums.add(bar_beat + step * 0.25, 0.2, SNARE, velocity)


def run_loop():
    """"bg": 140 BPM in G major, 36 bars (61.7 s). Intro, verse (I-V-vi-IV), chorus (vi-IV-I-V),
    verse again with a counter-melody, a half-time break and a build back into the intro."""
    song = Song(140, seed=26001)
    lead = song.part("lead", SQUARE_LEAD, volume=60, pan=60, reverb=50, chorus=30, velocity_spread=5)
    sparkle = song.part("sparkle", GLOCKENSPIEL, volume=92, pan=80, reverb=60)
    counter = song.part("counter", VIBRAPHONE, volume=100, pan=40, reverb=55)
    keys = song.part("keys", ELECTRIC_PIANO, volume=84, pan=76, reverb=35)
    pad = song.part("pad", WARM_PAD, volume=70, pan=64, reverb=70, chorus=40, timing=0.0)
    bass = song.part("bass", SYNTH_BASS, volume=100, pan=64, reverb=10, timing=0.006, velocity_spread=4)
    drums = song.drums(volume=127, reverb=25, timing=0.006, velocity_spread=7)

    verse = ["G", "D", "Em", "C"] * 2
    chorus = ["Em", "C", "G", "D"] * 2
    form = [("intro", ["G", "D", "Em", "C"]), ("verse", verse), ("chorus", chorus), ("verse2", verse),
            ("break", ["C", "D", "Em", "D"]), ("build", ["G", "D", "C", "D"])]

    for bar, chord, section in bars_of(form):
        b = song.bar(bar)
        chords_whole(pad, b, chord, velocity=58 if section in ("intro", "break") else 66)
        if section == "break":
            bass.add(b, 3.8, note(CHORDS[chord][0]) + 12, 92)
        else:
            pumping_bass(bass, b, chord, velocity=92 if section == "intro" else 100)
        if section in ("verse", "chorus", "verse2", "build"):
            offbeat_stabs(keys, b, chord, velocity=74 if section == "chorus" else 66)
        if section == "verse2":
            arpeggio(counter, b, chord, velocity=66, octave=2)
        if section == "break":
            arpeggio(counter, b, chord, velocity=58, octave=1, pattern=(0, 2, 1, 2, 0, 2, 1, 2))

        # Drums by section.
        if bar % 4 == 0 and section != "break":
            drums.add(b, 1.5, CRASH, 104 if bar in (0, 12, 32) else 92)
        if section == "break":
            for beat in range(4):
                drums.add(b + beat, 0.2, CLOSED_HAT, 60 + (10 if beat % 2 == 0 else 0))
            drums.add(b + 2, 0.3, SNARE, 88)
            if bar >= 30:
                drums.add(b, 0.3, KICK, 100)
                drums.add(b + 2.5, 0.3, KICK, 86)
            if bar == 31:
                for step in range(8):
                    drums.add(b + 2 + step * 0.25, 0.2, SNARE, 60 + step * 6)
            continue
        for beat in range(4):
            drums.add(b + beat, 0.3, KICK, 110 if beat == 0 else 102)
        if section != "intro" or bar >= 2:
            drums.add(b + 1, 0.3, SNARE, 100)
            drums.add(b + 3, 0.3, SNARE, 104)
        if section == "chorus":
            drums.add(b + 1, 0.3, CLAP, 84)
            drums.add(b + 3, 0.3, CLAP, 88)
            for step in range(16):
                drums.add(b + step * 0.25, 0.15, CLOSED_HAT, 78 if step % 2 == 0 else 58)
        else:
            for step in range(8):
                drums.add(b + step * 0.5, 0.2, CLOSED_HAT, 80 if step % 2 == 1 else 64)
        if section in ("verse", "verse2") and bar % 2 == 1:
            drums.add(b + 3.5, 0.4, OPEN_HAT, 76)
        if section == "verse2":
            drums.add(b + 1, 0.3, TAMBOURINE, 70)
            drums.add(b + 3, 0.3, TAMBOURINE, 74)
        if bar in (3, 11, 19, 27):
            drum_fill(drums, b)
        if bar == 34:
            for step in range(8):
                drums.add(b + step * 0.5, 0.2, SNARE, 70 + step * 4)
        if bar == 35:
            snare_roll(drums, b, 60, 118)

    melody_a = [
        "G4:1 B4:1 D5:2 B4:1 D5:1 G5:2",
        "F#5:2 E5:1 D5:1 A4:2 -:2",
        "E5:1 G5:1 B5:2 A5:1 G5:1 E5:2",
        "G5:1 E5:1 C5:2 D5:3 -:1",
        "G4:1 B4:1 D5:2 B4:1 D5:1 G5:2",
        "A5:2 F#5:1 A5:1 D6:2 C6:1 A5:1",
        "B5:3 G5:1 E5:2 G5:2",
        "A5:1 G5:1 E5:2 D5:4",
    ]
    melody_b = [
        "B5:2 B5:1 A5:1 B5:1 D6:2 B5:1",
        "C6:1 B5:1 A5:1 G5:2 E5:3",
        "D5:1 G5:1 B5:1 D6:2 B5:1 G5:2",
        "A5:3 F#5:1 A5:2 -:2",
        "B5:2 B5:1 A5:1 B5:1 D6:2 E6:1",
        "E6:1 D6:1 C6:1 B5:2 G5:3",
        "D6:2 B5:1 G5:1 B5:1 D6:2 G6:1",
        "F#6:3 E6:1 D6:2 A5:2",
    ]
    break_line = ["E5:6 G5:2", "F#5:6 A5:2", "B5:4 G5:2 E5:2", "F#5:4 A5:2 D6:2"]
    build_line = ["G5:2 -:1 G5:1 B5:2 D6:2", "A5:2 -:1 A5:1 D6:2 F#6:2",
                  "G6:2 E6:1 C6:1 G5:2 E6:2", "F#6:4 -:4"]
    for i, line in enumerate(melody_a):
        melody(lead, song.bar(4 + i), line, velocity=90)
        melody(lead, song.bar(20 + i), line, velocity=94)
    for i, line in enumerate(melody_b):
        melody(lead, song.bar(12 + i), line, velocity=98)
        melody(sparkle, song.bar(12 + i), line, velocity=64)
    for i, line in enumerate(break_line):
        melody(lead, song.bar(28 + i), line, velocity=82, legato=0.97)
    for i, line in enumerate(build_line):
        melody(lead, song.bar(32 + i), line, velocity=94)
    # The intro's hook answers on the glockenspiel, so the loop's first bars are not empty on top.
    for i, line in enumerate(["-:4 D6:1 B5:1 G5:2", "-:4 F#6:1 D6:1 A5:2", "-:4 G6:1 E6:1 B5:2", "-:4 E6:1 D6:1 C6:2"]):
        melody(sparkle, song.bar(i), line, velocity=70)

    song.end_beat = song.bar(36)
    return song, song.bar(36)


def menu_loop():
    """"bg1": 128 BPM in C major, 34 bars (63.75 s). A light, bouncy menu tune: intro, verse
    (I-vi-IV-V) on steel drums, chorus (IV-V-iii-vi) on the ocarina, the verse again with marimba,
    a bridge and a turnaround into the intro."""
    song = Song(128, seed=26002)
    lead = song.part("steel drums", STEEL_DRUMS, volume=84, pan=56, reverb=55, velocity_spread=6)
    chorus_lead = song.part("ocarina", OCARINA, volume=82, pan=70, reverb=60, chorus=20)
    marimba = song.part("marimba", MARIMBA, volume=78, pan=84, reverb=40)
    guitar = song.part("guitar", NYLON_GUITAR, volume=70, pan=36, reverb=40)
    strings = song.part("strings", STRINGS, volume=60, pan=64, reverb=70, timing=0.0)
    bass = song.part("bass", FINGER_BASS, volume=86, pan=64, reverb=12, timing=0.008, velocity_spread=5)
    drums = song.drums(volume=100, reverb=30, swing=0.03, timing=0.008, velocity_spread=8)

    verse = ["C", "Am", "F", "G"] * 2
    form = [("intro", ["C", "G"]), ("verse", verse), ("chorus", ["F", "G", "Em", "Am", "F", "G", "C", "C"]),
            ("verse2", verse), ("bridge", ["Dm", "G", "Em", "Am", "F", "G"]), ("turn", ["F", "G"])]

    for bar, chord, section in bars_of(form):
        b = song.bar(bar)
        bouncy_bass(bass, b, chord, velocity=90 if section in ("intro", "bridge") else 98)
        # Guitar strums on the off-beats, down-up.
        _, keys = CHORDS[chord]
        if section != "bridge":
            for beat in range(4):
                for string, key in enumerate(keys):
                    guitar.add(b + beat + 0.5 + string * 0.012, 0.35, note(key) + 12, 62 - string * 3)
        if section in ("chorus", "bridge", "turn"):
            chords_whole(strings, b, chord, velocity=60 if section == "chorus" else 54, octave=1)
        if section in ("intro", "verse2", "bridge", "turn"):
            arpeggio(marimba, b, chord, velocity=70 if section == "verse2" else 76, octave=1)

        if bar % 8 == 2 or bar in (10, 26):
            drums.add(b, 1.5, CRASH, 96)
        if section == "bridge" and bar < 30:
            drums.add(b, 0.3, KICK, 96)
            drums.add(b + 2, 0.3, KICK, 88)
            drums.add(b + 1, 0.3, CLAP, 72)
            drums.add(b + 3, 0.3, CLAP, 76)
            for beat in range(4):
                drums.add(b + beat, 0.3, RIDE, 62)
            continue
        for beat, velocity in [(0, 108), (1.5, 84), (2, 100), (2.75, 78)]:
            drums.add(b + beat, 0.3, KICK, velocity)
        if section != "intro":
            drums.add(b + 1, 0.3, SNARE, 96)
            drums.add(b + 1, 0.3, CLAP, 78)
            drums.add(b + 3, 0.3, SNARE, 100)
            drums.add(b + 3, 0.3, CLAP, 82)
        for step in range(8):
            drums.add(b + step * 0.5, 0.2, CLOSED_HAT if step % 4 != 3 else PEDAL_HAT, 72 if step % 2 == 0 else 58)
        for step in range(16):
            drums.add(b + step * 0.25, 0.15, SHAKER, 52 if step % 2 == 0 else 38)
        if section == "chorus":
            for beat in range(4):
                drums.add(b + beat + 0.5, 0.3, TAMBOURINE, 66)
            if bar % 2 == 1:
                drums.add(b + 3.5, 0.4, OPEN_HAT, 70)
        if bar in (9, 17, 25):
            drum_fill(drums, b, velocity=80)
        if bar == 31:
            drums.add(b + 3, 0.5, SPLASH, 80)
        if bar == 33:
            drum_fill(drums, b, velocity=84)

    verse_line = [
        "E5:1 G5:1 C6:2 G5:1 E5:1 G5:2",
        "A5:2 G5:1 E5:1 C5:2 E5:2",
        "F5:1 A5:1 C6:2 A5:1 F5:1 A5:1 C6:1",
        "B5:3 A5:1 G5:2 D5:2",
        "E5:1 G5:1 C6:2 D6:1 C6:1 G5:2",
        "A5:1 C6:1 E6:2 D6:1 C6:1 A5:2",
        "F5:1 A5:1 C6:1 F6:1 E6:2 C6:2",
        "D6:3 B5:1 G5:4",
    ]
    chorus_line = [
        "A5:3 C6:1 A5:2 F5:2",
        "G5:3 B5:1 D6:4",
        "E6:3 D6:1 B5:2 G5:2",
        "A5:6 E5:2",
        "F5:2 A5:2 C6:2 F6:2",
        "E6:2 D6:2 B5:2 G5:2",
        "C6:4 E6:2 G6:2",
        "G6:1 E6:1 D6:1 C6:1 D6:2 E6:2",
    ]
    bridge_line = ["F5:4 A5:4", "B5:4 D6:2 B5:2", "G5:4 B5:4", "C6:6 B5:2", "A5:4 C6:4", "D6:8"]
    for i, line in enumerate(verse_line):
        melody(lead, song.bar(2 + i), line, velocity=92)
        melody(lead, song.bar(18 + i), line, velocity=96)
    for i, line in enumerate(chorus_line):
        melody(chorus_lead, song.bar(10 + i), line, velocity=94, legato=0.95)
    for i, line in enumerate(bridge_line):
        melody(chorus_lead, song.bar(26 + i), line, velocity=84, legato=0.97)
    # The turnaround's pick-up on the steel drums leads into the intro's first downbeat.
    melody(lead, song.bar(33), "-:4 G5:1 A5:1 B5:1 D6:1", velocity=86)

    song.end_beat = song.bar(34)
    return song, song.bar(34)


LOOPS = {"bg": run_loop, "bg1": menu_loop}
