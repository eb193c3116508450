"""Short jingles over the result pop-up: a failed run, and a new best distance."""

from midi import CRASH, KICK, SNARE, SPLASH, Song, note

TRUMPET, TROMBONE, TUBA, MUTED_TRUMPET, BRASS, TIMPANI, GLOCKENSPIEL, STRINGS = 56, 57, 58, 59, 61, 47, 9, 48
PIZZICATO = 45


def fail_jingle():
    """"Aww": muted trumpet and trombone sliding down four chromatic steps, the last one held
    with a wobble, a pizzicato bass under it and one soft cymbal: sorry, not sad."""
    song = Song(112, seed=26101)
    trumpet = song.part("muted trumpet", MUTED_TRUMPET, volume=96, pan=54, reverb=50, timing=0.0)
    trombone = song.part("trombone", TROMBONE, volume=90, pan=74, reverb=50, timing=0.0)
    bass = song.part("pizzicato", PIZZICATO, volume=92, reverb=40, timing=0.0)
    drums = song.drums(volume=80, reverb=45, timing=0.0)
    steps = ["G4", "F#4", "F4", "E4"]
    for i, name in enumerate(steps):
        at = i * 0.75
        length = 0.68 if i < 3 else 2.4
        trumpet.add(at, length, name, 88 - i * 4)
        trombone.add(at, length, note(name) - 12, 84 - i * 4)
    bass.add(0, 0.5, "C3", 90)
    bass.add(2.25, 0.5, "C2", 96)
    # The held note sags and wobbles: a slow vibrato on the pitch wheel of both horns.
    for part in (trumpet, trombone):
        for k in range(24):
            beat = 2.25 + 0.4 + k * 0.08
            depth = min(1.0, k / 6) * 700
            part.bend(beat, int(-depth if k % 2 else depth * 0.3) - 200)
        part.bend(5.2, 0)
    drums.add(2.25, 1.0, SPLASH, 60)
    song.end_beat = 8
    return song


def best_jingle():
    """A fanfare: a triplet pick-up into a held major chord on brass, a timpani roll, a crash and
    a glockenspiel sparkle running up to the top."""
    song = Song(120, seed=26102)
    trumpet = song.part("trumpet", TRUMPET, volume=100, pan=58, reverb=55, timing=0.0)
    brass = song.part("brass", BRASS, volume=88, pan=72, reverb=55, timing=0.0)
    strings = song.part("strings", STRINGS, volume=70, reverb=65, timing=0.0)
    timpani = song.part("timpani", TIMPANI, volume=96, pan=50, reverb=40, timing=0.0)
    glock = song.part("glockenspiel", GLOCKENSPIEL, volume=80, pan=84, reverb=65, timing=0.0)
    drums = song.drums(volume=92, reverb=45, timing=0.0)
    third = 1 / 3
    for i in range(3):
        trumpet.add(i * third, third * 0.8, "G4", 92 + i * 4)
        timpani.add(i * third, third * 0.8, "G2", 80 + i * 6)
    trumpet.add(1.0, 0.9, "C5", 104)
    trumpet.add(2.0, 0.45, "E5", 100)
    trumpet.add(2.5, 0.45, "G5", 104)
    trumpet.add(3.0, 2.6, "C6", 112)
    brass.chord(1.0, 0.9, [note(k) for k in ("E4", "G4", "C5")], 94)
    brass.chord(2.0, 0.9, [note(k) for k in ("G4", "B4", "D5")], 92)
    brass.chord(3.0, 2.6, [note(k) for k in ("E4", "G4", "C5", "E5")], 104)
    strings.chord(3.0, 2.8, [note(k) for k in ("C3", "G3", "C4", "E4", "G4")], 80)
    for step in range(12):
        timpani.add(1.5 + step * 0.125, 0.1, "C2", 56 + step * 4)
    timpani.add(3.0, 1.5, "C2", 116)
    drums.add(1.0, 0.4, SNARE, 90)
    drums.add(3.0, 2.0, CRASH, 112)
    drums.add(3.0, 0.4, KICK, 112)
    for i, name in enumerate(["C6", "E6", "G6", "C7", "E7", "G7"]):
        glock.add(3.0 + i * 0.125, 1.2, name, 84 - i * 2)
    song.end_beat = 9
    return song


JINGLES = {"failJingle": fail_jingle, "bestJingle": best_jingle}
