#!/usr/bin/env python3
"""Writes the game's pictures into content/textures/ by simple drawing (no third-party art):
the house adverts (a sky, a horizon, a silhouette and a title in a blocky pixel font), the
weapon store's weapon pictures (a side view on the store's dark panel) and the settings
panel's on and off faces of the music and sound buttons. Deterministic: the same
script writes the same bytes. Run from anywhere: scripts/make-pictures.py

An advert is 480 x 270 RGB (16:9, its frame), drawn scaled up by the window. A button face
is drawn under the button's colour, which tints it: "on" is plain white (the button's own
colour), "off" a dark face crossed by a lighter slash."""
import os
import struct
import zlib

W, H = 480, 270
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures")

# 5 x 7 capitals, one string of five bits per row.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01111", "10000", "10000", "10111", "10001", "10001", "01111"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    " ": ["00000"] * 7,
}


class Picture:
    def __init__(self, w=W, h=H):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0)] * w for _ in range(h)]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            row = self.px[y]
            for x in range(max(0, x0), min(self.w, x1)):
                row[x] = c

    def gradient(self, y0, y1, top, bottom):
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
            self.rect(0, y, self.w, y + 1, c)

    def text(self, s, y, scale, c, shadow=(0, 0, 0)):
        width = len(s) * 6 * scale - scale
        x = (W - width) // 2
        for dx, dy, colour in ((scale // 2 or 1, scale // 2 or 1, shadow), (0, 0, c)):
            for i, ch in enumerate(s):
                for r, bits in enumerate(GLYPHS[ch]):
                    for k, b in enumerate(bits):
                        if b == "1":
                            gx = x + i * 6 * scale + k * scale + dx
                            gy = y + r * scale + dy
                            self.rect(gx, gy, gx + scale, gy + scale, colour)

    def write(self, name):
        raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in self.px)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        path = os.path.join(OUT, name)
        with open(path, "wb") as f:
            f.write(png)
        print(f"wrote {os.path.relpath(path)} ({len(png)} bytes)")


def play_now(p):
    # The call to action: a green band with its caption.
    p.rect(165, 214, 315, 250, (46, 158, 77))
    p.text("PLAY NOW", 222, 3, (255, 255, 255), (20, 70, 35))


def tank_strike():
    p = Picture()
    p.gradient(0, 170, (235, 120, 50), (250, 200, 110))  # dusk
    p.rect(0, 170, W, H, (70, 58, 40))                      # desert floor
    p.rect(0, 168, W, 172, (40, 32, 22))
    # The tank: tracks, hull, turret and barrel.
    dark = (35, 38, 30)
    p.rect(140, 150, 340, 172, dark)
    for x in range(148, 336, 22):
        p.rect(x, 154, x + 14, 168, (70, 72, 60))
    p.rect(155, 128, 325, 150, (60, 66, 48))
    p.rect(200, 108, 280, 128, (55, 60, 44))
    p.rect(280, 114, 395, 121, dark)
    p.text("TANK STRIKE", 30, 5, (255, 236, 170))
    play_now(p)
    p.write("house_ad_tank_strike.png")


def sniper_ridge():
    p = Picture()
    p.gradient(0, 180, (40, 70, 120), (140, 175, 210))  # morning sky
    # Ridges, far to near.
    for i, (h, c) in enumerate(((150, (80, 100, 120)), (175, (55, 75, 70)), (200, (35, 50, 40)))):
        for x in range(W):
            top = h - int(24 * abs(((x + i * 97) % 160) - 80) / 80)
            p.rect(x, top, x + 1, H, c)
    # The scope's reticle over the near ridge.
    cx, cy, r = 350, 130, 42
    ring = (15, 15, 15)
    for y in range(cy - r - 3, cy + r + 4):
        for x in range(cx - r - 3, cx + r + 4):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if r - 3 <= d <= r:
                p.rect(x, y, x + 1, y + 1, ring)
    p.rect(cx - r, cy - 1, cx + r, cy + 1, ring)
    p.rect(cx - 1, cy - r, cx + 1, cy + r, ring)
    p.rect(cx - 3, cy - 3, cx + 3, cy + 3, (220, 40, 40))
    p.text("SNIPER RIDGE", 30, 5, (255, 255, 255))
    play_now(p)
    p.write("house_ad_sniper_ridge.png")


def weapon(name, colour, parts):
    # A side view on the display's dark panel: rectangles in the weapon's colour, their lower
    # edges a shade darker.
    p = Picture(380, 190)
    p.rect(0, 0, 380, 190, (26, 28, 36))
    shade = tuple(int(c * 0.7) for c in colour)
    for x0, y0, x1, y1 in parts:
        p.rect(x0, y0, x1, y1, colour)
        p.rect(x0, y1 - 3, x1, y1, shade)
    p.write(name)


def weapons():
    weapon("weapon_pistol_m1911.png", (150, 150, 165), [
        (120, 70, 270, 95),    # slide
        (250, 95, 270, 100),   # muzzle lip
        (130, 95, 175, 150),   # grip
        (175, 95, 210, 100), (205, 95, 210, 118), (175, 114, 210, 118),  # trigger guard
    ])
    weapon("weapon_rifle_mp5.png", (95, 130, 180), [
        (110, 75, 270, 100),   # receiver
        (270, 82, 320, 92),    # barrel
        (40, 80, 110, 92), (40, 80, 52, 120),  # folding stock
        (200, 100, 222, 150),  # magazine
        (150, 100, 172, 135),  # grip
        (120, 66, 250, 75),    # sight rail
    ])
    weapon("weapon_rifle_m4.png", (110, 160, 95), [
        (120, 78, 270, 102),   # receiver
        (270, 86, 345, 94),    # barrel
        (230, 76, 300, 104),   # hand guard
        (40, 80, 120, 100), (40, 80, 60, 122),  # stock
        (190, 102, 214, 150),  # magazine
        (150, 102, 170, 138),  # grip
        (140, 64, 200, 78),    # carry handle
    ])
    weapon("weapon_rifle_ak47.png", (185, 135, 80), [
        (120, 80, 270, 102),   # receiver
        (270, 86, 350, 93),    # barrel
        (240, 76, 300, 88),    # gas tube
        (30, 84, 120, 104), (30, 96, 70, 118),  # stock
        (200, 102, 222, 130), (210, 126, 232, 152),  # curved magazine
        (150, 102, 168, 136),  # grip
    ])
    weapon("weapon_shotgun.png", (175, 95, 95), [
        (130, 80, 230, 102),   # receiver
        (230, 80, 360, 90),    # barrel
        (230, 92, 330, 100),   # tube magazine
        (250, 98, 310, 110),   # pump
        (30, 84, 130, 104), (30, 96, 80, 120),  # stock
        (150, 102, 168, 132),  # grip
    ])


def toggle_faces():
    on = Picture(120, 44)
    on.rect(0, 0, 120, 44, (255, 255, 255))
    off = Picture(120, 44)
    off.rect(0, 0, 120, 44, (90, 90, 90))
    for x in range(120):  # the slash, from the lower left to the upper right
        y = 44 - 1 - x * 44 // 120
        off.rect(x, y - 3, x + 1, y + 3, (170, 170, 170))
    for kind in ("music", "sound"):
        on.write(f"{kind}_on.png")
        off.write(f"{kind}_off.png")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    tank_strike()
    sniper_ridge()
    weapons()
    toggle_faces()
