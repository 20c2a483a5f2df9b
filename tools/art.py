"""Small raster toolkit shared by the picture generators.

Everything is drawn at SS times the final size as float32 arrays (straight RGBA in 0..1),
shaded with signed distance fields, and box-filtered down at the end so edges come out
smoothly anti-aliased without fringes.
"""
import math
import os

import numpy as np
from PIL import Image, ImageDraw
from scipy import ndimage

SS = 4
F32 = np.float32


# ---------------------------------------------------------------- colours

def hex_rgb(h):
    h = h.lstrip('#')
    return np.array([int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)], dtype=F32)


def mix(a, b, t):
    return (np.asarray(a, F32) * (1 - t) + np.asarray(b, F32) * t).astype(F32)


def lighten(c, t):
    return mix(c, (1, 1, 1), t)


def darken(c, t):
    return mix(c, (0, 0, 0), t)


# ---------------------------------------------------------------- masks

def draw_mask(w, h, fn):
    """Mask of whatever fn(ImageDraw) paints with fill=255 on a w x h canvas."""
    im = Image.new('L', (w, h), 0)
    fn(ImageDraw.Draw(im))
    return np.asarray(im, dtype=F32) / 255.0


def rrect_mask(w, h, box, r):
    return draw_mask(w, h, lambda d: d.rounded_rectangle(box, radius=r, fill=255))


def ellipse_mask(w, h, box):
    return draw_mask(w, h, lambda d: d.ellipse(box, fill=255))


def poly_mask(w, h, pts):
    pts = [tuple(map(float, p)) for p in pts]
    return draw_mask(w, h, lambda d: d.polygon(pts, fill=255))


def capsule_mask(w, h, p0, p1, r):
    """A stroke with round ends from p0 to p1 of radius r."""
    def fn(d):
        d.line([tuple(p0), tuple(p1)], fill=255, width=int(round(2 * r)))
        for p in (p0, p1):
            d.ellipse([p[0] - r, p[1] - r, p[0] + r, p[1] + r], fill=255)
    return draw_mask(w, h, fn)


def union(*ms):
    return np.maximum.reduce(ms)


def subtract(a, b):
    return np.clip(a - b, 0, 1)


def intersect(a, b):
    return np.minimum(a, b)


def sdf(mask):
    """Signed distance in pixels, positive inside the shape."""
    inside = mask > 0.5
    return (ndimage.distance_transform_edt(inside) - ndimage.distance_transform_edt(~inside)).astype(F32)


def grow(mask, px):
    """Mask dilated (px > 0) or eroded (px < 0) by px pixels, anti-aliased."""
    d = sdf(mask) + px
    return np.clip(d + 0.5, 0, 1).astype(F32)


def blur(a, sigma):
    if sigma <= 0:
        return a
    if a.ndim == 3:
        return np.stack([ndimage.gaussian_filter(a[..., i], sigma) for i in range(a.shape[2])], -1).astype(F32)
    return ndimage.gaussian_filter(a, sigma).astype(F32)


def shift(a, dx, dy):
    return ndimage.shift(a, (dy, dx) + ((0,) if a.ndim == 3 else ()), order=1, mode='constant').astype(F32)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0, 1)
    return (t * t * (3 - 2 * t)).astype(F32)


# ---------------------------------------------------------------- layers

def blank(w, h):
    return np.zeros((h, w, 4), dtype=F32)


def solid(w, h, rgb, alpha):
    out = np.empty((h, w, 4), dtype=F32)
    out[..., :3] = np.asarray(rgb, F32)
    out[..., 3] = alpha
    return out


def colored(rgb_img, alpha):
    """A layer from an h x w x 3 colour array (or one colour) and an alpha mask."""
    h, w = alpha.shape
    out = np.empty((h, w, 4), dtype=F32)
    out[..., :3] = rgb_img
    out[..., 3] = alpha
    return out


def over(dst, src):
    """Straight-alpha 'src over dst', in place on dst; returns dst."""
    sa = src[..., 3:4]
    da = dst[..., 3:4]
    oa = sa + da * (1 - sa)
    safe = np.where(oa > 1e-6, oa, 1)
    dst[..., :3] = (src[..., :3] * sa + dst[..., :3] * da * (1 - sa)) / safe
    dst[..., 3:4] = oa
    return dst


def vgrad(w, h, stops, y0=0, y1=None):
    """Vertical gradient through colour stops [(t, rgb), ...] between rows y0 and y1."""
    y1 = h if y1 is None else y1
    t = np.clip((np.arange(h, dtype=F32) - y0) / max(1, (y1 - y0)), 0, 1)
    ts = [s[0] for s in stops]
    cols = np.array([s[1] for s in stops], F32)
    rgb = np.stack([np.interp(t, ts, cols[:, i]) for i in range(3)], -1)
    return np.broadcast_to(rgb[:, None, :], (h, w, 3)).astype(F32).copy()


def radial(w, h, cx, cy, r):
    yy, xx = np.mgrid[0:h, 0:w].astype(F32)
    return np.clip(np.hypot(xx - cx, yy - cy) / r, 0, 1).astype(F32)


def bevel_shade(mask, width, light=(-0.45, -0.75, 0.55), dist=None):
    """Lambert shading (about 0 flat, + lit, - shadowed) of a rim of the given width."""
    d = sdf(mask) if dist is None else dist
    hgt = smoothstep(0, width, d) * width
    gy, gx = np.gradient(ndimage.gaussian_filter(hgt, max(1.0, width / 8)))
    n = np.stack([-gx, -gy, np.ones_like(gx)], -1)
    n /= np.linalg.norm(n, axis=-1, keepdims=True)
    l = np.asarray(light, F32)
    l = l / np.linalg.norm(l)
    flat = l[2]
    return (n @ l - flat).astype(F32)


def apply_shade(layer, shade, gain_light=0.9, gain_dark=0.9):
    rgb = layer[..., :3]
    s = shade[..., None]
    lit = rgb + (1 - rgb) * np.clip(s, 0, None) * gain_light
    out = np.where(s > 0, lit, rgb * (1 + np.clip(s, None, 0) * gain_dark))
    layer[..., :3] = np.clip(out, 0, 1)
    return layer


def drop_shadow(mask, dx, dy, sigma, alpha, rgb=(0, 0, 0)):
    m = blur(shift(mask, dx, dy), sigma) * alpha
    return colored(np.asarray(rgb, F32), m)


def outline_layer(mask, width, rgb, alpha=1.0):
    ring = grow(mask, width)
    return colored(np.asarray(rgb, F32), ring * alpha)


def sparkle_mask(w, h, cx, cy, r, thin=0.18):
    """A four-point twinkle star."""
    yy, xx = np.mgrid[0:h, 0:w].astype(F32)
    dx = np.abs(xx - cx) / r
    dy = np.abs(yy - cy) / r
    # astroid-like star: |x|^p + |y|^p < 1 with p < 1
    p = 0.45
    v = dx ** p + dy ** p
    core = np.clip((1 - v) * 6, 0, 1)
    glow = np.clip(1 - np.hypot(dx, dy) / (thin * 3), 0, 1) ** 2
    return np.clip(core + glow * 0.6, 0, 1).astype(F32)


# ---------------------------------------------------------------- output

def downsample(layer, f=SS):
    h, w = layer.shape[:2]
    h2, w2 = h // f, w // f
    a = layer[:h2 * f, :w2 * f]
    pre = a[..., :3] * a[..., 3:4]
    pre = pre.reshape(h2, f, w2, f, 3).mean(axis=(1, 3))
    al = a[..., 3].reshape(h2, f, w2, f).mean(axis=(1, 3))[..., None]
    rgb = np.where(al > 1e-6, pre / np.where(al > 1e-6, al, 1), 0)
    return np.concatenate([rgb, al], -1).astype(F32)


def to_image(layer, mode='RGBA'):
    a = np.clip(layer * 255 + 0.5, 0, 255).astype(np.uint8)
    im = Image.fromarray(a, 'RGBA')
    if mode == 'RGB':
        im = im.convert('RGB')
    return im


def save(layer, path, mode='RGBA', downsample_by=SS):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    lay = downsample(layer, downsample_by) if downsample_by > 1 else layer
    im = to_image(lay, mode)
    im.save(path, optimize=True)
    return im


def polar_poly(cx, cy, radii, n, start=-math.pi / 2):
    """Points of a polygon whose vertex i lies at radii[i % len(radii)]."""
    pts = []
    for i in range(n):
        a = start + 2 * math.pi * i / n
        r = radii[i % len(radii)]
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def curve(fn, n=400):
    return [fn(2 * math.pi * i / n) for i in range(n)]
