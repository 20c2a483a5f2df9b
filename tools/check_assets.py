#!/usr/bin/env python3
"""Self-check of the generated assets: every expected file exists with the right size and format.

Usage: check_assets.py [ASSETS_DIR]   (default: the repository's assets/). Exits 1 on any problem.
"""
import json
import os
import shutil
import struct
import subprocess
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep tools/ free of __pycache__
import manifest  # noqa: E402

problems = []
checked = 0


def fail(msg):
    problems.append(msg)


def check_png(path, size=None, mode='RGBA', want_ink=True):
    global checked
    checked += 1
    if not os.path.isfile(path):
        fail(f'missing: {path}')
        return None
    try:
        with Image.open(path) as im:
            im.load()
            if im.format != 'PNG':
                fail(f'{path}: not a PNG ({im.format})')
            if im.mode != mode:
                fail(f'{path}: mode {im.mode}, expected {mode}')
            if size is not None and tuple(im.size) != tuple(size):
                fail(f'{path}: size {im.size}, expected {tuple(size)}')
            if want_ink and im.mode == 'RGBA' and im.getchannel('A').getextrema()[1] == 0:
                fail(f'{path}: fully transparent')
            return im.size
    except OSError as e:
        fail(f'{path}: unreadable PNG ({e})')
        return None


def check_bubbles(root):
    d = os.path.join(root, manifest.BUBBLE_DIR)
    for name, size in manifest.bubble_files().items():
        check_png(os.path.join(d, name), size)


def check_ui(root):
    d = os.path.join(root, manifest.UI_DIR)
    meta_path = os.path.join(d, 'ui_sprites.json')
    if not os.path.isfile(meta_path):
        fail(f'missing: {meta_path}')
        return
    with open(meta_path) as f:
        meta = json.load(f)
    for name, size in manifest.UI_FIXED.items():
        if name not in meta:
            fail(f'{meta_path}: no entry for {name}')
    for name, entry in meta.items():
        mode = 'RGB' if name.startswith('bg_') else 'RGBA'
        size = check_png(os.path.join(d, name), entry['size'], mode)
        want = manifest.UI_FIXED.get(name)
        if want and tuple(entry['size']) != tuple(want):
            fail(f'{name}: listed size {entry["size"]}, layouts expect {want}')
        if 'slice' in entry and size:
            l, t, r, b = entry['slice']
            if l + r >= size[0] or t + b >= size[1]:
                fail(f'{name}: 9-slice borders {entry["slice"]} leave no centre in {size}')
            # The game reads the borders from the sidecar (left, bottom, right, top), not from the list.
            sidecar = os.path.join(d, name[:-len('.png')] + '.sprite.json')
            try:
                with open(sidecar) as f:
                    border = json.load(f).get('border')
            except (OSError, ValueError) as e:
                fail(f'{sidecar}: {e}')
            else:
                if border != [l, b, r, t]:
                    fail(f'{sidecar}: border {border}, the list says {[l, b, r, t]}')
        if 'hotspot' in entry and size:
            x, y = entry['hotspot']
            if not (0 <= x < size[0] and 0 <= y < size[1]):
                fail(f'{name}: hot spot {entry["hotspot"]} outside {size}')


def check_words(root):
    with open(os.path.join(HERE, 'strings.json'), encoding='utf-8') as f:
        strings = json.load(f)
    for key, entry in strings.items():
        sizes = {}
        for lang in manifest.LANGUAGES:
            if not entry.get(lang):
                fail(f'strings.json: {key} has no {lang} text')
            sizes[lang] = check_png(os.path.join(root, manifest.IMAGE_DIR, lang, key + '.png'))
        if len(set(s for s in sizes.values() if s)) > 1:
            fail(f'{key}: language variants differ in size {sizes}')
    for lang in manifest.LANGUAGES:
        d = os.path.join(root, manifest.IMAGE_DIR, lang)
        if os.path.isdir(d):
            for f in sorted(os.listdir(d)):
                if f.endswith('.png') and f[:-4] not in strings:
                    fail(f'{d}/{f}: not in strings.json (stale output?)')


def ogg_info(path):
    """(channels, rate, seconds) from the Vorbis id header and the last page's granule position."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:4] != b'OggS':
        raise ValueError('no Ogg signature')
    i = data.find(b'\x01vorbis')
    if i < 0:
        raise ValueError('not Vorbis')
    channels = data[i + 11]
    rate = struct.unpack('<I', data[i + 12:i + 16])[0]
    last = data.rfind(b'OggS')
    granule = struct.unpack('<q', data[last + 6:last + 14])[0]
    return channels, rate, granule / rate


def sox_peak(path):
    sox = shutil.which('sox')
    if not sox:
        return None
    r = subprocess.run([sox, path, '-n', 'stat'], capture_output=True, text=True)
    peak = 0.0
    for line in r.stderr.splitlines():
        if line.startswith(('Maximum amplitude', 'Minimum amplitude')):
            peak = max(peak, abs(float(line.split()[-1])))
    return peak


def check_audio(root):
    global checked
    d = os.path.join(root, manifest.AUDIO_DIR)
    total = 0
    for name in manifest.MUSIC + manifest.EFFECTS:
        path = os.path.join(d, name + '.ogg')
        checked += 1
        if not os.path.isfile(path):
            fail(f'missing: {path}')
            continue
        total += os.path.getsize(path)
        try:
            ch, rate, secs = ogg_info(path)
        except ValueError as e:
            fail(f'{path}: {e}')
            continue
        lo, hi = (16, 30) if name in manifest.MUSIC else (0.05, 4)
        if not lo <= secs <= hi:
            fail(f'{path}: {secs:.2f} s, expected {lo}..{hi} s')
        if rate != 44100:
            fail(f'{path}: {rate} Hz')
        peak = sox_peak(path)
        if peak is not None and peak >= 0.999:
            fail(f'{path}: clips (peak {peak:.3f})')
        if peak is not None and peak < 0.2:
            fail(f'{path}: nearly silent (peak {peak:.3f})')
    for f in os.listdir(d) if os.path.isdir(d) else []:
        if f.endswith('.ogg') and f[:-4] not in manifest.MUSIC + manifest.EFFECTS:
            fail(f'{d}/{f}: not a known clip name')
    if total > manifest.AUDIO_BUDGET_BYTES:
        fail(f'{d}: {total} bytes, over the {manifest.AUDIO_BUDGET_BYTES} byte budget')


def check_fonts(root):
    global checked
    d = os.path.join(root, manifest.FONT_DIR)
    for name in manifest.FONTS:
        path = os.path.join(d, name)
        checked += 1
        if not os.path.isfile(path) or os.path.getsize(path) == 0:
            fail(f'missing: {path}')
            continue
        with open(path, 'rb') as f:
            head = f.read(4)
        if name.endswith('.otf') and head != b'OTTO':
            fail(f'{path}: not an OpenType font')
        if name.endswith('.ttf') and head != b'\x00\x01\x00\x00':
            fail(f'{path}: not a TrueType font')


def main(root):
    check_bubbles(root)
    check_ui(root)
    check_words(root)
    check_audio(root)
    check_fonts(root)
    for p in problems:
        print('FAIL', p)
    print(f'asset check: {checked} files, {len(problems)} problems')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', 'assets')))
