"""What the generators must produce; shared by the generators and by check_assets.py."""

BUBBLE_DIR = 'Sprites/Bubble'
UI_DIR = 'Sprites/UI'
IMAGE_DIR = 'Image'
AUDIO_DIR = 'Audio'
FONT_DIR = 'Fonts'

# Indexed like the piece colour enumeration: blue, green, orange, purple, red.
COLOURS = ['blue', 'green', 'orange', 'purple', 'red']
FRAGS_PER_COLOUR = 4

# Debug state markers: eliminate, hanging, drop, merge.
FLAGS = {'eliminate': '#ff3d5e', 'hanging': '#ffb000', 'drop': '#2e8bff', 'merge': '#35c24a'}


def bubble_files():
    """name -> (width, height) of every piece sprite."""
    out = {}
    for c in COLOURS:
        out[f'bubble_{c}.png'] = (128, 128)
        for i in range(FRAGS_PER_COLOUR):
            out[f'frag_{c}_{i}.png'] = (40, 40)
    for n in ('white', 'replace', 'hint', 'blocker', 'explode'):
        out[f'bubble_{n}.png'] = (128, 128)
    for n in FLAGS:
        out[f'flag_{n}.png'] = (24, 24)
    return out


LANGUAGES = ['cn', 'en', 'ft']

MUSIC = ['main_music', 'map_music']
EFFECTS = ['win', 'lose', 'level_up', 'error', 'dianji', 'cheers', 'button', 'xiaochu', 'huanhu',
           'fireworks_01', 'fireworks_02', 'fireworks_03']
AUDIO_BUDGET_BYTES = 3 * 1024 * 1024

FONTS = ['Dosis-ExtraBold.otf', 'Dosis-LICENSE.txt', 'DejaVuSans-Bold.ttf', 'DejaVuSans-LICENSE.txt']

# Interface sprites whose size the layouts rely on (everything else is listed in ui_sprites.json).
UI_FIXED = {
    'bg_main.png': (1080, 1920), 'bg_game.png': (1080, 1920),
    'icon_star.png': (128, 128), 'icon_brush.png': (128, 128), 'icon_hammer.png': (128, 128),
    'icon_refresh.png': (128, 128), 'icon_video.png': (128, 128),
    'btn_pause.png': (128, 128), 'btn_close.png': (128, 128),
    'toggle_music_on.png': (128, 128), 'toggle_music_off.png': (128, 128),
    'toggle_sound_on.png': (128, 128), 'toggle_sound_off.png': (128, 128),
    'hand_pointer.png': (160, 200), 'badge_number.png': (56, 56), 'light_band.png': (64, 256),
    'particle_dot.png': (64, 64), 'particle_spark.png': (64, 64),
}
