#!/usr/bin/env python3
"""Sound effects and the two music loops, synthesised with numpy and compressed with oggenc.

Every clip is built from a few voices (additive plucks, FM bells, soft pads, filtered noise),
given a small room reverb, peak-normalised below full scale and written as
assets/Audio/<clip name>.ogg. The music loops wrap their note tails and reverb around the
loop point, so they repeat without a seam.
"""
import os
import subprocess
import sys
import tempfile
import wave
import zlib

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # keep tools/ free of __pycache__
import manifest  # noqa: E402

SR = 44100
RNG = np.random.default_rng(2024)


# ---------------------------------------------------------------- basics

def t_axis(dur):
    return np.arange(int(dur * SR)) / SR


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


NOTE = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def n(name):
    """'C5', 'F#4', 'Bb3' -> MIDI number."""
    base = NOTE[name[0]]
    rest = name[1:]
    if rest[0] == '#':
        base += 1
        rest = rest[1:]
    elif rest[0] == 'b':
        base -= 1
        rest = rest[1:]
    return base + 12 * (int(rest) + 1)


def env_ar(length, attack, release_tau):
    t = np.arange(length) / SR
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    return a * np.exp(-np.maximum(t - attack, 0) / release_tau)


def env_adsr(length, a, d, s, r, hold):
    t = np.arange(length) / SR
    e = np.where(t < a, t / max(a, 1e-4),
                 np.where(t < a + d, 1 - (1 - s) * (t - a) / max(d, 1e-4), s))
    rel = np.clip((t - hold) / max(r, 1e-4), 0, 1)
    return e * (1 - rel) ** 2


def lowpass(x, hz, order=2):
    b, a = signal.butter(order, min(hz / (SR / 2), 0.99), 'low')
    return signal.lfilter(b, a, x)


def highpass(x, hz, order=2):
    b, a = signal.butter(order, hz / (SR / 2), 'high')
    return signal.lfilter(b, a, x)


def bandpass(x, lo, hi, order=2):
    b, a = signal.butter(order, [lo / (SR / 2), min(hi / (SR / 2), 0.99)], 'band')
    return signal.lfilter(b, a, x)


def tail_fade(x, ms=6):
    """Voices are cut to a fixed length; ramping the last few ms keeps the cut from clicking."""
    k = min(len(x), int(SR * ms / 1000))
    if k:
        x = x.copy()
        x[-k:] *= np.linspace(1, 0, k)
    return x


def place(buf, x, at, gain=1.0):
    x = tail_fade(x)
    i = int(at * SR)
    if i >= len(buf):
        return
    end = min(len(buf), i + len(x))
    buf[i:end] += x[:end - i] * gain


def place_wrapped(buf, x, at, gain=1.0):
    """Add x at time `at`, wrapping whatever runs past the end back to the start."""
    i = int(at * SR) % len(buf)
    x = tail_fade(x) * gain
    while len(x):
        end = min(len(buf), i + len(x))
        buf[i:end] += x[:end - i]
        x = x[end - i:]
        i = 0


# ---------------------------------------------------------------- voices

def pluck(freq, dur, bright=1.0, decay=0.6, harmonics=10):
    """Marimba/harp-like pluck: harmonics whose decay quickens with their order."""
    t = t_axis(dur)
    out = np.zeros_like(t)
    for k in range(1, harmonics + 1):
        f = freq * k * (1 + 0.0004 * k * k)
        if f > SR / 2.2:
            break
        amp = (1.0 / k ** (1.6 - 0.5 * bright))
        out += amp * np.sin(2 * np.pi * f * t) * np.exp(-t * (1 / decay) * (1 + 0.7 * (k - 1)))
    out *= np.clip(t / 0.003, 0, 1)
    return out


def marimba(freq, dur, decay=0.5):
    """Wooden bar: fundamental plus the bar's 4th and 10th partials."""
    t = t_axis(dur)
    out = np.sin(2 * np.pi * freq * t) * np.exp(-t / decay)
    out += 0.25 * np.sin(2 * np.pi * freq * 3.93 * t) * np.exp(-t / (decay * 0.25))
    out += 0.08 * np.sin(2 * np.pi * freq * 9.7 * t) * np.exp(-t / (decay * 0.08))
    return out * np.clip(t / 0.002, 0, 1)


def bell(freq, dur, ratio=3.5, index=2.5, decay=0.9):
    """FM bell; the modulation index falls as the tone rings, mellowing it."""
    t = t_axis(dur)
    idx = index * np.exp(-t / (decay * 0.4))
    mod = np.sin(2 * np.pi * freq * ratio * t) * idx
    out = np.sin(2 * np.pi * freq * t + mod) * np.exp(-t / decay)
    return out * np.clip(t / 0.002, 0, 1)


def pad(freqs, dur, attack=0.5, release=0.8, detune=0.004, bright=0.3):
    """Soft chord pad: a few detuned sines and a quiet triangle, low-passed."""
    t = t_axis(dur + release)
    out = np.zeros_like(t)
    for f in freqs:
        for d in (-detune, 0, detune):
            out += np.sin(2 * np.pi * f * (1 + d) * t + RNG.uniform(0, 6.28))
            out += bright * 0.3 * signal.sawtooth(2 * np.pi * f * (1 + d) * t, 0.5)
    out = lowpass(out, 2400)
    return out * env_adsr(len(t), attack, 0.4, 0.8, release, dur) / (3 * len(freqs))


def sine_bass(freq, dur, decay=0.5):
    t = t_axis(dur)
    out = np.sin(2 * np.pi * freq * t) + 0.18 * np.sin(2 * np.pi * 2 * freq * t)
    return out * env_adsr(len(t), 0.008, decay, 0.55, 0.08, dur - 0.08)


def kick(dur=0.35, f0=120, f1=48, gain=1.0):
    t = t_axis(dur)
    f = f1 + (f0 - f1) * np.exp(-t / 0.04)
    ph = 2 * np.pi * np.cumsum(f) / SR
    return gain * np.sin(ph) * np.exp(-t / 0.12) * np.clip(t / 0.002, 0, 1)


def noise(dur):
    return RNG.standard_normal(int(dur * SR))


def shaker(dur=0.08, gain=1.0):
    x = highpass(noise(dur), 6000)
    t = t_axis(dur)
    return gain * x * np.exp(-t / 0.025) * np.clip(t / 0.004, 0, 1)


def clap(dur=0.25):
    x = bandpass(noise(dur), 900, 5000)
    t = t_axis(dur)
    e = np.zeros_like(t)
    for off in (0, 0.011, 0.022):
        e += np.exp(-np.maximum(t - off, 0) / 0.008) * (t >= off)
    e += 0.5 * np.exp(-t / 0.09)
    return x * e


def sweep_sine(f0, f1, dur, curve=3.0):
    t = t_axis(dur)
    k = (1 - np.exp(-curve * t / dur)) / (1 - np.exp(-curve))
    f = f0 + (f1 - f0) * k
    return np.sin(2 * np.pi * np.cumsum(f) / SR)


# ---------------------------------------------------------------- room

def reverb(x, wet=0.25, size=1.0, damp=5000):
    """Small Schroeder room: four damped combs into two allpasses."""
    combs = [int(SR * s * size) for s in (0.0297, 0.0371, 0.0411, 0.0437)]
    gains = [0.80, 0.78, 0.76, 0.74]
    y = np.zeros_like(x)
    src = lowpass(x, damp, 1)
    for d, g in zip(combs, gains):
        a = np.zeros(d + 1)
        a[0], a[-1] = 1, -g
        y += signal.lfilter([1], a, src)
    for d, g in ((int(SR * 0.005), 0.7), (int(SR * 0.0017), 0.7)):
        b = np.zeros(d + 1)
        a = np.zeros(d + 1)
        b[0], b[-1] = -g, 1
        a[0], a[-1] = 1, -g
        y = signal.lfilter(b, a, y)
    return x * (1 - wet) + y * wet * 0.25


def reverb_loop(x, **kw):
    """Reverb as if the loop had always been playing: the tail of the end rings into the start."""
    two = np.concatenate([x, x], axis=0)
    if two.ndim == 1:
        return reverb(two, **kw)[len(x):]
    return np.stack([reverb(two[:, c], **kw)[len(x):] for c in range(two.shape[1])], -1)


def fade_edges(x, fin=0.002, fout=0.03):
    i = int(fin * SR)
    o = int(fout * SR)
    x = x.copy()
    if i:
        x[:i] *= np.linspace(0, 1, i)[:, None] if x.ndim == 2 else np.linspace(0, 1, i)
    if o:
        x[-o:] *= np.linspace(1, 0, o)[:, None] if x.ndim == 2 else np.linspace(1, 0, o)
    return x


def normalise(x, peak):
    x = x - np.mean(x, axis=0)
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


# ---------------------------------------------------------------- effects

def fx_button():
    dur = 0.14
    t = t_axis(dur)
    body = sweep_sine(1100, 700, dur, 6) * np.exp(-t / 0.03) * np.clip(t / 0.0015, 0, 1)
    tick = highpass(noise(dur), 3000) * np.exp(-t / 0.004) * 0.25
    x = body + tick + 0.3 * pluck(midi(n('E6')), dur, decay=0.05, harmonics=3)
    return reverb(x, 0.12), 0.55


def fx_dianji():
    """A water-drop 'plip': a sine whose pitch leaps up as it fades."""
    dur = 0.2
    t = t_axis(dur)
    f = 380 + 900 * (1 - np.exp(-t / 0.025))
    x = np.sin(2 * np.pi * np.cumsum(f) / SR) * np.exp(-t / 0.045) * np.clip(t / 0.002, 0, 1)
    x += 0.25 * marimba(midi(n('G5')), dur, 0.06)
    return reverb(x, 0.18), 0.6


def fx_xiaochu():
    """Crisp pop with a glassy chime; overlapping copies make a sparkling ripple."""
    dur = 0.45
    t = t_axis(dur)
    pop = sweep_sine(900, 260, 0.06, 4)
    pop = np.concatenate([pop * np.exp(-t[:len(pop)] / 0.018), np.zeros(len(t) - len(pop))])
    sparkle = bandpass(noise(dur), 5000, 12000) * np.exp(-t / 0.03) * 0.35
    chime = bell(midi(n('C6')), dur, ratio=4.0, index=1.2, decay=0.18) * 0.55
    chime += bell(midi(n('G6')), dur, ratio=4.0, index=0.8, decay=0.12) * 0.3
    x = pop * 0.8 + sparkle + chime
    return reverb(x, 0.2), 0.6


def fx_error():
    """Two soft, rounded low notes falling a third; no buzz, just a gentle 'uh-oh'."""
    dur = 0.5
    x = np.zeros(int(dur * SR))
    for at, note in ((0.0, 'E4'), (0.13, 'C4')):
        v = marimba(midi(n(note)), 0.35, 0.12) + 0.3 * np.sin(2 * np.pi * midi(n(note)) * 0.5 * t_axis(0.35)) \
            * np.exp(-t_axis(0.35) / 0.1)
        place(x, lowpass(v, 1800), at)
    return reverb(x, 0.15), 0.55


def fx_win():
    """Rising arpeggio with bells, landing on a shimmering major chord."""
    dur = 2.4
    x = np.zeros(int(dur * SR))
    notes = ['C5', 'E5', 'G5', 'C6', 'E6', 'G6']
    for i, nm in enumerate(notes):
        at = i * 0.085
        place(x, pluck(midi(n(nm)), 1.2, bright=1.2, decay=0.35), at, 0.6)
        place(x, bell(midi(n(nm)), 1.2, ratio=3.0, index=1.5, decay=0.5), at, 0.25)
    chord_at = len(notes) * 0.085 + 0.05
    for nm in ('C5', 'E5', 'G5', 'C6'):
        place(x, bell(midi(n(nm)), 1.8, ratio=2.0, index=1.0, decay=0.9), chord_at, 0.3)
        place(x, pad([midi(n(nm))], 0.9, attack=0.05, release=0.8), chord_at, 0.6)
    for k in range(10):
        place(x, bell(midi(n('C7')) * (1 + 0.12 * (k % 3)), 0.4, ratio=5, index=0.6, decay=0.12),
              chord_at + 0.05 + k * 0.06, 0.12)
    return reverb(x, 0.3, 1.2), 0.85


def fx_lose():
    """A soft descending figure with a quiet minor landing."""
    dur = 2.3
    x = np.zeros(int(dur * SR))
    for i, nm in enumerate(['G4', 'F4', 'E4', 'D4']):
        v = marimba(midi(n(nm)), 0.8, 0.35) * 0.8 + pluck(midi(n(nm)), 0.8, 0.6, 0.3, 5) * 0.3
        place(x, lowpass(v, 2500), i * 0.28, 0.8)
    land = 4 * 0.28 + 0.05
    place(x, pad([midi(n('C4')), midi(n('Eb4')), midi(n('G4'))], 0.6, attack=0.08, release=0.7), land, 0.7)
    place(x, sine_bass(midi(n('C3')), 0.9, 0.6), land, 0.5)
    return reverb(x, 0.3, 1.2, 3500), 0.75


def fx_level_up():
    dur = 1.5
    x = np.zeros(int(dur * SR))
    t = t_axis(0.45)
    whoosh = bandpass(noise(0.45), 800, 6000) * np.sin(np.pi * t / 0.45) ** 2 * 0.25
    place(x, whoosh, 0)
    for i, nm in enumerate(['G5', 'C6', 'E6', 'G6']):
        place(x, pluck(midi(n(nm)), 1.0, bright=1.3, decay=0.3), 0.2 + i * 0.06, 0.6)
    for nm in ('C6', 'G6', 'C7'):
        place(x, bell(midi(n(nm)), 1.1, ratio=3.0, index=1.2, decay=0.6), 0.5, 0.3)
    return reverb(x, 0.3), 0.8


def crowd(dur, voices=36, lo=350, hi=2600, swell=(0.15, 0.9)):
    """Many filtered-noise 'voices', each with its own swell and vowel band."""
    x = np.zeros(int(dur * SR))
    for _ in range(voices):
        vd = RNG.uniform(0.5, dur * 0.9)
        at = RNG.uniform(0, dur - vd)
        c = RNG.uniform(lo, hi)
        v = bandpass(noise(vd), c * 0.75, c * 1.35, 2)
        tt = t_axis(vd)
        e = np.sin(np.pi * np.clip(tt / vd, 0, 1)) ** 1.5
        vib = 1 + 0.3 * np.sin(2 * np.pi * RNG.uniform(4, 7) * tt)
        place(x, v * e * vib, at, RNG.uniform(0.4, 1.0))
    t = t_axis(dur)
    shape = np.clip(t / swell[0], 0, 1) * np.clip((dur - t) / (dur * (1 - swell[1]) + 1e-3), 0, 1)
    return x * shape


def fx_cheers():
    """Crowd cheer and applause with a pair of bright bells on top."""
    dur = 2.0
    x = crowd(dur) * 0.9
    for _ in range(70):
        place(x, clap(0.2), RNG.uniform(0.05, dur - 0.5), RNG.uniform(0.15, 0.45))
    for at, nm in ((0.05, 'E6'), (0.15, 'A6')):
        place(x, bell(midi(n(nm)), 1.2, ratio=3.5, index=1.4, decay=0.5), at, 0.45)
    return reverb(x, 0.25, 1.3), 0.75


def fx_huanhu():
    """A rising 'wooo' of voices: noise swept through a climbing vowel band, plus a bell run."""
    dur = 1.8
    t = t_axis(dur)
    x = np.zeros(len(t))
    for _ in range(14):
        v = noise(dur)
        centre = RNG.uniform(500, 900) * (1 + 1.2 * np.clip(t / 0.9, 0, 1))
        # a swept band from short filtered blocks, cross-faded by their own windows
        block = 2048
        out = np.zeros(len(v) + block)
        win = np.hanning(block)
        for s in range(0, len(v) - block, block // 2):
            c = centre[s + block // 2]
            seg = bandpass(v[s:s + block], c * 0.8, c * 1.25)
            out[s:s + block] += seg * win
        place(x, out[:len(t)], RNG.uniform(0, 0.1), RNG.uniform(0.5, 1.0))
    x *= np.clip(t / 0.2, 0, 1) * np.clip((dur - t) / 0.7, 0, 1)
    for i, nm in enumerate(['C6', 'E6', 'G6', 'C7']):
        place(x, bell(midi(n(nm)), 1.0, ratio=3.0, index=1.2, decay=0.4), 0.35 + i * 0.1, 0.3)
    return reverb(x, 0.3, 1.3), 0.7


def boom(dur=1.2, lp=420, tau=0.28):
    t = t_axis(dur)
    x = lowpass(noise(dur), lp, 2) * np.exp(-t / tau) * np.clip(t / 0.004, 0, 1)
    x += 0.6 * kick(dur, 90, 38)
    return x


def crackle(dur, count, lo=2500, hi=9000):
    x = np.zeros(int(dur * SR))
    for _ in range(count):
        at = RNG.uniform(0, dur) ** 0.7 * dur ** 0.3
        g = RNG.uniform(0.2, 1.0) * np.exp(-at / dur * 2)
        c = bandpass(noise(0.012), lo, hi) * np.exp(-t_axis(0.012) / 0.003)
        place(x, c, at, g)
    return x


def whistle(dur=0.7, f0=700, f1=1900):
    t = t_axis(dur)
    tone = sweep_sine(f0, f1, dur, 1.5) * 0.5
    hiss = bandpass(noise(dur), 2000, 8000) * 0.25
    return (tone + hiss) * np.clip(t / 0.05, 0, 1) * np.clip((dur - t) / 0.05, 0, 1) * 0.6


def fx_fireworks_01():
    """Launch whistle, then a deep burst."""
    dur = 2.2
    x = np.zeros(int(dur * SR))
    place(x, whistle(0.65), 0, 0.5)
    place(x, boom(1.4), 0.65, 1.0)
    place(x, crackle(1.2, 40), 0.72, 0.35)
    return reverb(x, 0.3, 1.6, 4000), 0.85


def fx_fireworks_02():
    """A bright burst that rains down in long glittering crackle."""
    dur = 2.6
    x = np.zeros(int(dur * SR))
    place(x, boom(1.0, 700, 0.18), 0.02, 0.9)
    place(x, crackle(2.3, 160, 3000, 11000), 0.08, 0.5)
    for k in range(8):
        place(x, bell(midi(n('E7')) * RNG.uniform(0.9, 1.3), 0.3, ratio=5, index=0.5, decay=0.08),
              0.2 + k * 0.18, 0.08)
    return reverb(x, 0.32, 1.6, 5000), 0.85


def fx_fireworks_03():
    """Two quick bursts, the second higher, with a small chime."""
    dur = 2.4
    x = np.zeros(int(dur * SR))
    place(x, whistle(0.45, 900, 2300), 0, 0.4)
    place(x, boom(1.1, 520, 0.22), 0.45, 0.9)
    place(x, boom(1.0, 900, 0.16), 0.8, 0.7)
    place(x, crackle(1.3, 70), 0.85, 0.35)
    for i, nm in enumerate(['G6', 'C7']):
        place(x, bell(midi(n(nm)), 0.8, ratio=4, index=0.8, decay=0.3), 0.85 + i * 0.12, 0.12)
    return reverb(x, 0.3, 1.6, 4500), 0.85


EFFECTS = {
    'button': fx_button, 'dianji': fx_dianji, 'xiaochu': fx_xiaochu, 'error': fx_error,
    'win': fx_win, 'lose': fx_lose, 'level_up': fx_level_up, 'cheers': fx_cheers, 'huanhu': fx_huanhu,
    'fireworks_01': fx_fireworks_01, 'fireworks_02': fx_fireworks_02, 'fireworks_03': fx_fireworks_03,
}


# ---------------------------------------------------------------- music

CHORDS = {
    'C': ['C', 'E', 'G'], 'Cmaj7': ['C', 'E', 'G', 'B'], 'Dm7': ['D', 'F', 'A', 'C'], 'Em7': ['E', 'G', 'B', 'D'],
    'F': ['F', 'A', 'C'], 'Fmaj7': ['F', 'A', 'C', 'E'], 'G': ['G', 'B', 'D'], 'G7': ['G', 'B', 'D', 'F'],
    'Am': ['A', 'C', 'E'], 'Am7': ['A', 'C', 'E', 'G'], 'Gsus': ['G', 'C', 'D'],
}


def chord_notes(name, octave=4):
    out = []
    prev = -1
    for nm in CHORDS[name]:
        m = n(f'{nm}{octave}')
        while m <= prev:
            m += 12
        out.append(m)
        prev = m
    return out


def stereo(x, pan):
    """Equal-power pan, -1 left .. +1 right."""
    a = (pan + 1) * np.pi / 4
    return np.stack([x * np.cos(a), x * np.sin(a)], -1)


def render_loop(bpm, bars, chords, melody, style):
    beat = 60.0 / bpm
    length = int(round(bars * 4 * beat * SR))
    mix = np.zeros((length, 2))

    def add(x, at, gain, pan=0.0):
        place_wrapped(mix[:, 0], x * np.cos((pan + 1) * np.pi / 4), at, gain)
        place_wrapped(mix[:, 1], x * np.sin((pan + 1) * np.pi / 4), at, gain)

    for bar, ch in enumerate(chords):
        t0 = bar * 4 * beat
        notes = chord_notes(ch, 4 if style == 'calm' else 4)
        freqs = [midi(m) for m in notes]
        root = midi(notes[0] - 24)
        if style == 'calm':
            add(pad(freqs, 4 * beat, attack=0.9, release=1.4, bright=0.2), t0, 0.55, -0.2)
            add(sine_bass(root, 2 * beat - 0.05, 0.9), t0, 0.45)
            add(sine_bass(root * 1.5, 2 * beat - 0.05, 0.9), t0 + 2 * beat, 0.3)
            # soft arpeggio of the chord in eighths, one octave up, quietly
            for i in range(8):
                m = notes[[0, 1, 2, 1, 3 % len(notes), 2, 1, 2][i] % len(notes)] + 12
                add(pluck(midi(m), 1.0, bright=0.6, decay=0.35, harmonics=6), t0 + i * beat / 2, 0.09, 0.35)
            add(kick(0.3, 90, 45), t0, 0.25)
            add(kick(0.3, 90, 45), t0 + 2 * beat, 0.18)
            for i in range(8):
                add(shaker(0.06), t0 + i * beat / 2 + beat / 4, 0.035 if i % 2 else 0.05, 0.5)
        else:
            add(pad(freqs, 4 * beat, attack=0.25, release=0.6, bright=0.45), t0, 0.32, -0.25)
            for i in range(8):
                bn = root * (2 if i % 2 else 1)
                add(sine_bass(bn, beat / 2 - 0.03, 0.15), t0 + i * beat / 2, 0.42)
            for i in range(16):
                m = notes[[0, 2, 1, 2][i % 4] % len(notes)] + 12
                add(pluck(midi(m), 0.5, bright=1.0, decay=0.18, harmonics=7), t0 + i * beat / 4, 0.05, 0.4)
            for b in range(4):
                add(kick(0.3, 130, 50), t0 + b * beat, 0.42 if b % 2 == 0 else 0.32)
                if b % 2 == 1:
                    add(clap(0.25), t0 + b * beat, 0.12, 0.1)
            for i in range(8):
                add(shaker(0.05), t0 + i * beat / 2 + beat / 4, 0.06, 0.45)
                add(shaker(0.04), t0 + i * beat / 2, 0.03, -0.45)
    # melody: (beat offset, note, length in beats)
    for at, nm, ln in melody:
        f = midi(n(nm))
        if style == 'calm':
            v = marimba(f, ln * beat + 0.8, 0.55) * 0.7 + bell(f, ln * beat + 0.8, 2.0, 0.8, 0.6) * 0.3
            add(v, at * beat, 0.26, 0.15)
        else:
            v = pluck(f, ln * beat + 0.5, bright=1.2, decay=0.32) * 0.8 + bell(f, ln * beat + 0.5, 3.0, 1.0, 0.3) * 0.25
            add(v, at * beat, 0.27, 0.1)
    wet = reverb_loop(mix, wet=0.32 if style == 'calm' else 0.22, size=1.3, damp=4500)
    return wet


def calm_loop():
    chords = ['Fmaj7', 'G', 'Em7', 'Am7', 'Dm7', 'G', 'Cmaj7', 'C']
    m = [
        (0, 'A5', 1.5), (1.5, 'G5', 0.5), (2, 'E5', 2),
        (4, 'D5', 1), (5, 'E5', 1), (6, 'G5', 2),
        (8, 'B5', 1.5), (9.5, 'A5', 0.5), (10, 'G5', 1), (11, 'E5', 1),
        (12, 'E5', 1), (13, 'G5', 1), (14, 'A5', 2),
        (16, 'A5', 1), (17, 'C6', 1), (18, 'A5', 1), (19, 'F5', 1),
        (20, 'G5', 2), (22, 'D5', 2),
        (24, 'E5', 1.5), (25.5, 'G5', 0.5), (26, 'B5', 2),
        (28, 'C6', 1), (29, 'G5', 1), (30, 'E5', 2),
    ]
    return render_loop(84, 8, chords, m, 'calm')


def bright_loop():
    chords = ['C', 'G', 'Am', 'F', 'C', 'G', 'F', 'G7', 'Am', 'F', 'C', 'G']
    m = []
    phrase_a = [(0, 'E5', 0.5), (0.5, 'G5', 0.5), (1, 'C6', 1), (2, 'B5', 0.5), (2.5, 'G5', 0.5), (3, 'D5', 1),
                (4, 'D5', 0.5), (4.5, 'G5', 0.5), (5, 'B5', 1), (6, 'A5', 0.5), (6.5, 'G5', 0.5), (7, 'D5', 1),
                (8, 'C5', 0.5), (8.5, 'E5', 0.5), (9, 'A5', 1), (10, 'G5', 0.5), (10.5, 'E5', 0.5), (11, 'C5', 1),
                (12, 'F5', 0.5), (12.5, 'A5', 0.5), (13, 'C6', 1.5), (14.5, 'A5', 0.5), (15, 'G5', 1)]
    m += phrase_a
    m += [(16 + a, nm, ln) for a, nm, ln in phrase_a[:12]]
    m += [(28, 'F5', 0.5), (28.5, 'A5', 0.5), (29, 'C6', 1), (30, 'B5', 0.5), (30.5, 'D6', 0.5), (31, 'B5', 1)]
    m += [(32, 'C6', 1), (33, 'A5', 0.5), (33.5, 'E5', 0.5), (34, 'A5', 1), (35, 'C6', 1),
          (36, 'A5', 1), (37, 'F5', 0.5), (37.5, 'A5', 0.5), (38, 'C6', 1), (39, 'A5', 1),
          (40, 'G5', 0.5), (40.5, 'E5', 0.5), (41, 'G5', 1), (42, 'C6', 1), (43, 'E6', 1),
          (44, 'D6', 1.5), (45.5, 'B5', 0.5), (46, 'G5', 1), (47, 'D5', 1)]
    return render_loop(120, 12, chords, m, 'bright')


MUSIC = {'main_music': calm_loop, 'map_music': bright_loop}


# ---------------------------------------------------------------- output

def write_wav(path, x):
    x = np.clip(x, -1, 1)
    pcm = (x * 32767).astype('<i2')
    ch = 1 if pcm.ndim == 1 else pcm.shape[1]
    with wave.open(path, 'wb') as w:
        w.setnchannels(ch)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def encode(x, out_path, quality):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, 'clip.wav')
        write_wav(wav, x)
        # A fixed stream serial keeps regenerated files byte-identical.
        serial = sum(ord(ch) for ch in os.path.basename(out_path)) + 1000
        subprocess.run(['oggenc', '-Q', '-q', str(quality), '-s', str(serial), '-o', out_path, wav], check=True)


def reseed(name):
    """Each clip draws from its own generator, so one clip can be rebuilt alone unchanged."""
    global RNG
    RNG = np.random.default_rng(zlib.crc32(name.encode()))


def main(root):
    out_dir = os.path.join(root, manifest.AUDIO_DIR)
    os.makedirs(out_dir, exist_ok=True)
    only = os.environ.get('GEN_ONLY')
    for name in manifest.EFFECTS:
        if only and not any(name.startswith(p) for p in only.split(',')):
            continue
        reseed(name)
        x, peak = EFFECTS[name]()
        x = fade_edges(normalise(x, peak * 0.89))
        encode(x, os.path.join(out_dir, name + '.ogg'), 3)
    for name in manifest.MUSIC:
        if only and not any(name.startswith(p) for p in only.split(',')):
            continue
        reseed(name)
        x = normalise(MUSIC[name](), 0.8)
        encode(x, os.path.join(out_dir, name + '.ogg'), 2)
    total = sum(os.path.getsize(os.path.join(out_dir, f)) for f in os.listdir(out_dir))
    print(f'audio: {len(os.listdir(out_dir))} clips, {total / 1024:.0f} KiB in {out_dir}')


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'assets'))
