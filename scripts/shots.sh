#!/usr/bin/env bash
# A picture of every page template under content/resources/UIs/ (tools/uishot, offscreen), each with
# its sample from tools/uishot/samples/ and its view-model fixture from tools/uishot/fixtures/ when
# there are (and one more per case fixture <page>@<case>.json), a picture of each battle and menu script
# under tools/shots/battle/ and tools/shots/menu/ and of each page script under tools/shots/pages/ (the
# game headless, seeded, the last frame of the script), and an index.html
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
# One picture of a script's last frame, the game run headless and seeded from its first scene.
shoot() {  # NAME SCRIPT [ENV...]
    local name=$1 script=$2 user
    shift 2
    user=$(mktemp -d)
    env "$@" "$skirmish" --headless --seed 11 --script "$script" --user-dir "$user" --screenshot "$out/$name.png" >/dev/null
    rm -rf "$user"
    names+=("$name")
}
# Battle scripts and menu scripts (the game from its start through sign-in to the main menu, for the
# pages that show what the data package holds) alike: the last frame, named after the folder.
while IFS= read -r script; do
    shoot "$(basename "$(dirname "$script")")-$(basename "$script" .lua)" "$script"
done < <(find tools/shots/battle tools/shots/menu -name '*.lua' 2>/dev/null | LC_ALL=C sort)
# Each page script under tools/shots/pages/ (as a player gets there) in English, then in a CJK language
# (the script hands SK_SHOT_LANGUAGE to army.Language).
while IFS= read -r script; do
    shoot "page-$(basename "$script" .lua)" "$script"
    shoot "page-$(basename "$script" .lua)-zh" "$script" SK_SHOT_LANGUAGE=Simplified_Chinese
done < <(find tools/shots/pages -name '*.lua' ! -name '_*' 2>/dev/null | LC_ALL=C sort)
# A picture of each scene script under tools/shots/scenes/ (the file names the scene it starts in, and
# after an "@" what it shows of it).
while IFS= read -r script; do
    base=$(basename "$script" .lua)
    name=scene-$base
    user=$(mktemp -d)
    "$skirmish" --headless --seed 11 --scene "${base%%@*}" --script "$script" --user-dir "$user" \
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
