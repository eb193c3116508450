# The picture every building of the street shares: 256 x 256 pixels of painted facade parts
# (windows with their surrounds and recesses, doors, shop windows with lit interiors, an office's
# glass band, balcony fronts, roof tiles, stone, a fan grille) and a white patch under the
# vertex-coloured parts. Not a model itself (build.py skips scripts whose names start with "_").
#
# A cell's colours are its own (glass, curtains, doors), except the tinted cells (tiles, stone,
# shutters), painted near white so that the part's vertex colour gives their hue. Cells are in
# pixels, (x, y, width, height) with y = 0 the bottom row, as Blender's texture coordinates run.
import math
import random

SIZE = 256

WINDOWS = [(32 * i, 216, 32, 40) for i in range(8)]
DOORS = [(0, 160, 32, 56), (32, 160, 32, 56), (64, 160, 32, 56)]
ENTRANCE = (96, 160, 64, 56)
LOBBY = (160, 160, 64, 56)
WHITE = (224, 160, 32, 56)
SHOPS = [(0, 112, 128, 48), (128, 112, 128, 48), (0, 64, 128, 48)]
OFFICE = (128, 64, 128, 48)
BALCONIES = [(0, 32, 64, 32), (64, 32, 64, 32)]
TILES = (128, 0, 128, 64)
STONE = (0, 0, 64, 32)
GRILLE = (64, 0, 32, 32)
SHUTTER = (96, 0, 16, 32)

CREAM = (0.96, 0.94, 0.88)
CREAM_SHADE = (0.80, 0.77, 0.72)
RECESS = (0.36, 0.34, 0.40)
GLASS_TOP = (0.70, 0.83, 0.93)
GLASS_LOW = (0.32, 0.45, 0.62)
WARM = (1.0, 0.86, 0.56)
WARM_DEEP = (0.92, 0.62, 0.36)


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


class Canvas:
    """RGB pixels in 0..1, rows from the bottom; drawing clips to the picture."""

    def __init__(self, size):
        self.size = size
        self.rows = [[(1.0, 1.0, 1.0)] * size for _ in range(size)]

    def put(self, x, y, colour, alpha=1.0):
        if 0 <= x < self.size and 0 <= y < self.size:
            if alpha >= 1.0:
                self.rows[y][x] = colour
            else:
                self.rows[y][x] = lerp(self.rows[y][x], colour, alpha)

    def rect(self, x, y, w, h, colour, alpha=1.0):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.put(i, j, colour, alpha)

    def gradient(self, x, y, w, h, low, top):
        for j in range(h):
            colour = lerp(low, top, j / max(1, h - 1))
            for i in range(w):
                self.put(x + i, y + j, colour)

    def frame(self, x, y, w, h, colour, width=1):
        self.rect(x, y, w, width, colour)
        self.rect(x, y + h - width, w, width, colour)
        self.rect(x, y, width, h, colour)
        self.rect(x + w - width, y, width, h, colour)

    def bevel(self, x, y, w, h, light, dark):
        """A raised panel's edges: light along the top and left, dark along the bottom and right."""
        self.rect(x, y + h - 1, w, 1, light)
        self.rect(x, y, 1, h, light)
        self.rect(x, y, w, 1, dark)
        self.rect(x + w - 1, y, 1, h, dark)

    def streak(self, x, y, w, h, offset, width, alpha):
        """A diagonal sheen across a pane (the sky caught in the glass)."""
        for j in range(h):
            for i in range(w):
                if 0 <= (i + j - offset) % (w + h) < width:
                    self.put(x + i, y + j, (1.0, 1.0, 1.0), alpha)

    def pixels(self):
        flat = []
        for row in self.rows:
            for r, g, b in row:
                flat.extend((r, g, b, 1.0))
        return flat


def glass(c, x, y, w, h, seed):
    c.gradient(x, y, w, h, GLASS_LOW, GLASS_TOP)
    c.streak(x, y, w, h, 3 + seed % 5, 3, 0.35)
    c.streak(x, y, w, h, 9 + seed % 5, 1, 0.25)


def window(c, cell, kind):
    x, y, w, h = cell
    # The surround, its outline, the recess inside it (shadowed under the lintel and along one
    # side), then the frame of the sash and the panes.
    c.rect(x, y, w, h, CREAM)
    c.frame(x, y, w, h, CREAM_SHADE)
    ix, iy, iw, ih = x + 3, y + 4, w - 6, h - 7
    c.rect(ix, iy, iw, ih, RECESS)
    c.rect(ix, iy + ih - 3, iw, 3, lerp(RECESS, (0.1, 0.1, 0.16), 0.5))
    sx, sy, sw, sh = ix + 2, iy, iw - 3, ih - 3
    c.rect(sx, sy, sw, sh, CREAM)
    gx, gy, gw, gh = sx + 2, sy + 2, sw - 4, sh - 4
    if kind == "lit":
        c.gradient(gx, gy, gw, gh, WARM_DEEP, WARM)
        c.rect(gx + gw // 2 - 2, gy + gh - 6, 4, 3, (1.0, 0.97, 0.85))
        c.streak(gx, gy, gw, gh, 4, 2, 0.2)
    else:
        glass(c, gx, gy, gw, gh, len(kind))
    if kind in ("curtains", "curtains_green"):
        cloth = (0.94, 0.58, 0.58) if kind == "curtains" else (0.66, 0.82, 0.52)
        for side in (0, 1):
            cx = gx if side == 0 else gx + gw - 6
            c.rect(cx, gy, 6, gh, cloth)
            for k in range(1, 6, 2):
                c.rect(cx + k, gy, 1, gh, lerp(cloth, (0.3, 0.2, 0.2), 0.25))
        c.rect(gx, gy + gh - 2, gw, 2, lerp(cloth, (0.3, 0.2, 0.2), 0.2))
    elif kind in ("blinds", "blinds_lit"):
        drop = gh // 2 if kind == "blinds" else gh // 3
        if kind == "blinds_lit":
            c.gradient(gx, gy, gw, gh - drop, WARM_DEEP, WARM)
        for j in range(drop):
            shade = 0.97 if j % 3 else 0.80
            c.rect(gx, gy + gh - 1 - j, gw, 1, (shade, shade * 0.97, shade * 0.9))
    elif kind == "plant":
        for px, py, r, tone in ((5, 3, 4, 0.0), (10, 5, 5, 0.2), (16, 3, 4, 0.1)):
            for j in range(-r, r + 1):
                for i in range(-r, r + 1):
                    if i * i + j * j <= r * r:
                        c.put(gx + px + i, gy + py + j, lerp((0.30, 0.58, 0.30), (0.55, 0.80, 0.40), tone + 0.3 * (j > 0)))
        c.rect(gx + 3, gy, 16, 3, (0.78, 0.46, 0.32))
    # The glazing bars: one upright, a transom over the lower panes.
    c.rect(gx + gw // 2 - 1, gy, 2, gh, CREAM)
    if kind in ("plain_cross", "lit", "plant"):
        c.rect(gx, gy + gh * 2 // 3, gw, 2, CREAM)
    # The sill's shadow on the wall under the window, and the outline's foot.
    c.rect(x + 1, y, w - 2, 2, CREAM_SHADE)


def door(c, cell, colour):
    x, y, w, h = cell
    c.rect(x, y, w, h, CREAM)
    c.frame(x, y, w, h, CREAM_SHADE)
    dx, dy, dw, dh = x + 3, y, w - 6, h - 4
    c.rect(dx, dy, dw, dh, lerp(colour, (0, 0, 0), 0.35))
    lx, ly, lw, lh = dx + 1, dy, dw - 2, dh - 2
    c.rect(lx, ly, lw, lh, colour)
    light, dark = lerp(colour, (1, 1, 1), 0.35), lerp(colour, (0, 0, 0), 0.35)
    # Two raised panels below, a glazed panel above, a brass handle.
    for k in range(2):
        c.rect(lx + 3, ly + 4 + k * 13, lw - 6, 10, lerp(colour, (1, 1, 1), 0.08))
        c.bevel(lx + 3, ly + 4 + k * 13, lw - 6, 10, light, dark)
    glass(c, lx + 3, ly + 32, lw - 6, 15, 2)
    c.rect(lx + lw // 2, ly + 32, 1, 15, colour)
    c.bevel(lx + 3, ly + 32, lw - 6, 15, dark, light)
    c.rect(lx + lw - 5, ly + 25, 2, 3, (0.96, 0.80, 0.36))
    c.rect(lx, ly, lw, 2, dark)


def entrance(c, cell):
    x, y, w, h = cell
    frame = (0.28, 0.32, 0.42)
    c.rect(x, y, w, h, frame)
    c.gradient(x + 3, y + 2, w - 6, h - 6, lerp(WARM_DEEP, GLASS_LOW, 0.5), lerp(WARM, GLASS_TOP, 0.6))
    c.streak(x + 3, y + 2, w - 6, h - 6, 8, 5, 0.25)
    c.streak(x + 3, y + 2, w - 6, h - 6, 30, 3, 0.2)
    for bx in (x + w // 4, x + w // 2 - 1, x + 3 * w // 4):
        c.rect(bx, y + 2, 2 if bx == x + w // 2 - 1 else 1, h - 6, frame)
    c.rect(x + 3, y + h - 16, w - 6, 2, frame)
    for hx in (x + w // 2 - 5, x + w // 2 + 3):
        c.rect(hx, y + 14, 2, 12, (0.82, 0.84, 0.88))


def lobby(c, cell):
    x, y, w, h = cell
    frame = (0.30, 0.34, 0.44)
    c.rect(x, y, w, h, frame)
    c.gradient(x + 2, y + 2, w - 4, h - 4, WARM_DEEP, lerp(WARM, (1, 1, 1), 0.3))
    # Ceiling lamps inside, a reception desk, then the glass's own sheen and bars.
    for k in range(4):
        c.rect(x + 6 + k * 15, y + h - 8, 6, 2, (1.0, 0.98, 0.9))
    c.rect(x + 16, y + 2, 32, 10, (0.56, 0.36, 0.26))
    c.rect(x + 16, y + 11, 32, 2, (0.80, 0.62, 0.44))
    c.gradient(x + 2, y + h - 20, w - 4, 18, WARM, GLASS_TOP)
    c.streak(x + 2, y + 2, w - 4, h - 4, 6, 6, 0.22)
    for bx in range(x, x + w, 16):
        c.rect(bx, y, 2, h, frame)
    c.rect(x, y + h - 20, w, 2, frame)


def shop_window(c, cell, kind, seed):
    x, y, w, h = cell
    rng = random.Random(seed)
    c.gradient(x, y, w, h, WARM_DEEP, lerp(WARM, (1, 1, 1), 0.35))
    goods = [(0.92, 0.36, 0.32), (0.98, 0.80, 0.30), (0.40, 0.66, 0.84), (0.52, 0.76, 0.46), (0.86, 0.56, 0.80)]
    if kind == "cafe":
        # A counter with cups, hanging lamps, a menu board on the back wall.
        c.rect(x + 14, y + h - 20, 26, 12, (0.26, 0.30, 0.28))
        for k in range(3):
            c.rect(x + 17, y + h - 12 - k * 3, 18, 1, (0.92, 0.92, 0.86))
        c.rect(x + 48, y + 2, 70, 14, (0.54, 0.34, 0.24))
        c.rect(x + 48, y + 15, 70, 2, (0.78, 0.58, 0.40))
        for k in range(5):
            c.rect(x + 54 + k * 13, y + 17, 4, 4, (0.97, 0.96, 0.92))
        for k in range(4):
            lx = x + 20 + k * 28
            c.rect(lx, y + h - 6, 1, 6, (0.25, 0.25, 0.3))
            c.rect(lx - 3, y + h - 10, 7, 4, (0.30, 0.46, 0.42))
            c.rect(lx - 2, y + h - 11, 5, 1, (1.0, 0.97, 0.80))
        for k in range(3):
            c.rect(x + 6 + k * 12, y + 2, 2, 10, (0.40, 0.26, 0.20))
            c.rect(x + 3 + k * 12, y + 11, 8, 2, (0.84, 0.40, 0.30))
    elif kind == "bakery":
        # Shelves of loaves and cakes, a glass counter in front.
        for row in range(3):
            sy = y + 18 + row * 9
            c.rect(x + 4, sy, w - 8, 2, (0.62, 0.42, 0.30))
            i = x + 6
            while i < x + w - 10:
                size = rng.choice((5, 6, 7))
                tone = rng.choice(((0.86, 0.58, 0.30), (0.76, 0.46, 0.24), (0.94, 0.74, 0.46), (0.96, 0.66, 0.70)))
                c.rect(i, sy + 2, size, 4, tone)
                c.rect(i, sy + 5, size, 1, lerp(tone, (1, 1, 1), 0.3))
                i += size + rng.choice((1, 2, 3))
        c.rect(x + 4, y, w - 8, 14, lerp(GLASS_TOP, WARM, 0.5))
        c.rect(x + 4, y + 13, w - 8, 2, (0.92, 0.92, 0.90))
        for k in range(8):
            c.rect(x + 10 + k * 14, y + 4, 8, 4, rng.choice(goods))
    else:
        # Flowers: buckets of blooms in rows, green leaves, a hanging basket.
        for row in range(3):
            base = y + 2 + row * 12
            for k in range(9):
                cx = x + 7 + k * 13 + (row % 2) * 6
                c.rect(cx - 3, base, 7, 5, (0.52, 0.56, 0.62))
                for j in range(-3, 4):
                    for i in range(-4, 5):
                        if i * i + j * j * 2 <= 16:
                            c.put(cx + i, base + 8 + j, (0.36, 0.64, 0.34))
                bloom = rng.choice(goods)
                c.rect(cx - 2, base + 9, 2, 2, bloom)
                c.rect(cx + 1, base + 10, 2, 2, bloom)
    # The glass over it all: the sky in its upper part, a sheen, the glazing bars.
    for j in range(h // 3):
        c.rect(x, y + h - 1 - j, w, 1, GLASS_TOP, 0.45 * (1 - j / (h / 3)))
    c.streak(x, y, w, h, 20, 8, 0.18)
    c.streak(x, y, w, h, 60, 3, 0.16)
    c.rect(x, y, w, 2, (0.28, 0.26, 0.30))
    for bx in (x, x + w // 2 - 1, x + w - 2):
        c.rect(bx, y, 2, h, CREAM)
    c.rect(x, y + h - 2, w, 2, CREAM)


def office(c, cell):
    x, y, w, h = cell
    frame = (0.62, 0.66, 0.76)
    bays = 5
    bay = w // bays
    for k in range(bays):
        bx = x + k * bay
        c.gradient(bx, y, bay, h, GLASS_LOW, GLASS_TOP)
        if k in (1, 4):
            # A lit office behind the glass, paler than a shop's light.
            c.gradient(bx, y + 4, bay, h - 16, lerp(WARM_DEEP, CREAM, 0.45), lerp(WARM, CREAM, 0.45))
            c.rect(bx + 4, y + h - 14, bay - 8, 1, (1.0, 0.98, 0.9))
        if k == 2:
            for j in range(0, h // 2, 3):
                c.rect(bx, y + h - 1 - j, bay, 1, (0.90, 0.90, 0.88))
        c.rect(bx, y, 2, h, frame)
    c.streak(x, y, w, h, 10, 10, 0.22)
    c.streak(x, y, w, h, 70, 4, 0.18)
    c.rect(x + w - 2, y, 2, h, frame)
    c.rect(x, y, w, 3, frame)
    c.rect(x, y + h - 3, w, 3, frame)


def balcony(c, cell, kind):
    x, y, w, h = cell
    if kind == "glass":
        c.gradient(x, y, w, h, (0.62, 0.74, 0.82), (0.84, 0.90, 0.94))
        c.streak(x, y, w, h, 10, 6, 0.3)
        for bx in (x, x + w // 2 - 1, x + w - 2):
            c.rect(bx, y, 2, h, (0.88, 0.88, 0.90))
    else:
        c.rect(x, y, w, h, (0.50, 0.46, 0.50))
        for bx in range(x + 1, x + w, 5):
            c.rect(bx, y, 2, h, CREAM)
            c.rect(bx + 1, y, 1, h, CREAM_SHADE)
        c.rect(x, y, w, 3, CREAM)
    c.rect(x, y + h - 4, w, 4, CREAM)
    c.rect(x, y + h - 4, w, 1, CREAM_SHADE)


def tiles(c, cell):
    x, y, w, h = cell
    for j in range(h):
        row, within = divmod(j, 8)
        for i in range(w):
            tone = 0.78 + 0.2 * (within / 7)
            if within == 0:
                tone = 0.55
            elif (i + (row % 2) * 6) % 12 == 0:
                tone = 0.68
            c.put(x + i, y + j, (tone, tone, tone))


def stone(c, cell):
    x, y, w, h = cell
    for j in range(h):
        course, within = divmod(j, 11)
        for i in range(w):
            tone = 0.93 - 0.04 * ((i * 7 + course * 13) % 5) / 4
            if within == 0 or (i + course * 8) % 16 == 0:
                tone = 0.72
            c.put(x + i, y + j, (tone, tone, tone))


def grille(c, cell):
    x, y, w, h = cell
    c.rect(x, y, w, h, (0.86, 0.87, 0.90))
    r = w // 2 - 3
    for j in range(-r, r + 1):
        for i in range(-r, r + 1):
            d = math.hypot(i, j)
            if d <= r:
                ring = int(d) % 3 == 0
                c.put(x + w // 2 + i, y + h // 2 + j, (0.30, 0.33, 0.40) if not ring else (0.72, 0.74, 0.78))


def shutter(c, cell):
    x, y, w, h = cell
    c.rect(x, y, w, h, (0.95, 0.95, 0.95))
    for j in range(3, h - 3, 3):
        c.rect(x + 2, y + j, w - 4, 1, (0.66, 0.66, 0.66))
    c.frame(x, y, w, h, (0.78, 0.78, 0.78))


KINDS = ["curtains", "blinds", "plain", "lit", "curtains_green", "plant", "plain_cross", "blinds_lit"]


def paint():
    """The atlas's pixels, RGBA rows from the bottom, as Blender's image takes them."""
    c = Canvas(SIZE)
    for cell, kind in zip(WINDOWS, KINDS):
        window(c, cell, kind)
    for cell, colour in zip(DOORS, ((0.58, 0.30, 0.24), (0.24, 0.52, 0.52), (0.24, 0.32, 0.54))):
        door(c, cell, colour)
    entrance(c, ENTRANCE)
    lobby(c, LOBBY)
    for i, (cell, kind) in enumerate(zip(SHOPS, ("cafe", "bakery", "flowers"))):
        shop_window(c, cell, kind, 24 + i)
    office(c, OFFICE)
    balcony(c, BALCONIES[0], "glass")
    balcony(c, BALCONIES[1], "bars")
    tiles(c, TILES)
    stone(c, STONE)
    grille(c, GRILLE)
    shutter(c, SHUTTER)
    return c.pixels()


def image():
    """The atlas as a picture packed into the model (stored as PNG)."""
    import bpy

    picture = bpy.data.images.new("facades", width=SIZE, height=SIZE, alpha=False)
    picture.pixels = paint()
    picture.file_format = "PNG"
    picture.pack()
    return picture
