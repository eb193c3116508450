"""PNG writing and colour helpers shared by the image generators (standard library only)."""

import struct
import zlib


def png_bytes(width, height, rows):
    """An 8-bit RGBA PNG. rows: top to bottom, each either width * 4 bytes of RGBA or a sequence
    of (r, g, b, a) tuples in 0..255."""
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        if isinstance(row, (bytes, bytearray)):
            raw += row
        else:
            for r, g, b, a in row:
                raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def clamp(v):
    """A channel value rounded into 0..255."""
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    """The colour a part t of the way from a to b, each channel rounded into 0..255."""
    return tuple(clamp(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))
