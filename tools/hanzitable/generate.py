#!/usr/bin/env python3
"""Writes content/resources/Filters/TraditionalToSimplified.txt, the word filters' table of
traditional Chinese characters and their simplified forms: line 1 the traditional characters,
line 2 the simplified one at the same position.

The pairs come from OpenCC's traditional-to-simplified character dictionary (Debian's opencc
package), first candidate only, limited to what the filters normalise: one UTF-16 unit each, the
traditional character in U+4E01..U+9FFE. The pairs in FIXED win over the generated ones.

Run: opencc_dict -i /usr/share/opencc/TSCharacters.ocd2 -f ocd2 -t text -o /tmp/ts.txt
     python3 tools/hanzitable/generate.py /tmp/ts.txt > content/resources/Filters/TraditionalToSimplified.txt
"""
import sys

FIXED = {"皚": "皑", "愛": "爱", "報": "报", "疊": "叠", "叠": "迭", "洩": "泄"}


def in_range(ch):
    return len(ch) == 1 and 0x4E00 < ord(ch) <= 0x9FFE


def main():
    pairs = {}
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            key, _, values = line.rstrip("\n").partition("\t")
            first = values.split(" ")[0] if values else ""
            if not in_range(key) or len(first) != 1 or ord(first) > 0xFFFF or first == key:
                continue
            pairs[key] = first
    pairs.update(FIXED)
    keys = sorted(pairs)
    sys.stdout.write("".join(keys) + "\n" + "".join(pairs[k] for k in keys) + "\n")
    print(f"{len(keys)} pairs", file=sys.stderr)


main()
