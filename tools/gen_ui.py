#!/usr/bin/env python3
"""Interface sprites: buttons, panels, bars, icons, toggles, the hand, effects and the backgrounds.

Writes assets/Sprites/UI/*.png, assets/Sprites/UI/ui_sprites.json (size, 9-slice borders and
hot spots of every sprite, so layouts need not guess) and a <name>.sprite.json sidecar with the
borders of each sliced sprite, which the game's sprite loader reads.
"""
import json
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # keep tools/ free of __pycache__
import art  # noqa: E402
from art import F32, SS, hex_rgb as H  # noqa: E402
import manifest  # noqa: E402

WHITE = np.ones(3, F32)

# face top, face bottom, extruded edge, outline
BUTTON_COLOURS = {
    'green':  ('#7be26a', '#2fae3c', '#1d7d2b', '#125a1c'),
    'blue':   ('#6cc4ff', '#2a80ea', '#1a56b2', '#0f3a80'),
    'orange': ('#ffd04f', '#ff8d1e', '#c95c00', '#8a3c00'),
    'red':    ('#ff7d8c', '#e8364f', '#a81a33', '#760d20'),
    'purple': ('#c49bff', '#8a4fe8', '#5c2aa8', '#3d1877'),
    'yellow': ('#fff38a', '#ffc52a', '#c98a00', '#8a5c00'),
    'grey':   ('#e3e5ec', '#a9aebd', '#7b8092', '#50556a'),
}

META = {}


def record(name, size, slice_=None, **extra):
    entry = {'size': list(size)}
    if slice_ is not None:
        entry['slice'] = list(slice_)  # left, top, right, bottom, in pixels
    entry.update(extra)
    META[name] = entry


def out_path(root, name):
    return os.path.join(root, manifest.UI_DIR, name)


# ---------------------------------------------------------------- shared shapes

def glossy(mask_face, mask_edge, colours, shade_w, gloss_box=None, gloss_r=None, outline_w=3.0, sparkle_at=None):
    """Casual-game slab: dark outline, extruded bottom edge, gradient face, bevel and gloss."""
    top, bottom, edge, line = (H(c) for c in colours)
    h, w = mask_face.shape
    out = art.blank(w, h)
    silhouette = art.union(mask_face, mask_edge)
    art.over(out, art.colored(line, art.grow(silhouette, outline_w * SS)))
    art.over(out, art.colored(edge, mask_edge))
    ys = np.nonzero(mask_face.max(axis=1) > 0.5)[0]
    y0, y1 = (ys[0], ys[-1]) if len(ys) else (0, h)
    face = art.colored(art.vgrad(w, h, [(0, top), (1, bottom)], y0, y1), mask_face)
    art.apply_shade(face, art.bevel_shade(mask_face, shade_w), 0.45, 0.35)
    art.over(out, face)
    if gloss_box is not None:
        g = art.intersect(art.rrect_mask(w, h, gloss_box, gloss_r), mask_face)
        fade = art.vgrad(w, h, [(0, (1, 1, 1)), (1, (0, 0, 0))], gloss_box[1], gloss_box[3])[..., 0]
        art.over(out, art.colored(WHITE, g * (0.08 + 0.42 * fade)))
    if sparkle_at is not None:
        x, y, r = sparkle_at
        art.over(out, art.colored(WHITE, art.sparkle_mask(w, h, x, y, r) * 0.9))
    return out


def rect_button(w, h, colour, r=None, depth=8):
    W_, H_ = w * SS, h * SS
    pad = 4 * SS
    r = (h - 8 - depth) // 2 - 6 if r is None else r
    R = r * SS
    face = art.rrect_mask(W_, H_, (pad, pad, W_ - pad, H_ - pad - depth * SS), R)
    edge = art.rrect_mask(W_, H_, (pad, pad + depth * SS, W_ - pad, H_ - pad), R)
    gb = (pad + 8 * SS, pad + 5 * SS, W_ - pad - 8 * SS, pad + (h - depth) * SS * 0.45)
    return glossy(face, edge, BUTTON_COLOURS[colour], 6 * SS, gb, R * 0.7,
                  sparkle_at=(pad + R * 0.55, pad + R * 0.5, 6 * SS))


def round_button(d, colour, depth=8):
    D = d * SS
    pad = 4 * SS
    face = art.ellipse_mask(D, D, (pad, pad, D - pad, D - pad - depth * SS))
    edge = art.ellipse_mask(D, D, (pad, pad + depth * SS, D - pad, D - pad))
    gb = (pad + 12 * SS, pad + 6 * SS, D - pad - 12 * SS, pad + (d - depth) * SS * 0.5)
    return glossy(face, edge, BUTTON_COLOURS[colour], 8 * SS, gb, (d * 0.3) * SS,
                  sparkle_at=(D * 0.3, D * 0.25, 7 * SS))


def put_glyph(layer, glyph, rgb=WHITE, shadow_rgb=(0, 0, 0), shadow_a=0.3, outline=None):
    if outline is not None:
        art.over(layer, art.colored(H(outline[0]), art.grow(glyph, outline[1] * SS) * outline[2]))
    art.over(layer, art.drop_shadow(glyph, 0, 3 * SS, 1.5 * SS, shadow_a, shadow_rgb))
    lay = art.colored(np.asarray(rgb, F32), glyph)
    art.apply_shade(lay, art.bevel_shade(glyph, 3 * SS), 0.3, 0.2)
    art.over(layer, lay)
    return layer


# ---------------------------------------------------------------- glyphs (masks on a D x D hi-res canvas)

def g_pause(D):
    u = D / 128
    return art.union(art.rrect_mask(D, D, (40 * u, 34 * u, 57 * u, 90 * u), 6 * u),
                     art.rrect_mask(D, D, (71 * u, 34 * u, 88 * u, 90 * u), 6 * u))


def g_close(D):
    u = D / 128
    return art.union(art.capsule_mask(D, D, (42 * u, 38 * u), (86 * u, 82 * u), 10 * u),
                     art.capsule_mask(D, D, (86 * u, 38 * u), (42 * u, 82 * u), 10 * u))


def g_play(D):
    u = D / 128
    tri = art.poly_mask(D, D, [(48 * u, 32 * u), (48 * u, 88 * u), (94 * u, 60 * u)])
    return art.grow(art.blur(tri, 3 * u), 0)


def g_note(D):
    u = D / 128
    m = art.ellipse_mask(D, D, (32 * u, 70 * u, 58 * u, 92 * u))
    m = art.union(m, art.ellipse_mask(D, D, (68 * u, 62 * u, 94 * u, 84 * u)))
    m = art.union(m, art.rrect_mask(D, D, (51 * u, 34 * u, 59 * u, 82 * u), 3 * u))
    m = art.union(m, art.rrect_mask(D, D, (87 * u, 26 * u, 95 * u, 74 * u), 3 * u))
    m = art.union(m, art.poly_mask(D, D, [(51 * u, 34 * u), (95 * u, 24 * u), (95 * u, 38 * u), (51 * u, 48 * u)]))
    return m


def g_speaker(D, waves=True):
    u = D / 128
    m = art.rrect_mask(D, D, (28 * u, 48 * u, 46 * u, 74 * u), 4 * u)
    m = art.union(m, art.poly_mask(D, D, [(40 * u, 50 * u), (64 * u, 32 * u), (64 * u, 90 * u), (40 * u, 72 * u)]))
    if waves:
        yy, xx = np.mgrid[0:D, 0:D].astype(F32)
        rr = np.hypot(xx - 62 * u, yy - 61 * u)
        ang = np.abs(np.arctan2(yy - 61 * u, xx - 62 * u))
        cone = (ang < 0.85).astype(F32)
        for rad in (16, 30):
            ring = np.clip((6 * u - np.abs(rr - rad * u)) / u, 0, 1) * cone
            m = art.union(m, ring)
    return m


def g_slash(D):
    u = D / 128
    return art.capsule_mask(D, D, (34 * u, 30 * u), (96 * u, 92 * u), 7 * u)


def g_trophy(D):
    u = D / 128
    cup = art.draw_mask(D, D, lambda d: d.chord((36 * u, 0 * u, 92 * u, 76 * u), 0, 180, fill=255))
    cup = art.union(cup, art.rrect_mask(D, D, (36 * u, 28 * u, 92 * u, 40 * u), 2 * u))
    handles = art.subtract(art.union(art.ellipse_mask(D, D, (24 * u, 32 * u, 48 * u, 60 * u)),
                                     art.ellipse_mask(D, D, (80 * u, 32 * u, 104 * u, 60 * u))),
                           art.union(art.ellipse_mask(D, D, (31 * u, 39 * u, 41 * u, 53 * u)),
                                     art.ellipse_mask(D, D, (87 * u, 39 * u, 97 * u, 53 * u))))
    stem = art.rrect_mask(D, D, (58 * u, 74 * u, 70 * u, 88 * u), 2 * u)
    base = art.rrect_mask(D, D, (42 * u, 86 * u, 86 * u, 98 * u), 4 * u)
    return art.union(cup, handles, stem, base)


def g_cart(D):
    u = D / 128
    basket = art.poly_mask(D, D, [(44 * u, 42 * u), (100 * u, 42 * u), (93 * u, 72 * u), (51 * u, 72 * u)])
    basket = art.grow(art.blur(basket, 2 * u), 0)
    handle = art.capsule_mask(D, D, (30 * u, 34 * u), (40 * u, 34 * u), 5 * u)
    handle = art.union(handle, art.capsule_mask(D, D, (40 * u, 34 * u), (50 * u, 78 * u), 5 * u))
    bar = art.capsule_mask(D, D, (50 * u, 80 * u), (92 * u, 80 * u), 4.5 * u)
    wheels = art.union(art.ellipse_mask(D, D, (48 * u, 84 * u, 62 * u, 98 * u)),
                       art.ellipse_mask(D, D, (80 * u, 84 * u, 94 * u, 98 * u)))
    return art.union(basket, handle, bar, wheels)


def g_star(D, r_out=0.36, r_in=0.17, cy=0.52):
    pts = art.polar_poly(D / 2, D * cy, [D * r_out, D * r_in], 10)
    return art.grow(art.blur(art.poly_mask(D, D, pts), D * 0.012), 0)


def g_calendar(D):
    u = D / 128
    body = art.rrect_mask(D, D, (28 * u, 34 * u, 100 * u, 100 * u), 10 * u)
    top = art.rrect_mask(D, D, (32 * u, 38 * u, 96 * u, 52 * u), 4 * u)
    inner = art.rrect_mask(D, D, (35 * u, 56 * u, 93 * u, 94 * u), 5 * u)
    m = art.subtract(body, art.subtract(inner, top))
    tick = art.union(art.capsule_mask(D, D, (48 * u, 74 * u), (58 * u, 84 * u), 5 * u),
                     art.capsule_mask(D, D, (58 * u, 84 * u), (80 * u, 62 * u), 5 * u))
    rings = art.union(art.rrect_mask(D, D, (42 * u, 26 * u, 50 * u, 44 * u), 4 * u),
                      art.rrect_mask(D, D, (78 * u, 26 * u, 86 * u, 44 * u), 4 * u))
    return art.union(m, tick, rings)


def g_house(D):
    u = D / 128
    roof = art.poly_mask(D, D, [(64 * u, 24 * u), (104 * u, 62 * u), (24 * u, 62 * u)])
    roof = art.grow(art.blur(roof, 2 * u), 0)
    body = art.rrect_mask(D, D, (36 * u, 56 * u, 92 * u, 100 * u), 5 * u)
    door = art.rrect_mask(D, D, (55 * u, 72 * u, 73 * u, 101 * u), 5 * u)
    return art.subtract(art.union(roof, body), door)


def g_check(D):
    u = D / 128
    return art.union(art.capsule_mask(D, D, (34 * u, 66 * u), (54 * u, 86 * u), 10 * u),
                     art.capsule_mask(D, D, (54 * u, 86 * u), (94 * u, 42 * u), 10 * u))


def g_heart(D):
    def f(t):
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        return (D / 2 + x / 17 * D * 0.32, D * 0.5 - (y + 2.5) / 17 * D * 0.32)
    return art.poly_mask(D, D, art.curve(f))


def g_refresh(D, thick=10):
    u = D / 128
    yy, xx = np.mgrid[0:D, 0:D].astype(F32)
    rr = np.hypot(xx - D / 2, yy - D / 2)
    ang = np.arctan2(yy - D / 2, xx - D / 2)
    ring = np.clip((thick * u - np.abs(rr - 32 * u)) / u, 0, 1)
    gap = ((np.abs(ang) < 0.55) | (np.abs(ang) > math.pi - 0.55)).astype(F32)
    arcs = art.subtract(ring, gap)
    heads = np.zeros((D, D), F32)
    for sgn in (1, -1):
        # arrow heads at the end of each arc, pointing along the turning direction
        a = -0.55 if sgn == 1 else math.pi - 0.55
        cx, cy = D / 2 + 32 * u * math.cos(a), D / 2 + 32 * u * math.sin(a)
        tx, ty = -math.sin(a), math.cos(a)  # tangent (clockwise)
        nx, ny = math.cos(a), math.sin(a)
        tip = (cx + tx * 20 * u, cy + ty * 20 * u)
        p1 = (cx + nx * 20 * u, cy + ny * 20 * u)
        p2 = (cx - nx * 20 * u, cy - ny * 20 * u)
        heads = art.union(heads, art.poly_mask(D, D, [tip, p1, p2]))
    return art.union(arcs, heads)


def g_video(D):
    u = D / 128
    body = art.rrect_mask(D, D, (22 * u, 38 * u, 84 * u, 90 * u), 12 * u)
    lens = art.poly_mask(D, D, [(80 * u, 58 * u), (106 * u, 44 * u), (106 * u, 84 * u), (80 * u, 70 * u)])
    lens = art.grow(art.blur(lens, 2 * u), 0)
    tri = art.poly_mask(D, D, [(44 * u, 52 * u), (44 * u, 76 * u), (64 * u, 64 * u)])
    return art.subtract(art.union(body, lens), art.grow(art.blur(tri, 1.5 * u), 0))


# ---------------------------------------------------------------- coloured icons

def icon_star(d=128):
    D = d * SS
    m = g_star(D, 0.46, 0.22, 0.53)
    out = art.blank(D, D)
    art.over(out, art.drop_shadow(m, 0, 3 * SS, 2 * SS, 0.35, H('#7a3d00')))
    art.over(out, art.colored(H('#b35c00'), art.grow(m, 3 * SS)))
    lay = art.colored(art.vgrad(D, D, [(0, H('#fff6a0')), (0.5, H('#ffd21f')), (1, H('#ff9d00'))],
                                D * 0.1, D * 0.95), m)
    art.apply_shade(lay, art.bevel_shade(m, 9 * SS), 0.6, 0.4)
    art.over(out, lay)
    art.over(out, art.colored(WHITE, art.sparkle_mask(D, D, D * 0.4, D * 0.36, 7 * SS) * 0.95))
    return out


def icon_brush(d=128):
    D = d * SS
    u = D / 128
    out = art.blank(D, D)

    def part(mask, stops, y0, y1, line):
        art.over(out, art.colored(H(line), art.grow(mask, 3 * SS)))
        lay = art.colored(art.vgrad(D, D, [(i / (len(stops) - 1), H(c)) for i, c in enumerate(stops)], y0, y1), mask)
        art.apply_shade(lay, art.bevel_shade(mask, 5 * SS), 0.5, 0.4)
        art.over(out, lay)

    handle = art.capsule_mask(D, D, (100 * u, 22 * u), (66 * u, 62 * u), 9 * u)
    ferrule = art.capsule_mask(D, D, (68 * u, 60 * u), (56 * u, 74 * u), 13 * u)
    tip_pts = [(52 * u, 62 * u), (66 * u, 76 * u), (40 * u, 104 * u), (22 * u, 108 * u), (26 * u, 90 * u)]
    tip = art.grow(art.blur(art.poly_mask(D, D, tip_pts), 3 * u), 0)
    shadow = art.union(handle, ferrule, tip)
    art.over(out, art.drop_shadow(shadow, 0, 3 * SS, 2 * SS, 0.35))
    part(handle, ['#ffb35c', '#c8641b'], 20 * u, 70 * u, '#6b3008')
    part(ferrule, ['#f2f5fa', '#9aa3b5'], 50 * u, 84 * u, '#4a5068')
    part(tip, ['#ff7ab8', '#e62f7e'], 60 * u, 110 * u, '#7a0f3f')
    art.over(out, art.colored(WHITE, art.sparkle_mask(D, D, 38 * u, 88 * u, 5 * SS) * 0.9))
    return out


def icon_hammer(d=128):
    D = d * SS
    u = D / 128
    out = art.blank(D, D)
    handle = art.capsule_mask(D, D, (40 * u, 104 * u), (76 * u, 56 * u), 9 * u)
    # head: a rotated rounded block
    ang = math.radians(-53)
    cx, cy = 78 * u, 48 * u
    hw, hh = 36 * u, 17 * u
    pts = []
    for sx, sy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        x, y = sx * hw, sy * hh
        pts.append((cx + x * math.cos(ang) + y * math.sin(ang), cy - x * math.sin(ang) + y * math.cos(ang)))
    head = art.grow(art.blur(art.poly_mask(D, D, pts), 3 * u), 0)
    art.over(out, art.drop_shadow(art.union(handle, head), 0, 3 * SS, 2 * SS, 0.35))
    for mask, stops, line in ((handle, ['#ffb35c', '#b8571a'], '#6b3008'),
                              (head, ['#f4f7fb', '#8d97ad'], '#3e445a')):
        art.over(out, art.colored(H(line), art.grow(mask, 3 * SS)))
        lay = art.colored(art.vgrad(D, D, [(0, H(stops[0])), (1, H(stops[1]))], 20 * u, 110 * u), mask)
        art.apply_shade(lay, art.bevel_shade(mask, 6 * SS), 0.6, 0.45)
        art.over(out, lay)
    band = art.intersect(art.capsule_mask(D, D, (48 * u, 92 * u), (52 * u, 87 * u), 10 * u), handle)
    art.over(out, art.colored(H('#e23b52'), band))
    art.over(out, art.colored(WHITE, art.sparkle_mask(D, D, 64 * u, 36 * u, 5 * SS) * 0.9))
    return out


def icon_refresh(d=128):
    D = d * SS
    m = g_refresh(D, 11)
    out = art.blank(D, D)
    art.over(out, art.drop_shadow(m, 0, 3 * SS, 2 * SS, 0.35))
    art.over(out, art.colored(H('#0b5a66'), art.grow(m, 3 * SS)))
    lay = art.colored(art.vgrad(D, D, [(0, H('#8ff7e6')), (1, H('#14a7c2'))], D * 0.1, D * 0.9), m)
    art.apply_shade(lay, art.bevel_shade(m, 5 * SS), 0.6, 0.4)
    art.over(out, lay)
    return out


def icon_video(d=128):
    D = d * SS
    m = g_video(D)
    out = art.blank(D, D)
    art.over(out, art.drop_shadow(m, 0, 3 * SS, 2 * SS, 0.35))
    art.over(out, art.colored(H('#6a0d3a'), art.grow(m, 3 * SS)))
    lay = art.colored(art.vgrad(D, D, [(0, H('#ff8fc4')), (1, H('#e0307a'))], D * 0.3, D * 0.72), m)
    art.apply_shade(lay, art.bevel_shade(m, 5 * SS), 0.6, 0.4)
    art.over(out, lay)
    return out


def icon_glyph(fn, stops, line, d=128):
    D = d * SS
    m = fn(D)
    out = art.blank(D, D)
    art.over(out, art.drop_shadow(m, 0, 3 * SS, 2 * SS, 0.35))
    art.over(out, art.colored(H(line), art.grow(m, 3 * SS)))
    lay = art.colored(art.vgrad(D, D, [(0, H(stops[0])), (1, H(stops[1]))], D * 0.15, D * 0.85), m)
    art.apply_shade(lay, art.bevel_shade(m, 6 * SS), 0.6, 0.4)
    art.over(out, lay)
    return out


def icon_gift(d=128):
    D = d * SS
    u = D / 128
    out = art.blank(D, D)
    box = art.rrect_mask(D, D, (28 * u, 56 * u, 100 * u, 104 * u), 8 * u)
    lid = art.rrect_mask(D, D, (22 * u, 42 * u, 106 * u, 62 * u), 7 * u)
    bow = art.union(art.ellipse_mask(D, D, (36 * u, 22 * u, 64 * u, 46 * u)),
                    art.ellipse_mask(D, D, (64 * u, 22 * u, 92 * u, 46 * u)))
    all_ = art.union(box, lid, bow)
    art.over(out, art.drop_shadow(all_, 0, 3 * SS, 2 * SS, 0.35))
    art.over(out, art.colored(H('#6a0d3a'), art.grow(all_, 3 * SS)))
    for m, a, b in ((bow, '#ffe36b', '#ffae00'), (box, '#ff7a96', '#d9224a'), (lid, '#ff9aae', '#e8364f')):
        lay = art.colored(art.vgrad(D, D, [(0, H(a)), (1, H(b))], 20 * u, 104 * u), m)
        art.apply_shade(lay, art.bevel_shade(m, 5 * SS), 0.5, 0.35)
        art.over(out, lay)
    ribbon = art.intersect(art.rrect_mask(D, D, (57 * u, 40 * u, 71 * u, 104 * u), 2 * u), art.union(box, lid))
    art.over(out, art.colored(H('#ffd21f'), ribbon))
    return out


def badge(d, colours, ring='#ffffff', ring_w=4):
    D = d * SS
    pad = 2 * SS
    m = art.ellipse_mask(D, D, (pad, pad, D - pad, D - pad))
    out = art.colored(H(ring), m)
    inner = art.grow(m, -ring_w * SS)
    lay = art.colored(art.vgrad(D, D, [(0, H(colours[0])), (1, H(colours[1]))]), inner)
    art.apply_shade(lay, art.bevel_shade(inner, 4 * SS), 0.4, 0.3)
    art.over(out, lay)
    g = art.intersect(art.ellipse_mask(D, D, (D * 0.22, D * 0.12, D * 0.78, D * 0.5)), inner)
    art.over(out, art.colored(WHITE, g * 0.3))
    return out


# ---------------------------------------------------------------- panels and bars

def panel_bg(w=256, h=256, r=56):
    W_, H_ = w * SS, h * SS
    pad = 4 * SS
    outer = art.rrect_mask(W_, H_, (pad, pad, W_ - pad, H_ - pad - 6 * SS), r * SS)
    lip = art.rrect_mask(W_, H_, (pad, pad + 6 * SS, W_ - pad, H_ - pad), r * SS)
    out = art.blank(W_, H_)
    art.over(out, art.colored(H('#5b2d0c'), art.grow(art.union(outer, lip), 3 * SS)))
    art.over(out, art.colored(H('#c56a12'), lip))
    rim = art.colored(art.vgrad(W_, H_, [(0, H('#ffe27a')), (1, H('#f49b1a'))]), outer)
    art.apply_shade(rim, art.bevel_shade(outer, 6 * SS), 0.5, 0.35)
    art.over(out, rim)
    inner = art.grow(outer, -14 * SS)
    art.over(out, art.colored(H('#a8560e'), art.grow(inner, 2 * SS) * 0.8))
    body = art.colored(art.vgrad(W_, H_, [(0, H('#fffaf0')), (1, H('#ffecc9'))]), inner)
    art.over(out, body)
    # inner shadow under the top rim
    d = art.sdf(inner)
    art.over(out, art.colored(H('#d49a5a'), inner * np.exp(-d / (5 * SS)) * 0.45))
    # sparkles on the rim corners
    art.over(out, art.colored(WHITE, art.sparkle_mask(W_, H_, pad + 22 * SS, pad + 16 * SS, 6 * SS)))
    return out


def panel_frame(w=256, h=256, r=56):
    """The panel's rim alone, with a transparent centre."""
    W_, H_ = w * SS, h * SS
    full = panel_bg(w, h, r)
    pad = 4 * SS
    outer = art.rrect_mask(W_, H_, (pad, pad, W_ - pad, H_ - pad - 6 * SS), r * SS)
    hole = art.grow(outer, -16 * SS)
    full[..., 3] *= (1 - hole)
    return full


def inset(w, h, r, fill_top, fill_bot, shadow, line, alpha=1.0):
    W_, H_ = w * SS, h * SS
    pad = 2 * SS
    m = art.rrect_mask(W_, H_, (pad, pad, W_ - pad, H_ - pad), r * SS)
    out = art.colored(H(line), m * alpha)
    inner = art.grow(m, -2 * SS)
    art.over(out, art.colored(art.vgrad(W_, H_, [(0, H(fill_top)), (1, H(fill_bot))]), inner * alpha))
    d = art.sdf(inner)
    top_bias = art.vgrad(W_, H_, [(0, (1, 1, 1)), (1, (0.3, 0.3, 0.3))])[..., 0]
    art.over(out, art.colored(H(shadow), inner * np.exp(-d / (4 * SS)) * 0.5 * top_bias * alpha))
    return out


def pill(w, h, stops, line, alpha=1.0, gloss=True, line_w=2.5):
    W_, H_ = w * SS, h * SS
    pad = 3 * SS
    r = (h - 6) / 2 * SS
    m = art.rrect_mask(W_, H_, (pad, pad, W_ - pad, H_ - pad), r)
    out = art.colored(H(line), m * alpha)
    inner = art.grow(m, -line_w * SS)
    lay = art.colored(art.vgrad(W_, H_, [(i / (len(stops) - 1), H(c)) for i, c in enumerate(stops)]), inner * alpha)
    art.over(out, lay)
    if gloss:
        g = art.intersect(art.rrect_mask(W_, H_, (pad + r * 0.5, pad + 3 * SS, W_ - pad - r * 0.5, H_ * 0.48), r * 0.5),
                          inner)
        art.over(out, art.colored(WHITE, g * 0.35 * alpha))
    return out


def ribbon(w=560, h=150, top='#ff6f86', bottom='#d92447', fold='#8f0f2a', line='#5e0718'):
    W_, H_ = w * SS, h * SS
    u = SS
    out = art.blank(W_, H_)
    # tails behind the band
    tl = art.poly_mask(W_, H_, [(8 * u, 46 * u), (92 * u, 46 * u), (92 * u, 128 * u), (8 * u, 128 * u), (36 * u, 87 * u)])
    tr = art.poly_mask(W_, H_, [(W_ - 8 * u, 46 * u), (W_ - 92 * u, 46 * u), (W_ - 92 * u, 128 * u),
                                (W_ - 8 * u, 128 * u), (W_ - 36 * u, 87 * u)])
    tails = art.union(tl, tr)
    band = art.rrect_mask(W_, H_, (60 * u, 16 * u, W_ - 60 * u, 112 * u), 14 * u)
    folds = art.union(art.poly_mask(W_, H_, [(60 * u, 100 * u), (92 * u, 100 * u), (92 * u, 128 * u)]),
                      art.poly_mask(W_, H_, [(W_ - 60 * u, 100 * u), (W_ - 92 * u, 100 * u), (W_ - 92 * u, 128 * u)]))
    silhouette = art.union(tails, band, folds)
    art.over(out, art.drop_shadow(silhouette, 0, 5 * u, 3 * u, 0.3))
    art.over(out, art.colored(H(line), art.grow(silhouette, 3 * u)))
    art.over(out, art.colored(art.darken(H(bottom), 0.15), tails))
    art.over(out, art.colored(H(fold), folds))
    lay = art.colored(art.vgrad(W_, H_, [(0, H(top)), (1, H(bottom))], 16 * u, 112 * u), band)
    art.apply_shade(lay, art.bevel_shade(band, 6 * u), 0.45, 0.35)
    art.over(out, lay)
    # stitched lines
    for y in (26, 102):
        line_m = art.rrect_mask(W_, H_, (74 * u, (y - 1) * u, W_ - 74 * u, (y + 1) * u), u)
        dash = (np.sin(np.arange(W_, dtype=F32) / (3.2 * u)) > 0).astype(F32)[None, :]
        art.over(out, art.colored(WHITE, line_m * dash * 0.55))
    g = art.intersect(art.rrect_mask(W_, H_, (70 * u, 20 * u, W_ - 70 * u, 56 * u), 12 * u), band)
    art.over(out, art.colored(WHITE, g * 0.25))
    return out


def score_bar_bg(w=400, h=64):
    return pill(w, h, ['#2b1d5c', '#4a3590'], '#ffffff', alpha=0.85, gloss=False, line_w=3)


def score_bar_fill(w=400, h=64):
    return pill(w, h, ['#fff27a', '#ffc21f', '#ff9500'], '#b35c00', gloss=True)


def light_band(w=64, h=256):
    xx = np.linspace(-1, 1, w, dtype=F32)[None, :].repeat(h, 0)
    a = np.exp(-(xx / 0.42) ** 2) * 0.95
    core = np.exp(-(xx / 0.12) ** 2) * 0.5
    lay = art.colored(WHITE, np.clip(a * 0.7 + core, 0, 1))
    return lay


def particle_dot(d=64):
    r = art.radial(d, d, (d - 1) / 2, (d - 1) / 2, d / 2)
    return art.colored(WHITE, np.clip((1 - r) ** 1.8, 0, 1))


def particle_spark(d=64):
    D = d * SS
    return art.colored(WHITE, art.sparkle_mask(D, D, D / 2, D / 2, D * 0.48, 0.2))


def particle_star(d=64):
    D = d * SS
    m = g_star(D, 0.45, 0.2, 0.52)
    glow = art.blur(m, 3 * SS) * 0.6
    return art.colored(WHITE, np.clip(m + glow, 0, 1))


def glow_rays(d=512):
    yy, xx = np.mgrid[0:d, 0:d].astype(F32)
    ang = np.arctan2(yy - d / 2, xx - d / 2)
    rad = np.hypot(xx - d / 2, yy - d / 2) / (d / 2)
    rays = np.clip(np.cos(ang * 8) * 1.6 - 0.3, 0, 1)
    fade = np.clip(1 - rad, 0, 1) ** 1.4
    a = np.clip(rays * fade * 0.75 + np.exp(-(rad / 0.35) ** 2) * 0.6, 0, 1)
    col = art.vgrad(d, d, [(0, H('#fffbe0')), (1, H('#fff0a0'))])
    return art.colored(col, a)


def hand_pointer():
    """White cartoon glove pointing up; the fingertip is the hot spot."""
    w, h = 160, 200
    W_, H_ = w * SS, h * SS
    u = SS
    out = art.blank(W_, H_)
    parts = [
        ('palm', art.rrect_mask(W_, H_, (44 * u, 84 * u, 136 * u, 168 * u), 30 * u)),
        ('index', art.capsule_mask(W_, H_, (66 * u, 104 * u), (66 * u, 24 * u), 17 * u)),
        ('f2', art.capsule_mask(W_, H_, (90 * u, 98 * u), (116 * u, 98 * u), 13 * u)),
        ('f3', art.capsule_mask(W_, H_, (94 * u, 122 * u), (120 * u, 122 * u), 13 * u)),
        ('f4', art.capsule_mask(W_, H_, (96 * u, 145 * u), (118 * u, 145 * u), 12 * u)),
        ('thumb', art.capsule_mask(W_, H_, (56 * u, 146 * u), (82 * u, 126 * u), 15 * u)),
        ('cuff', art.rrect_mask(W_, H_, (46 * u, 158 * u, 134 * u, 194 * u), 12 * u)),
    ]
    sil = art.union(*[m for _, m in parts])
    art.over(out, art.drop_shadow(sil, 4 * u, 6 * u, 4 * u, 0.3))
    for name, m in parts:
        art.over(out, art.colored(H('#3b2a55'), art.grow(m, 4 * u)))
        if name == 'cuff':
            stops = [(0, H('#7fd0ff')), (1, H('#2f86e8'))]
        else:
            stops = [(0, H('#ffffff')), (1, H('#dcd7ee'))]
        lay = art.colored(art.vgrad(W_, H_, stops, 10 * u, 190 * u), m)
        art.apply_shade(lay, art.bevel_shade(m, 8 * u), 0.5, 0.3)
        art.over(out, lay)
    # knuckle lines on the index finger
    for y in (60, 80):
        art.over(out, art.colored(H('#b7aed6'), art.capsule_mask(W_, H_, (60 * u, y * u), (72 * u, y * u), 1.5 * u)))
    record('hand_pointer.png', (w, h), hotspot=[66, 8])
    return out


def ufo():
    w, h = 280, 200
    W_, H_ = w * SS, h * SS
    u = SS
    out = art.blank(W_, H_)
    dome = art.ellipse_mask(W_, H_, (80 * u, 14 * u, 200 * u, 124 * u))
    dome = art.intersect(dome, art.rrect_mask(W_, H_, (0, 0, W_, 96 * u), 0))
    saucer = art.ellipse_mask(W_, H_, (10 * u, 76 * u, 270 * u, 156 * u))
    belly = art.ellipse_mask(W_, H_, (70 * u, 120 * u, 210 * u, 176 * u))
    sil = art.union(dome, saucer, belly)
    art.over(out, art.drop_shadow(sil, 0, 6 * u, 4 * u, 0.3))
    art.over(out, art.colored(H('#2d1f5e'), art.grow(sil, 4 * u)))
    for m, a, b, y0, y1 in ((belly, '#b48cff', '#6a3fd0', 120, 176), (saucer, '#f4f6ff', '#a9b3d6', 76, 156)):
        lay = art.colored(art.vgrad(W_, H_, [(0, H(a)), (1, H(b))], y0 * u, y1 * u), m)
        art.apply_shade(lay, art.bevel_shade(m, 10 * u), 0.5, 0.35)
        art.over(out, lay)
    band = art.intersect(art.rrect_mask(W_, H_, (0, 108 * u, W_, 124 * u), 0), saucer)
    art.over(out, art.colored(H('#7d62c9'), band))
    for i in range(7):
        x = 50 + i * 30
        dot = art.ellipse_mask(W_, H_, ((x - 7) * u, 109 * u, (x + 7) * u, 123 * u))
        art.over(out, art.colored(H(['#ffd21f', '#ff5c7a', '#5cf0a0'][i % 3]), dot))
        art.over(out, art.colored(WHITE, art.ellipse_mask(W_, H_, ((x - 3) * u, 111 * u, x * u, 114 * u)) * 0.8))
    glass = art.colored(art.vgrad(W_, H_, [(0, H('#d8f6ff')), (1, H('#59c3f0'))], 14 * u, 96 * u), dome * 0.92)
    art.over(out, glass)
    hl = art.intersect(art.ellipse_mask(W_, H_, (100 * u, 26 * u, 150 * u, 62 * u)), dome)
    art.over(out, art.colored(WHITE, hl * 0.6))
    art.over(out, art.colored(WHITE, art.sparkle_mask(W_, H_, 112 * u, 40 * u, 7 * u)))
    return out


def signin_card(state, w=180, h=220):
    W_, H_ = w * SS, h * SS
    pad = 4 * SS
    r = 28 * SS
    m = art.rrect_mask(W_, H_, (pad, pad, W_ - pad, H_ - pad - 6 * SS), r)
    lip = art.rrect_mask(W_, H_, (pad, pad + 6 * SS, W_ - pad, H_ - pad), r)
    if state == 'today':
        cols = ('#fff7b0', '#ffc93a', '#d98a00', '#8a5200')
    elif state == 'done':
        cols = ('#e9e3f5', '#c7bedf', '#9a8fb8', '#5e557a')
    else:
        cols = ('#ffffff', '#e4eeff', '#9fb7e6', '#3e5a99')
    out = art.blank(W_, H_)
    if state == 'today':
        glow = art.blur(art.grow(m, 2 * SS), 3 * SS)
        art.over(out, art.colored(H('#fff3a0'), glow * 0.9))
    art.over(out, glossy(m, lip, cols, 7 * SS, (pad + 10 * SS, pad + 6 * SS, W_ - pad - 10 * SS, pad + 50 * SS), 20 * SS))
    return out


def guide_tail(w=60, h=40):
    W_, H_ = w * SS, h * SS
    m = art.poly_mask(W_, H_, [(4 * SS, 0), (W_ - 4 * SS, 0), (W_ / 2, H_ - 6 * SS)])
    m = art.grow(art.blur(m, 1.5 * SS), 0)
    out = art.colored(H('#7a56c9'), art.grow(m, 3 * SS) * (art.vgrad(W_, H_, [(0, (0, 0, 0)), (0.08, (1, 1, 1))])[..., 0]))
    art.over(out, art.colored(WHITE, m))
    return out


def guide_box(w=200, h=160):
    W_, H_ = w * SS, h * SS
    pad = 4 * SS
    m = art.rrect_mask(W_, H_, (pad, pad, W_ - pad, H_ - pad), 40 * SS)
    out = art.drop_shadow(m, 0, 4 * SS, 3 * SS, 0.25)
    art.over(out, art.colored(H('#7a56c9'), m))
    inner = art.grow(m, -3 * SS)
    art.over(out, art.colored(art.vgrad(W_, H_, [(0, H('#ffffff')), (1, H('#f1ebff'))]), inner))
    return out


def picker_arrow(w=48, h=28):
    W_, H_ = w * SS, h * SS
    m = art.poly_mask(W_, H_, [(4 * SS, 0), (W_ - 4 * SS, 0), (W_ / 2, H_ - 4 * SS)])
    m = art.grow(art.blur(m, 1.5 * SS), 0)
    out = art.colored(H('#2b1d5c'), m * 0.88)
    return out


# The keyboard's focus ring: a light band between two dark ones, so it reads on light and dark
# backgrounds alike; the game tints the light band. Its outer edge is the picture's edge (one pixel
# in, for the anti-aliasing), measured in canvas units at the 1:1 scale of the buttons' 9-slices.
FOCUS_EDGE, FOCUS_CORE = 3, 9  # dark band on each side, light band between


def focus_band(outer):
    band = FOCUS_EDGE * 2 + FOCUS_CORE
    ring = art.subtract(outer, art.grow(outer, -band * SS))
    core = art.subtract(art.grow(outer, -FOCUS_EDGE * SS), art.grow(outer, -(FOCUS_EDGE + FOCUS_CORE) * SS))
    out = art.colored(H('#0b1630'), ring)
    art.over(out, art.colored(WHITE, core))
    return out


def focus_ring_rect(d=160, r=70):
    """Around a pill button, nine-sliced: the corners follow btn_*'s corners (radius 49 at the
    button's edge) 6 units out, when the ring's rectangle is the button's grown by 21 a side."""
    D = d * SS
    return focus_band(art.rrect_mask(D, D, (SS, SS, D - SS, D - SS), r * SS))


def focus_ring_round(d=192):
    """Around a round button, stretched over the button's square grown by 21 a side: at the
    150-unit buttons the band is 15 units wide and 6 out from the button's edge."""
    D = d * SS
    return focus_band(art.ellipse_mask(D, D, (SS, SS, D - SS, D - SS)))


def dim(w=8, h=8, rgb='#000000', a=1.0):
    return art.solid(w * SS, h * SS, H(rgb), a)


# ---------------------------------------------------------------- backgrounds

def background(kind, w=1080, h=1920, seed=7):
    rng = np.random.default_rng(seed)
    yy, xx = np.mgrid[0:h, 0:w].astype(F32)
    if kind == 'main':
        stops = [(0, H('#5fc4ff')), (0.45, H('#8f8cff')), (0.8, H('#d78cf0')), (1, H('#ff9fc8'))]
    else:
        stops = [(0, H('#4f8ff0')), (0.5, H('#6a6ee6')), (1, H('#8a5bd6'))]
    img = art.vgrad(w, h, stops)
    # broad diagonal sheen
    sheen = np.exp(-(((xx * 0.6 + yy * 0.4) - h * 0.38) / (h * 0.22)) ** 2)
    img = img + (1 - img) * sheen[..., None] * (0.16 if kind == 'main' else 0.08)
    if kind == 'main':
        # soft light rays from above the title
        ang = np.arctan2(yy + 200, xx - w / 2)
        rays = (np.clip(np.cos(ang * 18), 0, 1) ** 3) * np.clip(1 - (yy + 200) / (h * 0.8), 0, 1) ** 2
        img = img + (1 - img) * rays[..., None] * 0.12
    # bokeh circles
    n = 26 if kind == 'main' else 18
    for _ in range(n):
        cx, cy = rng.uniform(-60, w + 60), rng.uniform(-60, h + 60)
        r = rng.uniform(40, 220)
        soft = rng.uniform(0.15, 0.45)
        a = rng.uniform(0.05, 0.14) * (1.0 if kind == 'main' else 0.8)
        d = np.hypot(xx - cx, yy - cy) / r
        m = np.clip((1 - d) / soft, 0, 1)
        ring = np.clip(1 - np.abs(d - 0.95) / 0.05, 0, 1) * 0.5
        img = img + (1 - img) * ((m + ring) * a)[..., None]
    # faint floating gem tiles
    tiles = 14 if kind == 'main' else 9
    for _ in range(tiles):
        cx, cy = rng.uniform(0, w), rng.uniform(0, h)
        s = rng.uniform(40, 110)
        rot = rng.uniform(-0.6, 0.6)
        c, sn = math.cos(rot), math.sin(rot)
        lx = (xx - cx) * c + (yy - cy) * sn
        ly = -(xx - cx) * sn + (yy - cy) * c
        rr = s * 0.3
        qx = np.maximum(np.abs(lx) - (s / 2 - rr), 0)
        qy = np.maximum(np.abs(ly) - (s / 2 - rr), 0)
        dist = np.hypot(qx, qy) - rr
        m = np.clip(0.5 - dist / 1.5, 0, 1)
        edge = np.clip(1 - np.abs(dist + 3) / 3, 0, 1)
        a = rng.uniform(0.06, 0.12)
        img = img + (1 - img) * ((m * 0.6 + edge * 0.6) * a)[..., None]
    # twinkles
    for _ in range(40 if kind == 'main' else 24):
        cx, cy = rng.uniform(0, w), rng.uniform(0, h)
        r = rng.uniform(6, 18)
        x0, x1 = int(max(0, cx - r * 2)), int(min(w, cx + r * 2))
        y0, y1 = int(max(0, cy - r * 2)), int(min(h, cy + r * 2))
        if x1 <= x0 or y1 <= y0:
            continue
        sub = art.sparkle_mask(x1 - x0, y1 - y0, cx - x0, cy - y0, r) * rng.uniform(0.35, 0.8)
        img[y0:y1, x0:x1] = img[y0:y1, x0:x1] + (1 - img[y0:y1, x0:x1]) * sub[..., None]
    # vignette keeps the edges calm
    v = np.hypot((xx - w / 2) / (w * 0.75), (yy - h / 2) / (h * 0.7))
    img = img * (1 - 0.18 * np.clip(v - 0.55, 0, 1)[..., None])
    if kind == 'main':
        # soft cloud bank along the bottom
        for layer_i, (base_y, alpha) in enumerate(((h * 0.86, 0.22), (h * 0.93, 0.35))):
            cloud = np.zeros((h, w), F32)
            for k in range(9):
                cx = (k - 0.5) * w / 7 + rng.uniform(-40, 40) + layer_i * 60
                r = rng.uniform(120, 200)
                cy = base_y + rng.uniform(-30, 30)
                cloud = np.maximum(cloud, np.clip((r - np.hypot(xx - cx, yy - cy)) / 3, 0, 1))
            cloud = np.maximum(cloud, (yy > base_y + 60).astype(F32))
            img = img + (1 - img) * (cloud * alpha)[..., None]
    lay = art.colored(np.clip(img, 0, 1), np.ones((h, w), F32))
    record(f'bg_{kind}.png', (w, h))
    return lay


# ---------------------------------------------------------------- composition

def composed_round(colour, glyph_fn, extra=None, d=128):
    lay = round_button(d, colour)
    D = d * SS
    g = glyph_fn(D)
    g = art.shift(g, 0, -4 * SS)  # sit on the raised face, not the extruded edge
    line = BUTTON_COLOURS[colour][3]
    put_glyph(lay, g, WHITE, H(line), 0.45)
    if extra is not None:
        extra(lay, D)
    return lay


def off_slash(lay, D):
    s = art.shift(g_slash(D), 0, -4 * SS)
    art.over(lay, art.colored(WHITE, art.grow(s, 3 * SS)))
    art.over(lay, art.colored(H('#e8364f'), s))


def main(root):
    ui = os.path.join(root, manifest.UI_DIR)
    os.makedirs(ui, exist_ok=True)
    jobs = []

    def add(name, fn, size, slice_=None, mode='RGBA', factor=SS, **extra):
        jobs.append((name, fn, mode, factor))
        if name not in META:
            record(name, size, slice_, **extra)

    for c in BUTTON_COLOURS:
        add(f'btn_{c}.png', lambda c=c: rect_button(240, 120, c), (240, 120), (56, 56, 56, 56))
        add(f'btn_round_{c}.png', lambda c=c: round_button(128, c), (128, 128))
    add('btn_pause.png', lambda: composed_round('blue', g_pause), (128, 128))
    add('btn_close.png', lambda: composed_round('red', g_close), (128, 128))
    add('btn_play.png', lambda: composed_round('green', g_play), (128, 128))
    add('btn_home.png', lambda: composed_round('blue', g_house), (128, 128))
    add('btn_leaderboard.png', lambda: composed_round('purple', g_trophy), (128, 128))
    add('btn_shop.png', lambda: composed_round('orange', g_cart), (128, 128))
    add('btn_rate.png', lambda: composed_round('yellow', lambda D: g_star(D, 0.33, 0.16, 0.5)), (128, 128))
    add('btn_signin.png', lambda: composed_round('red', g_calendar), (128, 128))
    add('btn_like.png', lambda: composed_round('red', g_heart), (128, 128))
    add('toggle_music_on.png', lambda: composed_round('green', g_note), (128, 128))
    add('toggle_music_off.png', lambda: composed_round('grey', g_note, off_slash), (128, 128))
    add('toggle_sound_on.png', lambda: composed_round('green', g_speaker), (128, 128))
    add('toggle_sound_off.png', lambda: composed_round('grey', lambda D: g_speaker(D, False), off_slash), (128, 128))

    add('icon_star.png', icon_star, (128, 128))
    add('icon_brush.png', icon_brush, (128, 128))
    add('icon_hammer.png', icon_hammer, (128, 128))
    add('icon_refresh.png', icon_refresh, (128, 128))
    add('icon_video.png', icon_video, (128, 128))
    add('icon_gift.png', icon_gift, (128, 128))
    add('icon_trophy.png', lambda: icon_glyph(g_trophy, ('#fff27a', '#ffa800'), '#8a4b00'), (128, 128))
    add('icon_check.png', lambda: icon_glyph(g_check, ('#9cf27e', '#22a83a'), '#0f5a1c'), (128, 128))
    add('icon_heart.png', lambda: icon_glyph(g_heart, ('#ff9aae', '#e8364f'), '#760d20'), (128, 128))
    add('icon_pause.png', lambda: icon_glyph(g_pause, ('#ffffff', '#dfe6f5'), '#2b3a66'), (128, 128))
    add('icon_close.png', lambda: icon_glyph(g_close, ('#ffffff', '#dfe6f5'), '#2b3a66'), (128, 128))
    add('icon_play.png', lambda: icon_glyph(g_play, ('#ffffff', '#dfe6f5'), '#2b3a66'), (128, 128))

    add('badge_number.png', lambda: badge(56, ('#ff6b7d', '#e0203e')), (56, 56))
    add('badge_count.png', lambda: badge(56, ('#7be26a', '#22a83a')), (56, 56))
    add('badge_price.png', lambda: pill(112, 52, ['#ffd04f', '#ff8d1e'], '#8a3c00'), (112, 52), (26, 25, 26, 25))
    add('item_slot.png', lambda: badge(150, ('#f4f8ff', '#c8d8f5'), ring='#3e5a99', ring_w=5), (150, 150))
    add('reward_frame.png', lambda: badge(120, ('#fffaf0', '#ffe2b0'), ring='#c56a12', ring_w=5), (120, 120))

    add('panel_bg.png', panel_bg, (256, 256), (80, 80, 80, 80))
    add('panel_frame.png', panel_frame, (256, 256), (80, 80, 80, 80))
    add('panel_inner.png', lambda: inset(128, 128, 28, '#f7e6c8', '#fbefd9', '#b98a4e', '#e0c08e'),
        (128, 128), (40, 40, 40, 40))
    add('board_bg.png', lambda: inset(128, 128, 32, '#2b1d5c', '#3a2a78', '#000000', '#ffffff', 0.45),
        (128, 128), (44, 44, 44, 44))
    add('hud_pill.png', lambda: pill(200, 72, ['#3a2a78', '#2b1d5c'], '#ffffff', alpha=0.7, gloss=False),
        (200, 72), (36, 35, 36, 35))
    add('tip_bg.png', lambda: inset(200, 120, 40, '#3a2a78', '#1e1442', '#000000', '#ffffff', 0.9),
        (200, 120), (48, 48, 48, 48))
    add('score_bar_bg.png', score_bar_bg, (400, 64), (32, 31, 32, 31))
    add('score_bar_fill.png', score_bar_fill, (400, 64), (32, 31, 32, 31))
    add('ribbon_red.png', ribbon, (560, 150), (150, 60, 150, 60))
    add('ribbon_blue.png', lambda: ribbon(top='#79c8ff', bottom='#2a80ea', fold='#123f8a', line='#0a2a66'),
        (560, 150), (150, 60, 150, 60))
    add('guide_box.png', guide_box, (200, 160), (60, 60, 60, 60))
    add('guide_tail.png', guide_tail, (60, 40))
    add('picker_bg.png', lambda: inset(160, 140, 40, '#3a2a78', '#2b1d5c', '#000000', '#ffffff', 0.9),
        (160, 140), (52, 52, 52, 52))
    add('picker_arrow.png', picker_arrow, (48, 28))
    for st in ('normal', 'today', 'done'):
        add(f'signin_card_{st}.png', lambda st=st: signin_card(st), (180, 220), (48, 56, 48, 56))

    add('hand_pointer.png', hand_pointer, (160, 200))
    add('ufo.png', ufo, (280, 200))
    add('light_band.png', light_band, (64, 256), factor=1)
    add('particle_dot.png', particle_dot, (64, 64), factor=1)
    add('particle_spark.png', particle_spark, (64, 64))
    add('particle_star.png', particle_star, (64, 64))
    add('glow_rays.png', glow_rays, (512, 512), factor=1)
    add('focus_ring.png', focus_ring_rect, (160, 160), (72, 72, 72, 72))
    add('focus_ring_round.png', focus_ring_round, (192, 192))
    add('dim.png', lambda: dim(), (8, 8), (2, 2, 2, 2))
    add('white.png', lambda: dim(rgb='#ffffff'), (8, 8), (2, 2, 2, 2))
    add('bg_main.png', lambda: background('main'), (1080, 1920), mode='RGB', factor=1)
    add('bg_game.png', lambda: background('game', seed=11), (1080, 1920), mode='RGB', factor=1)

    only = os.environ.get('GEN_ONLY')  # comma-separated name prefixes, for quick iteration
    for name, fn, mode, factor in jobs:
        if only and not any(name.startswith(p) for p in only.split(',')):
            continue
        art.save(fn(), out_path(root, name), mode=mode, downsample_by=factor)
    with open(os.path.join(ui, 'ui_sprites.json'), 'w') as f:
        json.dump(dict(sorted(META.items())), f, indent=1)
        f.write('\n')
    # The sprite loader reads each picture's 9-slice borders from its sidecar: left, bottom, right, top.
    for name, entry in META.items():
        if 'slice' in entry:
            left, top, right, bottom = entry['slice']
            with open(os.path.join(ui, name[:-len('.png')] + '.sprite.json'), 'w') as f:
                json.dump({'border': [left, bottom, right, top]}, f)
                f.write('\n')
    print(f'interface: {len(jobs)} sprites in {ui}')


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'assets'))
