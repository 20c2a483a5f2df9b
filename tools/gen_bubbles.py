#!/usr/bin/env python3
"""Pieces: five glossy gem tiles, each colour with its own symbol, plus their overlays and shards."""
import math
import os
import random
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # keep tools/ free of __pycache__
import art  # noqa: E402
from art import F32, SS  # noqa: E402
import manifest  # noqa: E402

SIZE = 128
W = SIZE * SS

# Body colour, light tint, deep shade per piece colour.
PALETTE = {
    'blue':   ('#2e8bff', '#9fd2ff', '#0d3fa8'),
    'green':  ('#35c24a', '#b4f59b', '#0e6a24'),
    'orange': ('#ff9a1a', '#ffe08a', '#b34700'),
    'purple': ('#9d55f5', '#e1c4ff', '#4a1a9e'),
    'red':    ('#ff3d5e', '#ffb3bf', '#a3102e'),
}

BODY_BOX = (5 * SS, 4 * SS, (SIZE - 5) * SS, (SIZE - 6) * SS)
BODY_R = 30 * SS


def body_mask():
    return art.rrect_mask(W, W, BODY_BOX, BODY_R)


# ---------------------------------------------------------------- symbols (hi-res, centred on cx, cy)

def sym_drop(cx, cy, s):
    def f(t):
        x = math.sin(t) * math.sin(t / 2) ** 1.15
        y = -math.cos(t)
        return (cx + x * s * 0.86, cy + y * s * 1.0 + s * 0.06)
    return art.poly_mask(W, W, art.curve(f))


def sym_leaf(cx, cy, s):
    # A pointed ellipse leaning to the right, with a short stem.
    pts = []
    n = 200
    for i in range(n):
        t = 2 * math.pi * i / n
        x = math.cos(t) * 1.0
        y = math.sin(t) * 0.62 * (1 - 0.0 * x)
        # sharpen both tips
        y *= (1 - abs(x) ** 2.2) ** 0.35
        pts.append((x, y))
    ang = -math.radians(45)
    ca, sa = math.cos(ang), math.sin(ang)
    out = [(cx + (x * ca - y * sa) * s * 1.02, cy + (x * sa + y * ca) * s * 1.02) for x, y in pts]
    leaf = art.poly_mask(W, W, out)
    stem = art.capsule_mask(W, W, (cx - s * 0.62, cy + s * 0.62), (cx - s * 0.95, cy + s * 0.95), s * 0.09)
    return art.union(leaf, stem)


def leaf_vein(cx, cy, s):
    m = art.capsule_mask(W, W, (cx - s * 0.55, cy + s * 0.55), (cx + s * 0.55, cy - s * 0.55), s * 0.05)
    for k in (-0.25, 0.1):
        px, py = cx + k * s, cy - k * s
        m = art.union(m, art.capsule_mask(W, W, (px, py), (px + s * 0.28, py + s * 0.02), s * 0.035))
        m = art.union(m, art.capsule_mask(W, W, (px, py), (px - s * 0.02, py - s * 0.28), s * 0.035))
    return m


def sym_sun(cx, cy, s):
    core = art.ellipse_mask(W, W, (cx - s * 0.5, cy - s * 0.5, cx + s * 0.5, cy + s * 0.5))
    rays = np.zeros((W, W), F32)
    for i in range(8):
        a = i * math.pi / 4
        p0 = (cx + math.cos(a) * s * 0.68, cy + math.sin(a) * s * 0.68)
        p1 = (cx + math.cos(a) * s * 0.93, cy + math.sin(a) * s * 0.93)
        rays = art.union(rays, art.capsule_mask(W, W, p0, p1, s * 0.095))
    return art.union(core, rays)


def sym_gem(cx, cy, s):
    top = cy - s * 0.62
    mid = cy - s * 0.22
    pts = [(cx - s * 0.48, top), (cx + s * 0.48, top), (cx + s * 0.95, mid), (cx, cy + s * 0.92),
           (cx - s * 0.95, mid)]
    return art.poly_mask(W, W, pts)


def gem_facets(cx, cy, s):
    top = cy - s * 0.62
    mid = cy - s * 0.22
    lines = [((cx - s * 0.95, mid), (cx + s * 0.95, mid)),
             ((cx - s * 0.48, top), (cx - s * 0.3, mid)), ((cx + s * 0.48, top), (cx + s * 0.3, mid)),
             ((cx - s * 0.3, mid), (cx, cy + s * 0.92)), ((cx + s * 0.3, mid), (cx, cy + s * 0.92)),
             ((cx - s * 0.05, top), (cx - s * 0.3, mid)), ((cx + s * 0.05, top), (cx + s * 0.3, mid))]
    m = np.zeros((W, W), F32)
    for p0, p1 in lines:
        m = art.union(m, art.capsule_mask(W, W, p0, p1, s * 0.03))
    return m


def sym_heart(cx, cy, s):
    def f(t):
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        return (cx + x / 17 * s * 1.0, cy - (y + 2.5) / 17 * s * 1.0)
    return art.poly_mask(W, W, art.curve(f))


SYMBOLS = {'blue': sym_drop, 'green': sym_leaf, 'orange': sym_sun, 'purple': sym_gem, 'red': sym_heart}


# ---------------------------------------------------------------- piece

def piece(colour):
    base_hex, tint_hex, deep_hex = PALETTE[colour]
    base, tint, deep = art.hex_rgb(base_hex), art.hex_rgb(tint_hex), art.hex_rgb(deep_hex)
    body = body_mask()
    out = art.blank(W, W)

    # soft contact shadow below the tile
    art.over(out, art.drop_shadow(body, 0, 3 * SS, 2.5 * SS, 0.35, art.darken(deep, 0.5)))

    # body: vertical gradient plus a soft inner glow from the top-left
    x0, y0, x1, y1 = BODY_BOX
    grad = art.vgrad(W, W, [(0, art.mix(base, tint, 0.45)), (0.45, base), (1, art.mix(base, deep, 0.55))], y0, y1)
    r = art.radial(W, W, W * 0.38, W * 0.3, W * 0.75)
    grad = grad * (1 - 0.18 * (1 - r[..., None])) + tint * 0.18 * (1 - r[..., None])
    lay = art.colored(grad, body)
    shade = art.bevel_shade(body, 11 * SS)
    art.apply_shade(lay, shade, 0.55, 0.55)
    art.over(out, lay)

    # thin deep rim for definition on any background
    dist = art.sdf(body)
    rim = np.clip(1.2 * SS - np.abs(dist - 0.8 * SS), 0, SS) / SS * body
    art.over(out, art.colored(art.darken(deep, 0.15), rim * 0.55))

    # inner bright ring just inside the bevel
    ring = np.clip(1 - np.abs(dist - 9 * SS) / (1.2 * SS), 0, 1) * art.smoothstep(W * 0.2, W * 0.9, W - np.mgrid[0:W, 0:W][0])
    art.over(out, art.colored(art.lighten(tint, 0.4), ring * 0.25))

    # gloss cap on the upper part
    gloss = art.intersect(art.ellipse_mask(W, W, (x0 + 10 * SS, y0 + 3 * SS, x1 - 10 * SS, y0 + 58 * SS)),
                          art.grow(body, -5 * SS))
    gfade = art.vgrad(W, W, [(0, (1, 1, 1)), (1, (0, 0, 0))], y0, y0 + 58 * SS)[..., 0]
    art.over(out, art.colored(np.ones(3, F32), gloss * (0.12 + 0.38 * gfade)))

    # symbol: near-white, raised, with a deep outline and a cast shadow
    cx, cy, s = W / 2, W / 2 + 3 * SS, 33 * SS
    sym = SYMBOLS[colour](cx, cy, s)
    art.over(out, art.drop_shadow(sym, 0, 3 * SS, 1.5 * SS, 0.45, art.darken(deep, 0.35)))
    art.over(out, art.outline_layer(sym, 3 * SS, art.darken(deep, 0.1), 0.95))
    sy0 = cy - s
    sgrad = art.vgrad(W, W, [(0, (1, 1, 1)), (0.6, art.lighten(tint, 0.75)), (1, art.lighten(tint, 0.25))],
                      sy0, cy + s)
    slay = art.colored(sgrad, sym)
    art.apply_shade(slay, art.bevel_shade(sym, 5 * SS), 0.5, 0.35)
    art.over(out, slay)
    if colour == 'green':
        art.over(out, art.colored(art.mix(base, deep, 0.2), leaf_vein(cx, cy, s) * sym * 0.7))
    if colour == 'purple':
        art.over(out, art.colored(art.mix(tint, base, 0.55), gem_facets(cx, cy, s) * sym * 0.75))

    # twinkle
    tw = art.sparkle_mask(W, W, x0 + 24 * SS, y0 + 22 * SS, 9 * SS)
    art.over(out, art.colored(np.ones(3, F32), tw * 0.9))
    return out


def white_overlay():
    """The tile's silhouette in white with a faint inner falloff, for blink flashes."""
    body = body_mask()
    d = art.sdf(body)
    a = body * (0.85 + 0.15 * art.smoothstep(0, 14 * SS, d))
    return art.colored(np.ones(3, F32), a)


def replace_overlay():
    """A bright swirl of light over the tile, shown while a piece changes colour."""
    body = body_mask()
    out = art.blank(W, W)
    yy, xx = np.mgrid[0:W, 0:W].astype(F32)
    ang = np.arctan2(yy - W / 2, xx - W / 2)
    rad = np.hypot(xx - W / 2, yy - W / 2) / (W / 2)
    swirl = 0.5 + 0.5 * np.cos(3 * ang + rad * 7.0)
    a = body * (0.25 + 0.45 * swirl * art.smoothstep(0.1, 0.9, rad)) + body * 0.35 * (1 - rad).clip(0, 1)
    art.over(out, art.colored(np.ones(3, F32), np.clip(a, 0, 0.9)))
    for (px, py, r) in ((0.3, 0.28, 13), (0.72, 0.4, 9), (0.42, 0.74, 10), (0.78, 0.78, 7)):
        art.over(out, art.colored(np.ones(3, F32), art.sparkle_mask(W, W, px * W, py * W, r * SS)))
    return out


def hint_ring():
    """A glowing golden outline along the tile's edge."""
    body = body_mask()
    d = art.sdf(body)
    core = np.clip(1 - np.abs(d - 2.5 * SS) / (2.2 * SS), 0, 1)
    glow = np.exp(-((d - 2.5 * SS) / (5 * SS)) ** 2)
    col = art.vgrad(W, W, [(0, art.hex_rgb('#fff3a0')), (1, art.hex_rgb('#ffb300'))])
    out = art.colored(col, np.clip(glow * 0.95, 0, 1))
    art.over(out, art.colored(art.hex_rgb('#fffbe6'), core))
    return out


def blocker_overlay():
    """A dimmed tile with a small padlock: this piece cannot be tapped now."""
    body = body_mask()
    out = art.colored(art.hex_rgb('#1b1630'), body * 0.55)
    cx, cy = W / 2, W / 2 + 6 * SS
    shackle = art.subtract(art.rrect_mask(W, W, (cx - 15 * SS, cy - 30 * SS, cx + 15 * SS, cy + 4 * SS), 15 * SS),
                           art.rrect_mask(W, W, (cx - 9 * SS, cy - 24 * SS, cx + 9 * SS, cy + 4 * SS), 9 * SS))
    lock_body = art.rrect_mask(W, W, (cx - 22 * SS, cy - 10 * SS, cx + 22 * SS, cy + 24 * SS), 7 * SS)
    hole = art.union(art.ellipse_mask(W, W, (cx - 5 * SS, cy - 1 * SS, cx + 5 * SS, cy + 9 * SS)),
                     art.rrect_mask(W, W, (cx - 2.5 * SS, cy + 4 * SS, cx + 2.5 * SS, cy + 15 * SS), 2 * SS))
    lock = art.subtract(art.union(shackle, lock_body), hole)
    art.over(out, art.drop_shadow(lock, 0, 2 * SS, 1.5 * SS, 0.5))
    lay = art.colored(art.vgrad(W, W, [(0, (1, 1, 1)), (1, art.hex_rgb('#c9c4dc'))], cy - 30 * SS, cy + 24 * SS), lock)
    art.over(out, lay)
    return out


def explode_flash():
    """A white star-burst ring used at the moment a piece bursts (tinted by the clip)."""
    out = art.blank(W, W)
    yy, xx = np.mgrid[0:W, 0:W].astype(F32)
    rad = np.hypot(xx - W / 2, yy - W / 2) / (W / 2)
    ang = np.arctan2(yy - W / 2, xx - W / 2)
    rays = (0.5 + 0.5 * np.cos(ang * 10)) ** 6
    ring = np.exp(-((rad - 0.62) / 0.13) ** 2)
    a = np.clip(ring * 0.9 + rays * np.clip(1 - rad, 0, 1) * 0.7 + np.exp(-(rad / 0.3) ** 2) * 0.8, 0, 1)
    art.over(out, art.colored(np.ones(3, F32), a * art.smoothstep(1.0, 0.85, rad)))
    return out


def flag(letter_colour):
    """Tiny debug state marker: a coloured dot with a white ring."""
    w = 24 * SS
    m = art.ellipse_mask(w, w, (2 * SS, 2 * SS, w - 2 * SS, w - 2 * SS))
    out = art.colored(np.ones(3, F32), m)
    art.over(out, art.colored(art.hex_rgb(letter_colour), art.grow(m, -2.5 * SS)))
    return out


# ---------------------------------------------------------------- shards

SHARD = 40


def shard_shapes(seed):
    rnd = random.Random(seed)
    w = SHARD * SS
    shapes = []
    for k in range(4):
        n = 3 if k % 2 == 0 else 4
        pts = []
        base = rnd.uniform(0, 2 * math.pi)
        for i in range(n):
            a = base + 2 * math.pi * i / n + rnd.uniform(-0.35, 0.35)
            r = w * rnd.uniform(0.34, 0.46)
            pts.append((w / 2 + r * math.cos(a), w / 2 + r * math.sin(a)))
        shapes.append(pts)
    return shapes


def shard(colour, pts):
    base_hex, tint_hex, deep_hex = PALETTE[colour]
    base, tint, deep = art.hex_rgb(base_hex), art.hex_rgb(tint_hex), art.hex_rgb(deep_hex)
    w = SHARD * SS
    m = art.poly_mask(w, w, pts)
    m = art.grow(art.blur(m, 2 * SS), 0)  # round the corners a little
    out = art.blank(w, w)
    grad = art.vgrad(w, w, [(0, art.mix(base, tint, 0.5)), (1, art.mix(base, deep, 0.4))])
    lay = art.colored(grad, m)
    art.apply_shade(lay, art.bevel_shade(m, 4 * SS), 0.7, 0.6)
    art.over(out, lay)
    d = art.sdf(m)
    art.over(out, art.colored(art.darken(deep, 0.1), np.clip(1 - np.abs(d - 0.6 * SS) / SS, 0, 1) * 0.6))
    cx = np.mean([p[0] for p in pts]) - 4 * SS
    cy = np.mean([p[1] for p in pts]) - 4 * SS
    art.over(out, art.colored(np.ones(3, F32), art.sparkle_mask(w, w, cx, cy, 5 * SS) * m * 0.85))
    return out


def main(root):
    out_dir = os.path.join(root, manifest.BUBBLE_DIR)
    os.makedirs(out_dir, exist_ok=True)
    for c in manifest.COLOURS:
        art.save(piece(c), os.path.join(out_dir, f'bubble_{c}.png'))
        for i, pts in enumerate(shard_shapes(manifest.COLOURS.index(c) * 17 + 3)):
            art.save(shard(c, pts), os.path.join(out_dir, f'frag_{c}_{i}.png'))
    art.save(white_overlay(), os.path.join(out_dir, 'bubble_white.png'))
    art.save(replace_overlay(), os.path.join(out_dir, 'bubble_replace.png'))
    art.save(hint_ring(), os.path.join(out_dir, 'bubble_hint.png'))
    art.save(blocker_overlay(), os.path.join(out_dir, 'bubble_blocker.png'))
    art.save(explode_flash(), os.path.join(out_dir, 'bubble_explode.png'))
    for name, col in manifest.FLAGS.items():
        art.save(flag(col), os.path.join(out_dir, f'flag_{name}.png'))
    print(f'pieces: {len(os.listdir(out_dir))} files in {out_dir}')


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'assets'))
