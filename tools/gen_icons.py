#!/usr/bin/env python3
"""The desktop icon in the hicolor theme's sizes: the blue gem piece, drawn at its
supersampled size (512 px) and reduced to each size, into dist/icons/<N>x<N>/gemfall.png."""
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # keep tools/ free of __pycache__
import art  # noqa: E402
import gen_bubbles  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def premultiplied_resize(im, size):
    # Resized with premultiplied alpha, so the transparent corners do not bleed dark fringes.
    pre = im.convert('RGBa').resize((size, size), Image.LANCZOS)
    return pre.convert('RGBA')


def main(out):
    big = art.to_image(gen_bubbles.piece('blue'))
    for size in SIZES:
        path = os.path.join(out, f'{size}x{size}', 'gemfall.png')
        os.makedirs(os.path.dirname(path), exist_ok=True)
        premultiplied_resize(big, size).save(path, optimize=True)
    print(f'icons: {len(SIZES)} sizes in {out}')


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'dist', 'icons'))
