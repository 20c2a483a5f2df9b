#!/usr/bin/env python3
# Writes the piece's timelines (assets/Timelines/Bubble*.json): enter and exit,
# hint, blink, recolour, brush wait, failed tap and the burst.
import json, re, sys, os
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets', 'Timelines')
W = 0.9345794  # white overlay's rest scale

def k(t, v, ease=None):
    d = {"t": round(t, 4), "v": v}
    if ease: d["ease"] = ease
    return d

def act(target, spans, post="revert"):
    return {"type": "Activation", "target": target, "postPlayback": post,
            "clips": [{"start": s, "duration": round(e - s, 4)} for s, e in spans]}

def track(kind, target, keys, component=None):
    d = {"type": kind, "target": target}
    if component: d["component"] = component
    d["keys"] = keys
    return d

def alpha(target, keys): return track("Alpha", target, keys, "SpriteRenderer")
def color(target, keys): return track("Color", target, keys, "SpriteRenderer")

def finish(duration, length=0.05):
    return {"type": "AniComponentTrack", "target": "",
            "clips": [{"start": round(duration - length, 4), "duration": length}]}

def timeline(name, duration, tracks):
    return name, {"duration": duration, "tracks": tracks + [finish(duration)]}

def sq(s, x=1.0, y=1.0): return [round(s * x, 4), round(s * y, 4)]

T = []

# Elimination: a quick squash and swell of the piece under a white flash, then it snaps away as the ring
# and the fragments burst out.
d = 0.6
T.append(timeline("BubbleEliminateFrag", d, [
    track("Scale", "Display", [k(0, [1, 1]), k(0.03, [1.12, 0.9], "OutQuad"), k(0.07, [1.16, 1.16], "OutBack"),
                               k(0.12, [0.2, 0.2], "InQuad")]),
    act("White", [(0, 0.12)], "inactive"),
    act("Display", [(0, 0.12)], "inactive"),
    track("Scale", "White", [k(0, sq(W)), k(0.03, sq(W, 1.12, 0.9), "OutQuad"), k(0.07, sq(W, 1.16, 1.16), "OutBack"),
                             k(0.12, sq(W, 0.2, 0.2), "InQuad")]),
    alpha("White", [k(0, 0), k(0.07, 0.7, "OutQuad"), k(0.12, 0.9)]),
    act("Explode", [(0.07, 0.34)], "inactive"),
    track("Scale", "Explode", [k(0.07, [0.5, 0.5]), k(0.34, [1.55, 1.55], "OutCubic")]),
    track("Rotation", "Explode", [k(0.07, 0), k(0.34, -30, "OutQuad")]),
    alpha("Explode", [k(0.07, 1), k(0.14, 1), k(0.34, 0, "OutQuad")]),
    act("EffectFrag", [(0.08, d)], "inactive"),
    {"type": "BubbleEliminateTrack", "target": "",
     "clips": [{"start": 0.08, "duration": round(d - 0.08, 4), "behaviour": {"fragAlpha": 1},
                "curves": {"fragAlpha": [k(0, 1), k(0.28, 1), k(d - 0.08, 0, "InQuad")]}}]},
    {"type": "Event", "target": "", "events": [{"time": 0.08, "component": "Bubble", "method": "OnAddScore"}]},
]))

# End-of-level blink: one warm tint pulse with a small swell on the leftover pieces only (a white flash of
# the whole board, repeated, strobes).
d = 0.5
T.append(timeline("BubbleBlinkTimeline", d, [
    color("Display", [k(0, "#FFFFFF"), k(0.18, "#FFE3A8", "OutQuad"), k(0.45, "#FFFFFF", "InOutSine")]),
    track("Scale", "Display", [k(0, [1, 1]), k(0.18, [1.05, 1.05], "OutQuad"), k(0.45, [1, 1], "InOutSine")]),
]))

# Idle hint: the group hops twice, squashing as it lands, with its golden rim lit throughout, so the eye
# finds it from across the board.
d = 1.0
hop = [(0, 0), (0.16, 0.16), (0.34, 0), (0.5, 0), (0.66, 0.16), (0.84, 0)]
hop_keys = [k(t, [0, y], ("OutQuad" if y else "InQuad") if i else None) for i, (t, y) in enumerate(hop)]
T.append(timeline("BubbleHint", d, [
    act("Hint", [(0, d)], "inactive"),
    alpha("Hint", [k(0, 0), k(0.1, 1, "OutQuad"), k(0.86, 1), k(1.0, 0, "InQuad")]),
    track("Position", "Display", hop_keys),
    track("Position", "Hint", hop_keys),
    track("Scale", "Display", [k(0, [1, 1]), k(0.06, [1.06, 0.94], "OutQuad"), k(0.16, [0.97, 1.05], "OutQuad"),
                               k(0.34, [1, 1], "InQuad"), k(0.38, [1.1, 0.9], "OutQuad"), k(0.5, [1, 1], "OutBack"),
                               k(0.56, [1.06, 0.94], "OutQuad"), k(0.66, [0.97, 1.05], "OutQuad"),
                               k(0.84, [1, 1], "InQuad"), k(0.88, [1.1, 0.9], "OutQuad"),
                               k(1.0, [1, 1], "OutBack")]),
    track("Scale", "Hint", [k(0, [1, 1]), k(0.16, [1.08, 1.08], "OutQuad"), k(0.34, [1, 1], "InQuad"),
                            k(0.66, [1.08, 1.08], "OutQuad"), k(0.84, [1, 1], "InQuad")]),
]))

# Recolour: the old colour shrinks away under a swirl while the new one pops in.
d = 0.45
T.append(timeline("BubbleReplace", d, [
    act("Replace", [(0, 0.22)], "inactive"),
    track("Scale", "Replace", [k(0, [1, 1]), k(0.22, [0.2, 0.2], "InBack")]),
    alpha("Replace", [k(0, 1), k(0.12, 1), k(0.22, 0, "InQuad")]),
    act("ReplaceSwirl", [(0, 0.4)], "inactive"),
    alpha("ReplaceSwirl", [k(0, 0), k(0.1, 0.9, "OutQuad"), k(0.22, 0.9), k(0.4, 0, "InQuad")]),
    track("Rotation", "ReplaceSwirl", [k(0, 0), k(0.4, -90, "OutQuad")]),
    track("Scale", "ReplaceSwirl", [k(0, [0.55, 0.55]), k(0.22, [0.75, 0.75], "OutQuad"), k(0.4, [1, 1])]),
    track("Scale", "Display", [k(0, [0.3, 0.3]), k(0.14, [0.3, 0.3]), k(0.34, [1, 1], "OutBack"),
                               k(0.4, [1.04, 0.96], "OutQuad"), k(0.45, [1, 1], "InOutQuad")]),
    act("White", [(0.14, 0.36)], "inactive"),
    alpha("White", [k(0.14, 0.8), k(0.36, 0, "OutQuad")]),
    track("Scale", "White", [k(0.14, sq(W, 0.3, 0.3)), k(0.34, sq(W), "OutBack")]),
]))

# Waiting for the brush: a soft breathing glow, looped by the player.
d = 0.8
T.append(timeline("BubbleWaitBrush", d, [
    act("Hint", [(0, d)], "inactive"),
    alpha("Hint", [k(0, 0.45), k(0.4, 1, "InOutSine"), k(0.8, 0.45, "InOutSine")]),
    track("Scale", "Display", [k(0, [1, 1]), k(0.4, [1.07, 1.07], "InOutSine"), k(0.8, [1, 1], "InOutSine")]),
    track("Scale", "Hint", [k(0, [1, 1]), k(0.4, [1.07, 1.07], "InOutSine"), k(0.8, [1, 1], "InOutSine")]),
    act("White", [(0, d)], "inactive"),
    alpha("White", [k(0, 0), k(0.4, 0.22, "InOutSine"), k(0.8, 0, "InOutSine")]),
    track("Scale", "White", [k(0, sq(W)), k(0.4, sq(W, 1.07, 1.07), "InOutSine"), k(0.8, sq(W), "InOutSine")]),
]))

# A refused tap: a quick, damped head-shake with a dimmed tint.
d = 0.4
shake = [(0, 0, 0), (0.04, -0.13, 7), (0.1, 0.11, -6), (0.16, -0.08, 4.5), (0.22, 0.05, -3), (0.28, -0.02, 1.5),
         (0.34, 0, 0)]
T.append(timeline("BubbleInputFail", d, [
    track("Position", "Display", [k(t, [x, 0], "OutSine" if i else None) for i, (t, x, r) in enumerate(shake)]),
    track("Rotation", "Display", [k(t, r, "OutSine" if i else None) for i, (t, x, r) in enumerate(shake)]),
    track("Scale", "Display", [k(0, [1, 1]), k(0.05, [0.92, 1.06], "OutQuad"), k(0.22, [1, 1], "OutBack")]),
    color("Display", [k(0, "#FFFFFF"), k(0.05, "#A8A8B8", "OutQuad"), k(0.34, "#FFFFFF", "InQuad")]),
]))

# Board enter: each piece pops in from nothing.
d = 0.35
T.append(timeline("BubbleEnterFadeIn", d, [
    track("Scale", "", [k(0, [0, 0]), k(0.3, [1, 1], "OutBack")]),
    alpha("Display", [k(0, 0), k(0.12, 1, "OutQuad")]),
]))

# Board exit: a small anticipation swell, then a shrink away.
d = 0.3
T.append(timeline("BubbleExitFadeOut", d, [
    track("Scale", "", [k(0, [1, 1]), k(0.08, [1.1, 1.1], "OutQuad"), k(0.28, [0, 0], "InBack")]),
    alpha("Display", [k(0, 1), k(0.16, 1), k(0.28, 0, "InQuad")]),
]))

def fmt(obj):
    # One track or key per line: readable diffs without a page per keyframe.
    s = json.dumps(obj, indent=2)
    s = re.sub(r'\{\s*"t":[^{}]*?\}', lambda m: re.sub(r'\s+', ' ', m.group(0)).replace('[ ', '[').replace(' ]', ']'), s)
    s = re.sub(r'\[\s+(-?[\d.]+),\s+(-?[\d.]+)\s+\]', r'[\1, \2]', s)
    s = re.sub(r'\{\s*"start":[^{}]*?\}(?=,?\s*\n)', lambda m: re.sub(r'\s+', ' ', m.group(0)), s)
    s = re.sub(r'\{\s*"time":[^{}]*?\}', lambda m: re.sub(r'\s+', ' ', m.group(0)), s)
    return s + "\n"

os.makedirs(OUT, exist_ok=True)
for name, tl in T:
    open(os.path.join(OUT, name + ".json"), "w").write(fmt(tl))
print("wrote", len(T))
