#!/usr/bin/env python3
"""Word pictures: every caption, title and notice of the interface, in three languages.

Reads tools/strings.json (key -> cn, en, ft and a style) and writes
assets/Image/<cn|en|ft>/<key>.png. The three variants of one key share one pixel size (the
largest of the three, text centred), so a language swap never changes a layout.
Simplified Chinese uses Noto Sans CJK SC, traditional Chinese Noto Sans CJK TC, English the
rounded Dosis ExtraBold; all come from Debian packages and are needed only here.
"""
import json
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont
from scipy import ndimage

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # keep tools/ free of __pycache__
import art  # noqa: E402
from art import F32, hex_rgb as H  # noqa: E402
import manifest  # noqa: E402

SS = 2
HERE = os.path.dirname(os.path.abspath(__file__))

CJK = '/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc'
CJK_INDEX = {'cn': 2, 'ft': 3}  # SC and TC faces inside the collection
LATIN = '/usr/share/fonts/opentype/dosis/Dosis-ExtraBold.otf'
LATIN_SCALE = 1.18  # Dosis sets smaller than a CJK em; this evens out the visual size

# fill stops (top to bottom), outline px and colour, outer white rim px, shadow (dx, dy, blur, alpha),
# font size px, maximum width px, whether long text wraps onto several lines; cjk_outline scales the
# outline for Chinese, whose thin strokes make an equal outline read lighter than around Dosis.
STYLES = {
    'button':     dict(size=60, fill=['#ffffff', '#eef3ff'], outline=5, line='#2b1d5c', shadow=(0, 4, 2, 0.35),
                       max_width=300, cjk_outline=1.5),
    'ribbon':     dict(size=62, fill=['#ffffff', '#ffe6ec'], outline=5, line='#760d20', shadow=(0, 4, 2, 0.35),
                       max_width=420),
    'body':       dict(size=46, fill=['#8a5426', '#70401a'], emboss=True, max_width=700, wrap=True),
    'label':      dict(size=40, fill=['#ffffff', '#e8ecff'], outline=4, line='#2b1d5c', shadow=(0, 3, 1.5, 0.3),
                       max_width=260),
    'small':      dict(size=36, fill=['#ffffff', '#eef3ff'], outline=4, line='#2b1d5c', shadow=(0, 3, 1.5, 0.3),
                       max_width=320),
    'card':       dict(size=38, fill=['#ffffff', '#eef3ff'], outline=4, line='#3e3370', shadow=(0, 3, 1.5, 0.3),
                       max_width=160),
    'banner':     dict(size=120, fill=['#fffde0', '#ffd21f', '#ff9500'], outline=9, line='#8a3c00', outer=6,
                       shadow=(0, 9, 5, 0.4), gloss=True, max_width=960),
    'banner_sad': dict(size=120, fill=['#f2f6ff', '#aac0ee', '#6b7fba'], outline=9, line='#1e2a55', outer=6,
                       shadow=(0, 9, 5, 0.4), gloss=True, max_width=960),
    'notice':     dict(size=66, fill=['#ffffff', '#fff0a8'], outline=6, line='#3d1877', outer=4,
                       shadow=(0, 6, 3, 0.35), max_width=900, wrap=True),
    'sticker':    dict(size=54, fill=['#ffffff', '#ffe0e6'], outline=5, line='#a81a33', outer=4,
                       shadow=(0, 4, 2, 0.35), max_width=320, tilt=-10),
    'combo':      dict(size=104, fill=None, outline=8, line=None, outer=6, shadow=(0, 8, 4, 0.4), gloss=True,
                       max_width=900),
    'tip':        dict(size=46, fill=['#ffffff', '#f4efff'], shadow=(0, 3, 2, 0.5), max_width=880, wrap=True),
    # The tutorial's prompts: one size for every step and language (the HUD shows each at its pixel size),
    # at most two lines in the box's inner width.
    'guide':      dict(size=46, fill=['#4a2d8a', '#3a2270'], max_width=800, wrap=True),
    # The box's "tap to continue" marker: a lighter purple than the prompt over it, solid on the white box.
    'guide_hint': dict(size=36, fill=['#7048d0', '#5f38b8'], max_width=320),
    'logo':       dict(size=168, fill=None, outline=9, line='#2b1d5c', outer=7, shadow=(0, 10, 6, 0.4),
                       gloss=True, max_width=980, per_glyph=True),
}

GEM_STOPS = [('#d6f1ff', '#2e8bff', '#0d3fa8'), ('#d7ffb0', '#35c24a', '#0e6a24'),
             ('#fff1b0', '#ff9a1a', '#b34700'), ('#f1e0ff', '#9d55f5', '#4a1a9e'),
             ('#ffe0ea', '#ff3d5e', '#a3102e')]

NO_LINE_START = set('，。！？、；：）」』,.!?;:)')
PHRASE_END = set('，。！？、；：')


def font_for(lang, size):
    if lang == 'en':
        return ImageFont.truetype(LATIN, int(round(size * LATIN_SCALE)))
    return ImageFont.truetype(CJK, size, index=CJK_INDEX[lang])


def text_width(font, s):
    return font.getlength(s)


def tokens(lang, text, phrases=False):
    """Units a line may break between: words, or CJK characters (or whole phrases up to a comma)."""
    if lang == 'en':
        words = text.split(' ')
        return [w + (' ' if i < len(words) - 1 else '') for i, w in enumerate(words)]
    out = []
    for ch in text:
        if out and (ch in NO_LINE_START or (phrases and out[-1][-1] not in PHRASE_END)):
            out[-1] += ch
        else:
            out.append(ch)
    return out


def greedy(font, toks, limit):
    lines, cur = [], ''
    for t in toks:
        if cur and text_width(font, (cur + t).rstrip()) > limit:
            lines.append(cur.rstrip())
            cur = t
        else:
            cur += t
    lines.append(cur.rstrip())
    return lines


def wrap(lang, text, font, max_width):
    """Fewest lines that fit, then the most even ones; CJK text prefers breaks after punctuation."""
    best = None
    for phrases in ((True, False) if lang != 'en' else (False,)):
        toks = tokens(lang, text, phrases)
        longest = max(text_width(font, t) for t in toks)
        if longest > max_width:
            continue
        for limit in np.linspace(longest, max_width, 48):
            lines = greedy(font, toks, limit)
            widest = max(text_width(font, ln) for ln in lines)
            score = (len(lines), 0 if phrases else 1, widest)
            if best is None or score < best[0]:
                best = (score, lines)
    return best[1] if best else greedy(font, tokens(lang, text), max_width)


def layout(lang, text, st):
    size = st['size']
    while True:
        font = font_for(lang, size * SS)
        if st.get('wrap'):
            lines = []
            for para in text.split('\n'):
                lines += wrap(lang, para, font, st['max_width'] * SS)
        else:
            lines = text.split('\n')
        widest = max(text_width(font, ln) for ln in lines)
        if widest <= st['max_width'] * SS or size <= 16:
            return font, lines
        size -= 2


def ink_masks(lang, text, st):
    """Full text mask, plus one mask per glyph when glyphs are coloured one by one."""
    font, lines = layout(lang, text, st)
    pad = int((st.get('outline', 0) + st.get('outer', 0) + 14) * SS)
    asc, desc = font.getmetrics()
    line_h = int((asc + desc) * (1.12 if lang == 'en' else 1.2))
    widths = [text_width(font, ln) for ln in lines]
    w = int(max(widths)) + 2 * pad
    h = line_h * len(lines) + 2 * pad
    im = Image.new('L', (w, h), 0)
    d = ImageDraw.Draw(im)
    glyphs = []
    for i, ln in enumerate(lines):
        y = pad + i * line_h + line_h // 2
        if st.get('per_glyph'):
            x = (w - widths[i]) / 2
            for k, ch in enumerate(ln):
                g = Image.new('L', (w, h), 0)
                bounce = (-1) ** k * 5 * SS
                ImageDraw.Draw(g).text((x, y + bounce), ch, font=font, fill=255, anchor='lm')
                d.text((x, y + bounce), ch, font=font, fill=255, anchor='lm')
                glyphs.append(np.asarray(g, F32) / 255)
                x += text_width(font, ch)
        else:
            d.text((w / 2, y), ln, font=font, fill=255, anchor='mm')
    return np.asarray(im, F32) / 255, glyphs


def centre_row(lang, text, st):
    """Row (in render pixels) through the middle of a capital or an ideograph on the first line, or
    None when the text is set on several lines or tilted. Single-line pictures are cropped evenly about
    it, so a word with a descender ("Target") sits on the same line as the digits beside it."""
    if st.get('tilt') or st.get('per_glyph'):
        return None
    font, lines = layout(lang, text, st)
    if len(lines) != 1:
        return None
    pad = int((st.get('outline', 0) + st.get('outer', 0) + 14) * SS)
    asc, desc = font.getmetrics()
    line_h = int((asc + desc) * (1.12 if lang == 'en' else 1.2))
    ref = Image.new('L', (line_h * 3, line_h + 2 * pad), 0)
    ImageDraw.Draw(ref).text((ref.width / 2, pad + line_h // 2), 'H' if lang == 'en' else '中', font=font,
                             fill=255, anchor='mm')
    rows = np.nonzero(np.asarray(ref).max(axis=1) > 127)[0]
    return (rows[0] + rows[-1] + 1) / 2


def fill_layer(mask, stops):
    ys = np.nonzero(mask.max(axis=1) > 0.3)[0]
    y0, y1 = (ys[0], ys[-1]) if len(ys) else (0, mask.shape[0])
    h, w = mask.shape
    return art.colored(art.vgrad(w, h, [(i / (len(stops) - 1), H(c)) for i, c in enumerate(stops)], y0, y1), mask)


def gloss_layer(mask):
    ys = np.nonzero(mask.max(axis=1) > 0.3)[0]
    if not len(ys):
        return None
    y0, y1 = ys[0], ys[-1]
    h, w = mask.shape
    band = art.vgrad(w, h, [(0, (1, 1, 1)), (0.48, (1, 1, 1)), (0.5, (0, 0, 0)), (1, (0, 0, 0))], y0, y1)[..., 0]
    return art.colored(np.ones(3, F32), mask * band * 0.35)


def render(lang, text, st, entry):
    mask, glyphs = ink_masks(lang, text, st)
    h, w = mask.shape
    out = art.blank(w, h)
    outline = st.get('outline', 0) * SS * (st.get('cjk_outline', 1) if lang != 'en' else 1)
    outer = st.get('outer', 0) * SS
    colours = entry.get('colours')
    line = entry.get('outline') or st.get('line') or (colours[2] if colours else '#2b1d5c')
    sil = mask
    if outline:
        sil = art.grow(mask, outline)
    if outer:
        sil = art.grow(sil, outer)
    if 'shadow' in st:
        dx, dy, b, a = st['shadow']
        art.over(out, art.drop_shadow(sil, dx * SS, dy * SS, b * SS, a, (0.1, 0.05, 0.2)))
    if outer:
        art.over(out, art.colored(np.ones(3, F32), sil))
    if st.get('emboss'):
        art.over(out, art.colored(np.ones(3, F32), art.shift(mask, 0, 2 * SS) * 0.7))
    if st.get('per_glyph'):
        for k, g in enumerate(glyphs):
            top, mid, deep = GEM_STOPS[k % len(GEM_STOPS)]
            art.over(out, art.colored(H(line), art.grow(g, outline)))
            art.over(out, art.colored(H(deep), art.grow(g, outline * 0.45)))
            lay = fill_layer(g, [top, mid, mid, deep])
            art.over(out, lay)
            gl = gloss_layer(g)
            if gl is not None:
                art.over(out, gl)
    else:
        if outline:
            art.over(out, art.colored(H(line), art.grow(mask, outline)))
        stops = entry.get('fill') or st['fill'] or [colours[0], colours[1], colours[1], colours[2]]
        art.over(out, fill_layer(mask, stops))
        if st.get('gloss'):
            art.over(out, gloss_layer(mask))
    if st.get('tilt'):
        out = rotate(out, st['tilt'])
    return out


def rotate(layer, deg):
    pre = layer.copy()
    pre[..., :3] *= pre[..., 3:4]
    rot = np.stack([ndimage.rotate(pre[..., i], deg, reshape=True, order=1) for i in range(4)], -1)
    a = rot[..., 3:4]
    rot[..., :3] = np.where(a > 1e-6, rot[..., :3] / np.where(a > 1e-6, a, 1), 0)
    return np.clip(rot, 0, 1).astype(F32)


def crop(layer, margin=2, centre=None):
    """Cut to the ink plus a margin; with a centre row, evenly above and below it."""
    a = layer[..., 3]
    ys, xs = np.nonzero(a > 1 / 255)
    if not len(ys):
        return layer
    y0, y1 = max(0, ys.min() - margin), min(layer.shape[0], ys.max() + 1 + margin)
    if centre is not None:
        c = int(round(centre))
        half = max(c - y0, y1 - c)
        y0, y1 = max(0, c - half), min(layer.shape[0], c + half)
    x0, x1 = max(0, xs.min() - margin), min(layer.shape[1], xs.max() + 1 + margin)
    return layer[y0:y1, x0:x1]


def load_strings(path=os.path.join(HERE, 'strings.json')):
    with open(path, encoding='utf-8') as f:
        return json.load(f)


def main(root):
    strings = load_strings()
    only = os.environ.get('GEN_ONLY')
    count = 0
    for key, entry in strings.items():
        if only and not any(key.startswith(p) for p in only.split(',')):
            continue
        st = STYLES[entry['style']]
        pics = {}
        for lang in manifest.LANGUAGES:
            row = centre_row(lang, entry[lang], st)
            pics[lang] = crop(art.downsample(render(lang, entry[lang], st, entry), SS),
                              centre=None if row is None else row / SS)
        w = max(p.shape[1] for p in pics.values())
        h = max(p.shape[0] for p in pics.values())
        w += w % 2
        h += h % 2
        for lang, p in pics.items():
            canvas = art.blank(w, h)
            y0 = (h - p.shape[0]) // 2
            x0 = 0 if entry.get('align') == 'left' else (w - p.shape[1]) // 2
            canvas[y0:y0 + p.shape[0], x0:x0 + p.shape[1]] = p
            path = os.path.join(root, manifest.IMAGE_DIR, lang, key + '.png')
            art.save(canvas, path, downsample_by=1)
        count += 1
    print(f'word pictures: {count} keys x {len(manifest.LANGUAGES)} languages')


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', 'assets'))
