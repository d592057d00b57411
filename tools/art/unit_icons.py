#!/usr/bin/env python3
"""Draws Atlas/UnitIcons.svg: each unit's icon is its own battle sprites (from the unit atlases),
composed as its template places them, on the icon's plate, and the nine boost props' icons (a glyph
of what the boost changes, with an arrow or a price tag). Run it again after a unit's art changes.
The rest of the sheet (frames, push icons, packs) is kept as it stands."""
import json, os, re, sys
import xml.etree.ElementTree as ET

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "resources")
ATLAS = os.path.join(ROOT, "Atlas")
SVGNS = "{http://www.w3.org/2000/svg}"

# icon sprite -> (plate colour, [(atlas, sprite, x, y)] with y up from the unit's foot, in the
# template's own placement)
def template_parts(code):
    d = json.load(open(os.path.join(ROOT, "Prefab", "Units", code + ".json")))
    out = []
    def walk(n, px, py):
        p = n.get("position") or n.get("localPosition") or [0, 0, 0]
        px, py = px + p[0], py + p[1]
        for c in n.get("components", []):
            if c.get("type") == "SpriteRenderer" and isinstance(c.get("sprite"), dict):
                s = c["sprite"]
                out.append((c.get("sortingOrder") or 0, s["atlas"].split("/")[-1], s["sprite"], px, py))
        for ch in n.get("children", []):
            walk(ch, px, py)
    walk(d, 0, 0)
    out.sort(key=lambda t: t[0])
    return [t[1:] for t in out]

ARMY, SUPER, TOWER = "#4f7f3a", "#b8682a", "#3b5f8a"

def icons():
    t = {}
    inf = [("E1", "aim_level"), ("E2", "tube_level"), ("E3", "sit_aim")]
    for code, frame in inf:
        t["B_" + code] = (ARMY, [("Infantry", frame, 0, 0)])
    for code in ["C1", "C2", "C3"]:
        t["B_" + code] = (TOWER, [p for p in template_parts(code) if p[1] != "c0_ruin"])
    for code in ["T1", "T2", "T3", "T4", "T5", "T6", "F1", "F2", "F3"]:
        t["B_" + code] = (ARMY, template_parts(code))
    t["B_F4"] = (ARMY, template_parts("S1"))
    t["B_F5"] = (ARMY, template_parts("S2"))
    for code, sprite in [("M1", "m1"), ("M2", "m2"), ("M3", "mine"), ("M4", "m4_s"), ("M5", "m5"), ("M6", "m6")]:
        t["B_" + code] = (SUPER, [("Super", sprite, 0, 0)])
    return t

# The boost props' icons, in a 96 x 96 cell: plate colour, then the glyph's SVG. Own boosts are blue,
# what weakens the enemy red, discounts green.
OWN, ENEMY, PRICE = "#2d5a8c", "#8a3040", "#3b7a4a"
UP = '<path d="M70 66 L80 52 L90 66 H84 V80 H76 V66 Z" fill="#6fd08f" stroke="#0a111f" stroke-width="2"/>'
DOWN = '<path d="M70 66 L80 80 L90 66 H84 V52 H76 V66 Z" fill="#e5533f" stroke="#0a111f" stroke-width="2"/>'
TAG = ('<circle cx="78" cy="68" r="13" fill="#f0a030" stroke="#0a111f" stroke-width="2"/>'
       '<path d="M72 75 L84 61" stroke="#0a111f" stroke-width="3"/>'
       '<circle cx="73" cy="63" r="2.5" fill="#0a111f"/><circle cx="83" cy="73" r="2.5" fill="#0a111f"/>')
SHELL = ('<rect x="30" y="34" width="22" height="34" fill="#f0a030" stroke="#0a111f" stroke-width="2"/>'
         '<path d="M30 34 Q41 10 52 34 Z" fill="#d9d9d9" stroke="#0a111f" stroke-width="2"/>'
         '<rect x="28" y="66" width="26" height="8" fill="#b8761c" stroke="#0a111f" stroke-width="2"/>')
MISSILE = ('<path d="M22 58 L58 22 L66 18 L62 26 L26 62 Z" fill="#f2f5fa" stroke="#0a111f" stroke-width="2"/>'
           '<path d="M22 58 L16 56 L24 48 Z M26 62 L28 68 L36 60 Z" fill="#e5533f" stroke="#0a111f" stroke-width="2"/>'
           '<path d="M58 22 L66 18 L62 26 Z" fill="#e5533f"/>')
HEART = ('<path d="M41 72 L20 50 Q12 40 20 30 Q30 22 41 34 Q52 22 62 30 Q70 40 62 50 Z" fill="#e5533f" '
         'stroke="#0a111f" stroke-width="2"/>')
BOLT = '<path d="M52 12 L26 52 H42 L36 84 L66 40 H50 Z" fill="#f0d030" stroke="#0a111f" stroke-width="2"/>'
CLOCK = ('<circle cx="40" cy="46" r="22" fill="#f2f5fa" stroke="#0a111f" stroke-width="3"/>'
         '<path d="M40 32 V46 L50 54" fill="none" stroke="#0a111f" stroke-width="4" stroke-linecap="round"/>')
HELMET = ('<path d="M18 54 Q18 24 44 24 Q70 24 70 54 Z" fill="#6b7b3a" stroke="#0a111f" stroke-width="2"/>'
          '<rect x="12" y="52" width="64" height="8" rx="3" fill="#5a6a30" stroke="#0a111f" stroke-width="2"/>')
CHEVRONS = ('<path d="M16 26 L38 48 L16 70 M38 26 L60 48 L38 70" fill="none" stroke="#f2f5fa" '
            'stroke-width="9" stroke-linejoin="round"/>')
BOOSTS = {
    "Icon_Boost_01": (OWN, SHELL + UP),       # attack
    "Icon_Boost_02": (OWN, MISSILE + UP),     # super weapons
    "Icon_Boost_03": (ENEMY, SHELL + DOWN),   # enemy attack down
    "Icon_Boost_04": (ENEMY, HEART + DOWN),   # enemy health down
    "Icon_Boost_05": (OWN, BOLT),             # energy
    "Icon_Boost_06": (OWN, CLOCK + UP),       # fire rate
    "Icon_Boost_07": (PRICE, HELMET + TAG),   # troop discount
    "Icon_Boost_08": (PRICE, MISSILE + TAG),  # super discount
    "Icon_Boost_09": (OWN, CHEVRONS),         # speed
}

def num(v):
    return float(re.match(r"-?[0-9.]+", v).group(0)) if v else 0.0

def bbox(e):
    tag = e.tag.replace(SVGNS, "")
    a = e.attrib
    if tag == "rect":
        x, y = num(a.get("x")), num(a.get("y"))
        return x, y, x + num(a.get("width")), y + num(a.get("height"))
    if tag == "circle":
        cx, cy, r = num(a.get("cx")), num(a.get("cy")), num(a.get("r"))
        return cx - r, cy - r, cx + r, cy + r
    if tag == "ellipse":
        cx, cy, rx, ry = num(a.get("cx")), num(a.get("cy")), num(a.get("rx")), num(a.get("ry"))
        return cx - rx, cy - ry, cx + rx, cy + ry
    if tag == "line":
        xs = [num(a.get("x1")), num(a.get("x2"))]
        ys = [num(a.get("y1")), num(a.get("y2"))]
        return min(xs), min(ys), max(xs), max(ys)
    pts = [float(v) for v in re.findall(r"-?[0-9]*\.?[0-9]+", a.get("points") or a.get("d") or "")]
    xs, ys = pts[0::2], pts[1::2]
    return min(xs), min(ys), max(xs), max(ys)

def translate_of(g):
    m = re.match(r"translate\(\s*(-?[0-9.]+)[ ,]+(-?[0-9.]+)\s*\)", g.attrib.get("transform", ""))
    return (float(m.group(1)), float(m.group(2))) if m else (0.0, 0.0)

def sprite_elements(atlas, rect):
    """The atlas's elements that draw the sprite at rect, in the sprite's own coordinates."""
    root = ET.parse(os.path.join(ATLAS, atlas + ".svg")).getroot()
    x0, y0, w, h = rect
    out = []
    for e in root:
        tag = e.tag.replace(SVGNS, "")
        if tag == "g":
            tx, ty = translate_of(e)
            if (tx, ty) == (x0, y0):
                out.extend(e)
            continue
        bx0, by0, bx1, by1 = bbox(e)
        cx, cy = (bx0 + bx1) / 2, (by0 + by1) / 2
        if x0 <= cx < x0 + w and y0 <= cy < y0 + h:
            out.append(("shift", e))
    res = []
    for e in out:
        if isinstance(e, tuple):
            g = ET.Element("g", {"transform": "translate(%g,%g)" % (-x0, -y0)})
            g.append(e[1])
            res.append(g)
        else:
            res.append(e)
    return res

def atlas_sprite(atlas, name):
    d = json.load(open(os.path.join(ATLAS, atlas + ".json")))
    for s in d["sprites"]:
        if s["name"] == name:
            return s["rect"], s.get("pivot") or d.get("pivot") or [0.5, 0.5]
    sys.exit("%s has no sprite %s" % (atlas, name))

def compose(parts):
    """The parts placed as in the unit (y up), as (elements, x, y) in a y-down box, and its bounds."""
    placed, bounds = [], [1e9, 1e9, -1e9, -1e9]
    for atlas, sprite, px, py in parts:
        rect, pivot = atlas_sprite(atlas, sprite)
        w, h = rect[2], rect[3]
        left = px - pivot[0] * w
        top = -(py + (1 - pivot[1]) * h)
        placed.append((sprite_elements(atlas, rect), left, top))
        bounds = [min(bounds[0], left), min(bounds[1], top), max(bounds[2], left + w), max(bounds[3], top + h)]
    return placed, bounds

def main():
    path = os.path.join(ATLAS, "UnitIcons.svg")
    sheet = json.load(open(os.path.join(ATLAS, "UnitIcons.json")))
    rects = {s["name"]: s["rect"] for s in sheet["sprites"]}
    ET.register_namespace("", "http://www.w3.org/2000/svg")
    root = ET.parse(path).getroot()
    table = icons()
    drawn = set(table) | set(BOOSTS)
    # Drop what earlier runs (or the first placeholders) drew inside the drawn icons' cells.
    def in_cell(e):
        if e.tag.replace(SVGNS, "") == "g" and e.attrib.get("id", "").startswith("icon-"):
            return True
        try:
            bx0, by0, bx1, by1 = bbox(e)
        except (ValueError, IndexError):
            return False
        cx, cy = (bx0 + bx1) / 2, (by0 + by1) / 2
        return any(r[0] <= cx < r[0] + r[2] and r[1] <= cy < r[1] + r[3] for n, r in rects.items() if n in drawn)
    for e in [e for e in root if in_cell(e)]:
        root.remove(e)
    for name, (plate, parts) in table.items():
        x, y, w, h = rects[name]
        g = ET.SubElement(root, "g", {"id": "icon-" + name, "transform": "translate(%g,%g)" % (x, y)})
        ET.SubElement(g, "rect", {"x": "8", "y": "8", "width": str(w - 16), "height": str(h - 16), "rx": "16", "fill": plate})
        ET.SubElement(g, "rect", {"x": "8", "y": str(h - 40), "width": str(w - 16), "height": "32", "rx": "12",
                                  "fill": "#000000", "fill-opacity": "0.18"})
        placed, (bx0, by0, bx1, by1) = compose(parts)
        bw, bh = bx1 - bx0, by1 - by0
        scale = min((w - 32) / bw, (h - 36) / bh)
        ox = (w - bw * scale) / 2 - bx0 * scale
        oy = (h - 18) - by1 * scale
        inner = ET.SubElement(g, "g", {"transform": "translate(%.2f,%.2f) scale(%.4f)" % (ox, oy, scale)})
        for elements, left, top in placed:
            pg = ET.SubElement(inner, "g", {"transform": "translate(%g,%g)" % (left, top)})
            pg.extend(elements)
    for name, (plate, glyph) in BOOSTS.items():
        x, y, w, h = rects[name]
        g = ET.SubElement(root, "g", {"id": "icon-" + name, "transform": "translate(%g,%g)" % (x, y)})
        ET.SubElement(g, "rect", {"x": "6", "y": "6", "width": str(w - 12), "height": str(h - 12), "rx": "14",
                                  "fill": plate, "stroke": "#0a111f", "stroke-width": "2"})
        g.extend(ET.fromstring('<g xmlns="http://www.w3.org/2000/svg">' + glyph + "</g>"))
    ET.indent(root, space="  ")
    open(path, "w").write(ET.tostring(root, encoding="unicode") + "\n")

if __name__ == "__main__":
    main()
