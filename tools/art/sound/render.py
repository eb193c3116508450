"""From MIDI to committed Ogg Vorbis: FluidSynth renders, SoX masters, oggenc encodes.

Every step is repeatable: FluidSynth renders to floating point (no dither noise), SoX runs with
-R, oggenc gets a fixed stream serial number, and loudness is measured with libebur128.
"""

import ctypes
import ctypes.util
import hashlib
import os
import struct
import subprocess

import numpy as np

RATE = 44100
SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"


def run(*command):
    subprocess.run([str(part) for part in command], check=True)


# --- WAV files (32-bit float, as FluidSynth writes them) ---

def read_wav(path):
    """Samples as a float array (frames x channels) and the sample rate."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        chunk, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        body = data[at + 8:at + 8 + size]
        if chunk == b"fmt ":
            tag, channels, rate = struct.unpack_from("<HHI", body)
            bits = struct.unpack_from("<H", body, 14)[0]
            if tag == 0xFFFE:  # extensible: the real format is in the sub-format GUID
                tag = struct.unpack_from("<H", body, 24)[0]
            fmt = (tag, channels, rate, bits)
        elif chunk == b"data":
            samples = body
        at += 8 + size + (size & 1)
    tag, channels, rate, bits = fmt
    if tag == 3 and bits == 32:
        frames = np.frombuffer(samples, dtype="<f4").astype(np.float64)
    elif tag == 1 and bits == 16:
        frames = np.frombuffer(samples, dtype="<i2").astype(np.float64) / 32768.0
    else:
        raise ValueError(f"{path}: unsupported WAV format {tag}/{bits}")
    return frames.reshape(-1, channels), rate


def write_wav(path, frames, rate=RATE, pcm16=False):
    """32-bit float WAV, so that nothing is rounded between the steps; or, for the encoder,
    16-bit PCM (rounded, not dithered: dither would be noise of its own under the codec's)."""
    frames = np.asarray(frames)
    if frames.ndim == 1:
        frames = frames[:, None]
    if pcm16:
        tag, width = 1, 2
        frames = np.clip(np.round(frames * 32767.0), -32768, 32767).astype("<i2")
    else:
        tag, width = 3, 4
        frames = frames.astype("<f4")
    channels = frames.shape[1]
    body = frames.tobytes()
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(body), b"WAVE", b"fmt ", 16, tag, channels,
                         rate, rate * channels * width, channels * width, width * 8, b"data", len(body))
    with open(path, "wb") as f:
        f.write(header + body)


# --- rendering ---

def render_midi(midi_path, wav_path, gain=0.5):
    """The MIDI file through FluidSynth's General MIDI sound font, stereo float at RATE."""
    run("fluidsynth", "-n", "-i", "-q", "-g", gain, "-r", RATE, "-T", "wav", "-O", "float",
        "-o", "synth.cpu-cores=1", "-o", "synth.reverb.active=1", "-o", "synth.chorus.active=1",
        "-F", wav_path, SOUND_FONT, midi_path)
    frames, rate = read_wav(wav_path)
    assert rate == RATE, f"{wav_path}: rendered at {rate} Hz"
    return frames


def wrap_loop(frames, loop_frames):
    """One loop of `loop_frames` with everything that rings past its end (release, reverb)
    added onto its start, as it sounds when the loop plays again."""
    if len(frames) < loop_frames:
        frames = np.concatenate([frames, np.zeros((loop_frames - len(frames), frames.shape[1]))])
    loop = frames[:loop_frames].copy()
    tail = frames[loop_frames:]
    while len(tail):
        part = tail[:loop_frames]
        loop[:len(part)] += part
        tail = tail[loop_frames:]
    return loop


def sox(in_frames, *effects, work, name):
    """SoX effects (repeatable with -R) over float frames."""
    src = os.path.join(work, name + ".sox-in.wav")
    dst = os.path.join(work, name + ".sox-out.wav")
    write_wav(src, in_frames)
    run("sox", "-R", "-V1", src, "-e", "floating-point", "-b", "32", dst, *effects)
    frames, _ = read_wav(dst)
    return frames


def master_loop(loop, effects, work, name):
    """SoX effects over a loop with no seam: run over three copies in a row and keep the middle
    one, so that every filter and the limiter meet the loop's end as they meet its start."""
    n = len(loop)
    out = sox(np.concatenate([loop, loop, loop]), *effects, work=work, name=name)
    return out[n:2 * n]


def _shifted(values, offset):
    """values[n + offset] at every n (offset may be negative), the ends held."""
    if offset > 0:
        return np.concatenate([values[offset:], np.full(offset, values[-1])])
    if offset < 0:
        return np.concatenate([np.full(-offset, values[0]), values[:offset]])
    return values


def _window_min(values, before, after):
    """The smallest of values[n - before .. n + after] at every n, by doubling spans."""
    length = before + after + 1
    result, offset, spans, span = None, 0, values, 1
    while length:
        if length & 1:
            part = _shifted(spans, offset)
            result = part if result is None else np.minimum(result, part)
            offset += span
        length >>= 1
        if length:
            spans = np.minimum(spans, _shifted(spans, span))
            span *= 2
    return _shifted(result, -before)


def limit(frames, ceiling_db, lookahead=0.0015, hold=0.03):
    """A look-ahead peak limiter: the gain never lets a sample past the ceiling and moves in
    smooth ramps of about `hold` seconds. Its gain at a sample looks `lookahead` ahead and holds
    for `hold` after each peak; averaging it over a window no wider than that keeps every peak
    under the ceiling."""
    ceiling = db(ceiling_db)
    level = np.maximum(np.max(np.abs(frames), axis=1), 1e-12)
    need = np.minimum(1.0, ceiling / level)
    ahead, after = int(lookahead * RATE), int((lookahead + hold) * RATE)
    held = _window_min(need, after, ahead)
    # The mean of held over [n - ahead, n + after].
    total = np.concatenate([[0.0], np.cumsum(held)])
    index = np.arange(len(held))
    low = np.clip(index - ahead, 0, len(held))
    high = np.clip(index + after + 1, 0, len(held))
    gain = (total[high] - total[low]) / (high - low)
    return frames * gain[:, None]


def limit_loop(loop, ceiling_db):
    """The limiter over a loop with no seam, as master_loop does for SoX's effects."""
    n = len(loop)
    return limit(np.concatenate([loop, loop, loop]), ceiling_db)[n:2 * n]


def trim_tail(frames, floor_db=-48.0, fade_seconds=0.03):
    """Drops what rings on below `floor_db` under the sound's peak, with a short fade so that
    it ends on zero."""
    level = np.max(np.abs(frames), axis=1)
    loud = np.nonzero(level > np.max(level) * 10 ** (floor_db / 20))[0]
    end = (loud[-1] + 1) if len(loud) else 1
    end = min(len(frames), end + int(0.02 * RATE))
    out = frames[:end].copy()
    fade = min(len(out), int(fade_seconds * RATE))
    out[len(out) - fade:] *= np.linspace(1.0, 0.0, fade)[:, None]
    return out


def cut(frames, seconds, fade_seconds=0.12):
    """At most `seconds` long; a sound cut short fades out over its last `fade_seconds`."""
    n = int(seconds * RATE)
    if len(frames) <= n:
        return frames
    out = frames[:n].copy()
    fade = min(n, int(fade_seconds * RATE))
    out[n - fade:] *= (np.linspace(1.0, 0.0, fade) ** 2)[:, None]
    return out


def seam_steps(frames):
    """(the step from the last sample to the first, the largest step between neighbours), per
    channel, the larger of the channels' ratios first: the loop rule compares the two."""
    inner = np.max(np.abs(np.diff(frames, axis=0)), axis=0)
    seam = np.abs(frames[0] - frames[-1])
    return seam, inner


def fade_in(frames, seconds=0.002):
    n = min(len(frames), max(1, int(seconds * RATE)))
    out = frames.copy()
    out[:n] *= np.linspace(0.0, 1.0, n)[:, None]
    return out


# --- loudness (libebur128, the library the game's tests measure with) ---

class _Ebur128:
    MODE_I = 1 << 2 | 1 << 0  # integrated (with momentary)
    MODE_TRUE_PEAK = 1 << 5 | 1 << 4 | 1 << 0

    def __init__(self):
        name = ctypes.util.find_library("ebur128") or "libebur128.so.1"
        lib = ctypes.CDLL(name)
        lib.ebur128_init.restype = ctypes.c_void_p
        lib.ebur128_init.argtypes = [ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.ebur128_add_frames_double.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_double), ctypes.c_size_t]
        lib.ebur128_loudness_global.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_double)]
        lib.ebur128_true_peak.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.POINTER(ctypes.c_double)]
        lib.ebur128_destroy.argtypes = [ctypes.POINTER(ctypes.c_void_p)]
        self.lib = lib

    def measure(self, frames, rate=RATE):
        """(integrated loudness in LUFS, true peak in dBTP)."""
        frames = np.ascontiguousarray(frames, dtype=np.float64)
        if frames.ndim == 1:
            frames = frames[:, None]
        channels = frames.shape[1]
        # Short sounds are measured over at least one 400 ms gating block.
        if len(frames) < int(0.4 * rate):
            frames = np.concatenate([frames, np.zeros((int(0.4 * rate) - len(frames), channels))])
        state = ctypes.c_void_p(self.lib.ebur128_init(channels, rate, self.MODE_I | self.MODE_TRUE_PEAK))
        self.lib.ebur128_add_frames_double(state, frames.ctypes.data_as(ctypes.POINTER(ctypes.c_double)), len(frames))
        loudness = ctypes.c_double()
        self.lib.ebur128_loudness_global(state, ctypes.byref(loudness))
        peak = 0.0
        for channel in range(channels):
            value = ctypes.c_double()
            self.lib.ebur128_true_peak(state, channel, ctypes.byref(value))
            peak = max(peak, value.value)
        self.lib.ebur128_destroy(ctypes.byref(state))
        peak_db = 20 * np.log10(peak) if peak > 0 else -float("inf")
        return loudness.value, peak_db


_meter = None


def measure(frames, rate=RATE):
    global _meter
    if _meter is None:
        _meter = _Ebur128()
    return _meter.measure(frames, rate)


def db(value):
    return 10 ** (value / 20)


# --- encoding ---

def serial_of(name):
    """A fixed Ogg stream serial number per sound, so that every build writes the same bytes."""
    return int.from_bytes(hashlib.sha256(name.encode()).digest()[:4], "big") & 0x7FFFFFFF


def encode_ogg(frames, path, name, work, quality):
    """Ogg Vorbis from 16-bit PCM, with the sound's own fixed stream serial number."""
    pcm = os.path.join(work, name + ".pcm.wav")
    write_wav(pcm, frames, pcm16=True)
    run("oggenc", "-Q", "-q", quality, "-s", serial_of(name), "-o", path, pcm)


def decode_ogg(path, work, name):
    """The Ogg file decoded again, to check what the game will hear."""
    out = os.path.join(work, name + ".decoded.wav")
    run("oggdec", "-Q", "-o", out, path)
    frames, _ = read_wav(out)
    return frames
