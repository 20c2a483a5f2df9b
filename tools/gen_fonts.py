#!/usr/bin/env python3
"""Runtime fonts: copies two freely licensed fonts from Debian packages, with their licences.

Dosis ExtraBold (SIL Open Font License, package fonts-dosis) is the game's rounded face for
numbers and dynamic labels; DejaVu Sans Bold (Bitstream Vera licence, fonts-dejavu-core) backs
it up for any glyph Dosis lacks.
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # keep tools/ free of __pycache__
import manifest  # noqa: E402

FONTS = [
    # (source font, bundled name, Debian copyright file, bundled licence name)
    ('/usr/share/fonts/opentype/dosis/Dosis-ExtraBold.otf', 'Dosis-ExtraBold.otf',
     '/usr/share/doc/fonts-dosis/copyright', 'Dosis-LICENSE.txt'),
    ('/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf', 'DejaVuSans-Bold.ttf',
     '/usr/share/doc/fonts-dejavu-core/copyright', 'DejaVuSans-LICENSE.txt'),
]


def main(root):
    out = os.path.join(root, manifest.FONT_DIR)
    os.makedirs(out, exist_ok=True)
    for src, name, lic, lic_name in FONTS:
        shutil.copyfile(src, os.path.join(out, name))
        shutil.copyfile(lic, os.path.join(out, lic_name))
    print(f'fonts: {len(FONTS)} fonts with licences in {out}')


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'assets'))
