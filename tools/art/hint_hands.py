#!/usr/bin/env python3
"""Draws the hint hands into the UI skin: the finger hint's two frames, its drag arrow and the
equipment course's ten frames, between the marker comments at the end of Skin.svg, and writes their
rectangles into Skin.json. Run from the repository root after changing a drawing here."""
import json
import re

SVG = 'content/resources/Atlas/Skin.svg'
JSON = 'content/resources/Atlas/Skin.json'
BEGIN, END = '  <!-- hint hands: tools/art/hint_hands.py -->', '  <!-- end of the hint hands -->'

# A pointing hand in a 64x80 box, the index fingertip at (26, 14).
HAND = '''<rect x="18" y="12" width="16" height="40" rx="8" fill="#f6d7b0" stroke="#0a111f" stroke-width="2.5"/>
<rect x="33" y="34" width="12" height="20" rx="6" fill="#f6d7b0" stroke="#0a111f" stroke-width="2.5"/>
<rect x="43" y="37" width="11" height="19" rx="5.5" fill="#f6d7b0" stroke="#0a111f" stroke-width="2.5"/>
<path d="M8 50 Q6 42 14 42 L20 46 L20 56 Z" fill="#f6d7b0" stroke="#0a111f" stroke-width="2.5" stroke-linejoin="round"/>
<path d="M14 48 H56 V60 Q56 72 44 72 H26 Q14 72 14 60 Z" fill="#f6d7b0" stroke="#0a111f" stroke-width="2.5" stroke-linejoin="round"/>
<rect x="20" y="40" width="12" height="12" fill="#f6d7b0"/>
<rect x="34" y="46" width="10" height="6" fill="#f6d7b0"/>
<rect x="44" y="49" width="9" height="5" fill="#f6d7b0"/>
<path d="M24 20 V30" stroke="#e0b98c" stroke-width="2" stroke-linecap="round"/>
<rect x="20" y="70" width="32" height="9" rx="2" fill="#2d5a8c" stroke="#0a111f" stroke-width="2"/>'''
TIP = (26, 14)


def ring(cx, cy, r, opacity, width):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="#f0a030" stroke-width="{width}" '
            f'opacity="{opacity}"/>')


def hand(tip, scale, drop=0):
    """The hand scaled, its fingertip at `tip` moved down by `drop`."""
    tx, ty = tip[0] - TIP[0] * scale, tip[1] + drop - TIP[1] * scale
    return f'<g transform="translate({tx:.2f},{ty:.2f}) scale({scale})">\n{HAND}\n</g>'


def sprite(name, x, y, w, h, note, parts):
    body = '\n'.join(parts)
    return name, [x, y, w, h], f'  <!-- {name} ({x},{y} {w}x{h}): {note} -->\n  <g transform="translate({x},{y})">\n{body}\n  </g>'


def main():
    out = []
    tip = (39, 21)
    out.append(sprite('Finger_0', 4, 1072, 96, 120, 'the finger hint, finger lifted; fingertip at (39,21)',
                      [hand(tip, 1.5)]))
    out.append(sprite('Finger_1', 104, 1072, 96, 120, 'finger pressed, a ring where it touches',
                      [ring(*tip, 13, 0.9, 4), hand(tip, 1.45, 4)]))
    out.append(sprite('hint_arrow', 204, 1112, 96, 40, 'under a horizontal drag, a head at each end (border 32 0 32 0)',
                      ['<path d="M2 20 L30 4 V13 H66 V4 L94 20 L66 36 V27 H30 V36 Z" fill="#f2f5fa" '
                       'fill-opacity="0.85" stroke="#0a111f" stroke-width="2.5" stroke-linejoin="round"/>']))
    # The course: lifted, pressing, pressed, then letting go with a widening, fading ring.
    frames = [(0, 0, 0), (3, 0, 0), (5, 8, 0.9), (5, 9, 0.9), (4, 11, 0.8), (3, 13, 0.7), (2, 15, 0.55),
              (1, 17, 0.4), (0, 18, 0.25), (0, 20, 0.12)]
    tip = (28, 22)
    for k, (drop, r, opacity) in enumerate(frames):
        x, y = 4 + (k % 5) * 68, 1200 + (k // 5) * 92
        parts = ([ring(tip[0], tip[1] + drop, r, opacity, 3)] if r else []) + [hand(tip, 0.9, drop)]
        out.append(sprite(f'CourseHand_{k}', x, y, 64, 88, f'the equipment course, frame {k}; fingertip at (28,22)',
                          parts))

    svg = open(SVG).read()
    block = BEGIN + '\n' + '\n'.join(d for _, _, d in out) + '\n' + END
    if BEGIN in svg:
        svg = svg[:svg.index(BEGIN)] + block + svg[svg.index(END) + len(END):]
    else:
        svg = svg.replace('</svg>', block + '\n</svg>')
    bottom = max(r[1] + r[3] for _, r, _ in out) + 8
    svg = re.sub(r'(<svg [^>]*height=")\d+(")', lambda m: f'{m.group(1)}{max(bottom, 1168)}{m.group(2)}', svg, count=1)
    open(SVG, 'w').write(svg)

    sheet = json.load(open(JSON))
    names = {n for n, _, _ in out}
    sheet['sprites'] = [s for s in sheet['sprites'] if s['name'] not in names]
    sheet['sprites'] += [{'name': n, 'rect': r} for n, r, _ in out]
    lines = ',\n'.join('    ' + json.dumps(s, ensure_ascii=False) for s in sheet['sprites'])
    head = ',\n'.join(f'  {json.dumps(k)}: {json.dumps(v)}' for k, v in sheet.items() if k != 'sprites')
    open(JSON, 'w').write('{\n' + head + ',\n  "sprites": [\n' + lines + '\n  ]\n}\n')


if __name__ == '__main__':
    main()
