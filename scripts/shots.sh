#!/usr/bin/env bash
# A picture of every page template under content/resources/UIs/ (tools/uishot, offscreen), each with
# its sample from tools/uishot/samples/ and its view-model fixture from tools/uishot/fixtures/ when
# there are (and one more per case fixture <page>@<case>.json), a picture of each battle script under
# tools/shots/battle/ (the game headless, seeded, the last frame of the script), and an index.html
# showing them side by side.
#   scripts/shots.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${2:-build/shots}
uishot=$build/tools/uishot/uishot
[[ -x $uishot ]] || { echo "shots: no $uishot (build the uishot target first)" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
names=()
while IFS= read -r file; do
    rel=${file#content/resources/}
    rel=${rel%.json}
    name=${rel#UIs/}
    name=${name//\//-}  # a page under a subfolder gets a flat picture name
    sample=tools/uishot/samples/${rel#UIs/}.json
    args=()
    fixture=tools/uishot/fixtures/${rel#UIs/}.json
    [[ -f $sample ]] && args+=(--sample "$sample")
    [[ -f $fixture ]] && args+=(--model "$fixture")
    "$uishot" "$rel" "$out/$name.png" --content content "${args[@]}"
    names+=("$name")
    # More pictures of the same page, each with its own data: fixtures/<page>@<case>.json (and a
    # sample of that name when the case needs one).
    for variant in tools/uishot/fixtures/${rel#UIs/}@*.json; do
        [[ -f $variant ]] || continue
        case=$(basename "$variant" .json)
        case=${case#*@}
        vargs=(--model "$variant")
        vsample=tools/uishot/samples/${rel#UIs/}@$case.json
        if [[ -f $vsample ]]; then vargs+=(--sample "$vsample"); elif [[ -f $sample ]]; then vargs+=(--sample "$sample"); fi
        "$uishot" "$rel" "$out/$name@$case.png" --content content "${vargs[@]}"
        names+=("$name@$case")
    done
done < <(find content/resources/UIs -name '*.json' | LC_ALL=C sort)

skirmish=$build/game/skirmish
[[ -x $skirmish ]] || { echo "shots: no $skirmish (build the skirmish target first)" >&2; exit 1; }
while IFS= read -r script; do
    name=battle-$(basename "$script" .lua)
    user=$(mktemp -d)
    "$skirmish" --headless --seed 11 --script "$script" --user-dir "$user" --screenshot "$out/$name.png" >/dev/null
    rm -rf "$user"
    names+=("$name")
done < <(find tools/shots/battle -name '*.lua' 2>/dev/null | LC_ALL=C sort)
# A picture of each scene script under tools/shots/scenes/ (the file names the scene it starts in,
# before an "@" when a scene has several: "Level0@levelup.lua").
while IFS= read -r script; do
    name=scene-$(basename "$script" .lua)
    scene=$(basename "$script" .lua)
    scene=${scene%%@*}
    user=$(mktemp -d)
    "$skirmish" --headless --seed 11 --scene "$scene" --script "$script" --user-dir "$user" \
        --screenshot "$out/$name.png" >/dev/null
    rm -rf "$user"
    names+=("$name")
done < <(find tools/shots/scenes -name '*.lua' | LC_ALL=C sort)

{
    echo '<!doctype html><meta charset="utf-8"><title>Page shots</title>'
    echo '<style>body{background:#222;color:#ddd;font:14px sans-serif;margin:16px}'
    echo 'main{display:flex;flex-wrap:wrap;gap:16px}figure{margin:0}img{width:640px;display:block;border:1px solid #555}</style>'
    echo '<main>'
    for n in "${names[@]}"; do
        echo "<figure><a href=\"$n.png\"><img src=\"$n.png\" alt=\"$n\"></a><figcaption>$n</figcaption></figure>"
    done
    echo '</main>'
} >"$out/index.html"
echo "shots: ${#names[@]} pictures in $out/index.html"
