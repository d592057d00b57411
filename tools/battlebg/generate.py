#!/usr/bin/env python3
"""Writes the ten battle background sets: per set one SVG sheet (sky, far hills, near ground), its
sprite sheet and its template. Every layer tiles sideways (its ridges are sums of whole waves over
the layer width), since the layers scroll round inside their sprites.

Run from the source tree: python3 tools/battlebg/generate.py
"""
import json
import math
import os
import random

W = 1920
# The sky is a little taller than the view, so that no edge of it shows.
SKY_H, HILLS_H, NEAR_H = 760, 310, 220
# Camera height of the battle scenes: the set hangs under the camera root at this y.
CAMERA_Y = 240

# name: sky top, sky bottom, far hills (back, front), near ground (fill, detail), cloud colour
SETS = [
    ("#3f7fd0", "#d6ecff", ("#9cc3a4", "#7fae86"), ("#4f8a3a", "#3c6e2b"), "#ffffff"),  # green day
    ("#f08a4b", "#ffd9a0", ("#c98a6a", "#a86d55"), ("#6b5a3a", "#54462c"), "#ffe6c8"),  # dusk
    ("#5da9e9", "#f5e6b8", ("#e3c58a", "#d4ad6a"), ("#c29250", "#a67a3e"), "#fff8e8"),  # desert
    ("#8fb4d9", "#eef4fa", ("#d8e4ee", "#bccfe0"), ("#f4f8fb", "#c9d6e2"), "#ffffff"),  # snow
    ("#0d1b3d", "#3a4f80", ("#2c3a5e", "#222d4a"), ("#1b2a24", "#142019"), "#52608a"),  # night
    ("#7fa8d6", "#f2dcb8", ("#c99a5a", "#b5783e"), ("#8a5a2a", "#6e4520"), "#fff1dc"),  # autumn
    ("#9aa3ab", "#dfe3e6", ("#b7bec4", "#a2aab1"), ("#6c7670", "#57605a"), "#eef0f2"),  # fog
    ("#e07a4a", "#f6c28b", ("#b8553a", "#9b432c"), ("#7a3a24", "#612c1a"), "#fbd9b8"),  # red canyon
    ("#4f9fb8", "#cfeede", ("#4f8f6a", "#3d7656"), ("#2f5e2a", "#234a1f"), "#f0fff6"),  # jungle
    ("#4a3b3b", "#a0766a", ("#5a4a48", "#473a38"), ("#2e2626", "#231c1c"), "#8a7070"),  # ash
]


def ridge(rng, base, amp, waves):
    """Heights along the width as a closed-up wave sum: y(0) == y(W)."""
    terms = [(k, amp * rng.uniform(0.4, 1.0) / (1 + i * 0.6), rng.uniform(0, 2 * math.pi))
             for i, k in enumerate(waves)]
    pts = []
    for x in range(0, W + 1, 16):
        y = base + sum(a * math.sin(2 * math.pi * k * x / W + p) for k, a, p in terms)
        pts.append((x, y))
    return pts


def polygon(pts, top, height, fill):
    body = " ".join(f"{x},{top + y:.1f}" for x, y in pts)
    return (f'<polygon points="0,{top + height} {body} {W},{top + height}" fill="{fill}"/>')


def cloud(cx, cy, s, colour):
    parts = [(0, 0, 60), (-55, 12, 42), (55, 10, 46), (-20, -22, 40), (28, -18, 36)]
    return "".join(f'<circle cx="{cx + dx * s:.0f}" cy="{cy + dy * s:.0f}" r="{r * s:.0f}" fill="{colour}" '
                   f'fill-opacity="0.85"/>' for dx, dy, r in parts)


def sheet(index, sky_top, sky_bottom, hills, near, cloud_colour):
    rng = random.Random(index * 7919)
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{SKY_H + HILLS_H + NEAR_H}" '
           f'viewBox="0 0 {W} {SKY_H + HILLS_H + NEAR_H}">',
           f'<defs><linearGradient id="sky" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="{SKY_H}">'
           f'<stop offset="0" stop-color="{sky_top}"/><stop offset="1" stop-color="{sky_bottom}"/>'
           '</linearGradient></defs>',
           f'<rect x="0" y="0" width="{W}" height="{SKY_H}" fill="url(#sky)"/>']
    # Clouds stay clear of the sides so that the sky tiles.
    for _ in range(6):
        out.append(cloud(rng.uniform(180, W - 180), rng.uniform(60, 300), rng.uniform(0.6, 1.3), cloud_colour))
    top = SKY_H
    out.append(polygon(ridge(rng, 120, 60, [1, 3, 5]), top, HILLS_H, hills[0]))
    out.append(polygon(ridge(rng, 190, 40, [2, 4, 7]), top, HILLS_H, hills[1]))
    top = SKY_H + HILLS_H
    out.append(polygon(ridge(rng, 90, 30, [2, 5, 9]), top, NEAR_H, near[0]))
    # Trees or rocks along the near ridge, away from the sides.
    for _ in range(14):
        x = rng.uniform(60, W - 60)
        h = rng.uniform(40, 90)
        base = top + 110
        out.append(f'<polygon points="{x - h * 0.3:.0f},{base:.0f} {x:.0f},{base - h:.0f} {x + h * 0.3:.0f},{base:.0f}" '
                   f'fill="{near[1]}"/>')
    out.append(f'<rect x="0" y="{top + 120}" width="{W}" height="{NEAR_H - 120}" fill="{near[1]}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def atlas(name):
    return {"texture": f"Atlas/{name}", "pixelsPerUnit": 1, "pivot": [0.5, 0],
            "sprites": [{"name": "sky", "rect": [0, 0, W, SKY_H], "pivot": [0.5, 0.5]},
                        {"name": "hills", "rect": [0, SKY_H, W, HILLS_H]},
                        {"name": "near", "rect": [0, SKY_H + HILLS_H, W, NEAR_H]}]}


def template(name, atlas_name):
    # Layers span the 1920 units left of the set's origin; the camera puts their left edge at its
    # view's. Far layers barely move with the camera, near ones more; the sky drifts by itself.
    layers = [("Sky", "sky", 0, -30, 0.0, [W, SKY_H], 6),
              ("FarHills", "hills", -20 - CAMERA_Y, -20, 0.12, [W, HILLS_H], 0),
              ("NearGround", "near", -40 - CAMERA_Y, -10, 0.35, [W, NEAR_H], 0)]
    children = []
    backgrounds = []
    for obj, sprite, y, order, speed, size, drift in layers:
        children.append({"name": obj, "position": [-W // 2, y, 30], "components": [
            {"type": "SpriteRenderer", "sprite": {"atlas": f"Atlas/{atlas_name}", "sprite": sprite},
             "sortingLayerName": "Background", "sortingOrder": order}]})
        cfg = {"bgObj": {"ref": obj}, "relativeSpeed": speed, "realSizeInWorld": size}
        if drift:
            cfg["autoMoveSpeed"] = drift
        backgrounds.append(cfg)
    return {"name": name, "components": [{"type": "BattlefieldBGMgr", "backgrounds": backgrounds}],
            "children": children}


def compact(o, ind=0):
    """JSON with short lists and objects on one line, as the hand-written content is."""
    sp = "  " * ind
    one = json.dumps(o)
    if len(one) + len(sp) <= 110 or not isinstance(o, (dict, list)):
        return one
    if isinstance(o, list):
        return "[\n" + ",\n".join(sp + "  " + compact(v, ind + 1) for v in o) + "\n" + sp + "]"
    return ("{\n" + ",\n".join(sp + "  " + json.dumps(k) + ": " + compact(v, ind + 1) for k, v in o.items())
            + "\n" + sp + "}")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "resources")
    os.makedirs(os.path.join(root, "Prefab", "BattlefieldBG"), exist_ok=True)
    for i, colours in enumerate(SETS, start=1):
        name, atlas_name = f"BG_{i}", f"BattlefieldBG_{i}"
        with open(os.path.join(root, "Atlas", atlas_name + ".svg"), "w") as f:
            f.write(sheet(i, *colours))
        with open(os.path.join(root, "Atlas", atlas_name + ".json"), "w") as f:
            f.write(compact(atlas(atlas_name)) + "\n")
        with open(os.path.join(root, "Prefab", "BattlefieldBG", name + ".json"), "w") as f:
            f.write(compact(template(name, atlas_name)) + "\n")


if __name__ == "__main__":
    main()
