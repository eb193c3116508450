#!/usr/bin/env python3
"""Builds every sound of the game into assets/Audio/ as Ogg Vorbis.

    python3 tools/art/sound/build.py [NAME ...]      (./dev art runs it)

Music and jingles are composed here as MIDI, effects are played on General MIDI instruments or
synthesised; FluidSynth renders, SoX masters, oggenc encodes. Music loops are mastered to
-16 LUFS integrated, jingles and effects to their own loudness with a true peak of -4 dBTP or
lower (the game's tests allow -3), all measured again on the decoded files. The same sources
give the same bytes on every run. Work files go to build/art/sound/.
"""

import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import effects  # noqa: E402
import jingles  # noqa: E402
import music  # noqa: E402
import render  # noqa: E402
from render import RATE  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
OUT = os.path.join(ROOT, "assets", "Audio")
WORK = os.path.join(ROOT, "build", "art", "sound")

MUSIC_LUFS = -16.0
MUSIC_PEAK_DB = -1.0
MUSIC_SAMPLE_PEAK_DB = -2.0  # the limiter's ceiling: true peaks and the codec add a little
ONE_SHOT_PEAK_DB = -4.0  # before encoding; Vorbis may add a few tenths
ONE_SHOT_PEAK_LIMIT_DB = -3.2  # after decoding, inside the tests' -3
TAIL_SECONDS = 4.0

# The same limiter for effects and jingles, so that a hit's first transient does not alone
# decide how loud the whole sound can be.
ONE_SHOT_CHAIN = ["highpass", "35", "compand", "0.0005,0.08", "3:-70,-70,-14,-14,-8,-11,0,-10", "0", "-90", "0.003"]

# A limiter for the music, on a signal lowered by HEADROOM_DB first (SoX clips at full scale):
# unity up to -5 dBFS of the final level, then a knee flattening out at -2.5 dBFS (true peaks
# run a little above the samples), with 4 ms of look-ahead.
HEADROOM_DB = 8.0
MUSIC_CHAIN = ["highpass", "28", "compand", "0.001,0.12", "3:-70,-70,-13,-13,-8,-11,0,-10.5", "0", "-90", "0.004"]


def render_song(song, name):
    midi_path = os.path.join(WORK, name + ".mid")
    song.write(midi_path)
    return render.render_midi(midi_path, os.path.join(WORK, name + ".render.wav"))


def encode_checked(frames, name, quality, peak_limit):
    """Encodes; while the decoded file peaks above `peak_limit`, encodes again a little quieter."""
    path = os.path.join(OUT, name + ".ogg")
    for _ in range(4):
        render.encode_ogg(frames, path, name, WORK, quality)
        decoded = render.decode_ogg(path, WORK, name)
        loudness, peak = render.measure(decoded)
        if peak <= peak_limit:
            return decoded, loudness, peak
        frames = frames * render.db(peak_limit - peak - 0.2)
    raise SystemExit(f"{name}: the decoded file still peaks at {peak:.2f} dBTP")


def build_loop(name):
    song, loop_beats = music.LOOPS[name]()
    song.end_beat = loop_beats + TAIL_SECONDS * song.tempo_bpm / 60
    loop_seconds = song.seconds(loop_beats)
    loop_frames = round(loop_seconds * RATE)
    assert abs(loop_frames - loop_seconds * RATE) < 1e-6, f"{name}: the loop is not a whole number of samples"
    loop = render.wrap_loop(render_song(song, name), loop_frames)
    # Level it before the limiter, then set the final loudness with a plain gain (which keeps the
    # loop seamless) after it.
    loudness, _ = render.measure(np.concatenate([loop, loop]))
    loop = loop * render.db(MUSIC_LUFS - loudness)
    loop = render.master_loop(loop * render.db(-HEADROOM_DB), MUSIC_CHAIN, WORK, name) * render.db(HEADROOM_DB)
    # Loudness by plain gain, then the peak limiter last, a few times over: each pass takes a
    # little loudness away and the next gives it back.
    for _ in range(4):
        loudness, peak = render.measure(np.concatenate([loop, loop]))
        loop = render.limit_loop(loop * render.db(MUSIC_LUFS - loudness), MUSIC_SAMPLE_PEAK_DB)
    loudness, peak = render.measure(loop)
    if peak > MUSIC_PEAK_DB:
        print(f"{name}: note: true peak {peak:.2f} dBTP after mastering")
    path = os.path.join(OUT, name + ".ogg")
    render.encode_ogg(loop, path, name, WORK, quality=5)
    decoded = render.decode_ogg(path, WORK, name)
    seam, inner = render.seam_steps(decoded)
    if np.any(seam > inner):
        raise SystemExit(f"{name}: the loop's ends jump by {seam} against {inner} inside")
    loudness, peak = render.measure(decoded)
    return decoded, loudness, peak


def finish_one_shot(frames, name, target_lufs, mono, longest=None):
    if mono and frames.ndim == 2 and frames.shape[1] > 1:
        frames = frames.mean(axis=1, keepdims=True)
    frames = render.trim_tail(render.fade_in(frames))
    if longest:
        frames = render.cut(frames, longest)
    _, peak = render.measure(frames)
    frames = frames * render.db(-HEADROOM_DB - peak)
    frames = render.sox(frames, *ONE_SHOT_CHAIN, work=WORK, name=name)
    loudness, peak = render.measure(frames)
    gain = min(target_lufs - loudness, ONE_SHOT_PEAK_DB - peak)
    frames = frames * render.db(gain)
    return encode_checked(frames, name, quality=4, peak_limit=ONE_SHOT_PEAK_LIMIT_DB)


def build_jingle(name):
    song = jingles.JINGLES[name]()
    return finish_one_shot(render_song(song, name), name, -15.0, mono=False)


def build_effect(name):
    maker, target, longest = effects.EFFECTS[name]
    made = maker()
    if isinstance(made, np.ndarray):
        frames = made[:, None] / max(1e-9, np.max(np.abs(made)))
    else:
        made.end_beat = max(made.end_beat, 0.5)
        frames = render_song(made, name)
    return finish_one_shot(frames, name, target, mono=True, longest=longest)


BUILDERS = {**{n: build_loop for n in music.LOOPS}, **{n: build_jingle for n in jingles.JINGLES},
            **{n: build_effect for n in effects.EFFECTS}}


def main(names):
    os.makedirs(OUT, exist_ok=True)
    os.makedirs(WORK, exist_ok=True)
    unknown = [n for n in names if n not in BUILDERS]
    if unknown:
        raise SystemExit(f"unknown sound {', '.join(unknown)} (known: {', '.join(BUILDERS)})")
    rows = []
    for name in names or BUILDERS:
        decoded, loudness, peak = BUILDERS[name](name)
        seconds = len(decoded) / RATE
        channels = decoded.shape[1]
        rows.append(f"{name + '.ogg':<20} {seconds:7.2f} s  {channels} ch  {loudness:7.2f} LUFS  {peak:6.2f} dBTP  "
                    f"{os.path.getsize(os.path.join(OUT, name + '.ogg')):8d} bytes")
        print(rows[-1], flush=True)
    with open(os.path.join(WORK, "summary.txt"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main(sys.argv[1:])
