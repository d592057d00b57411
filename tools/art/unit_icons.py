#!/usr/bin/env python3
"""Draws Atlas/UnitIcons.svg: each unit's icon is its own battle sprites (from the unit atlases),
composed as its template places them, on the icon's plate. Run it again after a unit's art changes.
The rest of the sheet (frames, push and boost icons, packs) is kept as it stands."""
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
    # Drop what earlier runs (or the first placeholders) drew inside the unit icons' cells.
    def in_cell(e):
        if e.tag.replace(SVGNS, "") == "g" and e.attrib.get("id", "").startswith("icon-"):
            return True
        try:
            bx0, by0, bx1, by1 = bbox(e)
        except (ValueError, IndexError):
            return False
        cx, cy = (bx0 + bx1) / 2, (by0 + by1) / 2
        return any(r[0] <= cx < r[0] + r[2] and r[1] <= cy < r[1] + r[3] for n, r in rects.items() if n in table)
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
    ET.indent(root, space="  ")
    open(path, "w").write(ET.tostring(root, encoding="unicode") + "\n")

if __name__ == "__main__":
    main()
