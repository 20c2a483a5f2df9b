#!/usr/bin/env python3
"""Mock screens built from the generated assets, for judging them by eye (not used by the game).

Usage: preview_screens.py OUT_DIR [ASSETS_DIR] [LANG]
Writes menu.png, play.png and panels.png at the 1080 x 1920 design size.
"""
import json
import os
import random
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


class Kit:
    def __init__(self, assets, lang):
        self.assets = assets
        self.lang = lang
        with open(os.path.join(assets, 'Sprites/UI/ui_sprites.json')) as f:
            self.meta = json.load(f)

    def ui(self, name):
        return Image.open(os.path.join(self.assets, 'Sprites/UI', name)).convert('RGBA')

    def bubble(self, name):
        return Image.open(os.path.join(self.assets, 'Sprites/Bubble', name)).convert('RGBA')

    def word(self, key):
        return Image.open(os.path.join(self.assets, 'Image', self.lang, key + '.png')).convert('RGBA')

    def sliced(self, name, w, h):
        """Nine-slice scaling with the borders listed in ui_sprites.json."""
        im = self.ui(name)
        l, t, r, b = self.meta[name]['slice']
        sw, sh = im.size
        out = Image.new('RGBA', (w, h))
        xs = [(0, l, 0, l), (l, sw - r, l, w - r), (sw - r, sw, w - r, w)]
        ys = [(0, t, 0, t), (t, sh - b, t, h - b), (sh - b, sh, h - b, h)]
        for sx0, sx1, dx0, dx1 in xs:
            for sy0, sy1, dy0, dy1 in ys:
                if dx1 > dx0 and dy1 > dy0:
                    out.alpha_composite(im.crop((sx0, sy0, sx1, sy1)).resize((dx1 - dx0, dy1 - dy0)), (dx0, dy0))
        return out


def paste(canvas, im, cx, cy, scale=1.0):
    if scale != 1.0:
        im = im.resize((max(1, int(im.size[0] * scale)), max(1, int(im.size[1] * scale))), Image.LANCZOS)
    canvas.alpha_composite(im, (int(cx - im.size[0] / 2), int(cy - im.size[1] / 2)))


def menu(k):
    c = k.ui('bg_main.png')
    paste(c, k.ui('glow_rays.png'), 540, 420, 1.6)
    paste(c, k.word('title_logo'), 540, 420)
    for i, col in enumerate(['blue', 'green', 'orange', 'purple', 'red']):
        paste(c, k.bubble(f'bubble_{col}.png'), 300 + i * 120, 620, 0.9)
    paste(c, k.ui('hud_pill.png'), 540, 760, 1.4)
    paste(c, k.word('txt_best'), 470, 760)
    paste(c, k.ui('icon_star.png'), 120, 110, 0.6)
    paste(c, k.sliced('hud_pill.png', 240, 72), 240, 110)
    for i, (btn, cap) in enumerate((('btn_green.png', 'btn_start'), ('btn_orange.png', 'btn_continue'))):
        paste(c, k.sliced(btn, 520, 150), 540, 1060 + i * 190)
        paste(c, k.word(cap), 540, 1052 + i * 190)
    for i, (btn, cap) in enumerate((('btn_shop.png', 'txt_shop'), ('btn_leaderboard.png', 'txt_rank'),
                                    ('btn_rate.png', 'txt_rate'), ('btn_signin.png', 'txt_daily'))):
        x = 225 + i * 210
        paste(c, k.ui(btn), x, 1560)
        paste(c, k.word(cap), x, 1650)
    paste(c, k.ui('toggle_music_on.png'), 860, 110, 0.8)
    paste(c, k.ui('toggle_sound_off.png'), 980, 110, 0.8)
    return c


def play(k):
    rnd = random.Random(3)
    c = k.ui('bg_game.png')
    paste(c, k.ui('btn_pause.png'), 90, 110, 0.85)
    for i, (label, val) in enumerate((('txt_level', None), ('txt_target', None))):
        x = 330 + i * 300
        paste(c, k.sliced('hud_pill.png', 260, 72), x, 110)
        paste(c, k.word(label), x - 50, 110)
    paste(c, k.sliced('hud_pill.png', 200, 72), 960, 110)
    paste(c, k.ui('icon_star.png'), 890, 105, 0.6)
    paste(c, k.sliced('score_bar_bg.png', 700, 64), 540, 230)
    paste(c, k.sliced('score_bar_fill.png', 460, 64), 420, 230)
    cell, n = 104, 10
    x0, y0 = 540 - cell * n / 2, 400
    paste(c, k.sliced('board_bg.png', cell * n + 40, cell * n + 40), 540, y0 + cell * n / 2)
    cols = ['blue', 'green', 'orange', 'purple', 'red']
    for y in range(n):
        for x in range(n):
            cx, cy = x0 + cell * (x + 0.5), y0 + cell * (y + 0.5)
            paste(c, k.bubble(f'bubble_{rnd.choice(cols)}.png'), cx, cy, cell / 128)
            if (x, y) in ((2, 3), (3, 3)):
                paste(c, k.bubble('bubble_hint.png'), cx, cy, cell / 128)
            if (x, y) == (7, 8):
                paste(c, k.bubble('bubble_blocker.png'), cx, cy, cell / 128)
    # a burst in progress
    for i, fr in enumerate(('frag_red_0', 'frag_red_1', 'frag_red_2', 'frag_red_3')):
        paste(c, k.bubble(fr + '.png'), 680 + (i - 1.5) * 50, 850 - (i % 2) * 50)
    paste(c, k.bubble('bubble_explode.png'), 680, 870, 0.8)
    paste(c, k.word('combo_3'), 540, 1000)
    paste(c, k.ui('hand_pointer.png'), x0 + cell * 2.5 - 66 + 80, y0 + cell * 3.5 - 8 + 100)
    for i, icon in enumerate(('icon_brush.png', 'icon_hammer.png', 'icon_refresh.png')):
        x = 300 + i * 240
        paste(c, k.ui('item_slot.png'), x, 1620)
        paste(c, k.ui(icon), x, 1615, 0.9)
        if i == 1:
            paste(c, k.ui('badge_price.png'), x + 30, 1700)
            paste(c, k.ui('icon_star.png'), x, 1700, 0.3)
        else:
            paste(c, k.ui('badge_count.png'), x + 55, 1560)
    paste(c, k.ui('ufo.png'), 880, 1800, 0.8)
    paste(c, k.sliced('tip_bg.png', 700, 110), 540, 1460)
    paste(c, k.word('tips_hammer'), 540, 1460)
    return c


def panels(k):
    c = k.ui('bg_game.png')
    dim = k.ui('dim.png').resize(c.size)
    dim.putalpha(140)
    c.alpha_composite(dim)
    # fail panel
    paste(c, k.sliced('panel_bg.png', 820, 640), 540, 520)
    paste(c, k.ui('ribbon_red.png'), 540, 230)
    paste(c, k.word('title_fail'), 540, 218)
    paste(c, k.word('txt_fail_body'), 540, 400)
    paste(c, k.sliced('btn_green.png', 360, 130), 540, 560)
    paste(c, k.ui('icon_video.png'), 420, 552, 0.6)
    paste(c, k.word('btn_revive'), 570, 552)
    paste(c, k.ui('btn_close.png'), 910, 240, 0.8)
    # sign-in strip
    paste(c, k.sliced('panel_bg.png', 1000, 560), 540, 1190)
    paste(c, k.ui('ribbon_blue.png'), 540, 930)
    paste(c, k.word('title_sign_in'), 540, 918)
    for i, st in enumerate(('done', 'done', 'today', 'normal', 'normal')):
        x = 180 + i * 180
        paste(c, k.sliced(f'signin_card_{st}.png', 160, 210), x, 1150)
        paste(c, k.word(f'txt_day_{i + 1}'), x, 1080)
        paste(c, k.ui('icon_star.png'), x, 1160, 0.6)
        if st == 'done':
            paste(c, k.ui('icon_check.png'), x + 40, 1200, 0.5)
    paste(c, k.sliced('btn_green.png', 300, 120), 360, 1370)
    paste(c, k.word('btn_collect'), 360, 1362)
    paste(c, k.sliced('btn_orange.png', 300, 120), 720, 1370)
    paste(c, k.word('btn_double'), 720, 1362)
    paste(c, k.word('banner_level_passed'), 540, 1620)
    paste(c, k.sliced('tip_bg.png', 900, 120), 540, 1800)
    paste(c, k.word('tips_zan_shi_wu'), 540, 1800)
    return c


def main(out, assets, lang):
    os.makedirs(out, exist_ok=True)
    k = Kit(assets, lang)
    for name, fn in (('menu', menu), ('play', play), ('panels', panels)):
        fn(k).convert('RGB').save(os.path.join(out, f'{name}_{lang}.png'))
    print(f'previews written to {out}')


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, '..', 'assets'),
         sys.argv[3] if len(sys.argv) > 3 else 'en')
