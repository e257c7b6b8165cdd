#!/usr/bin/env bash
# Screenshots for looking at the game's pictures as a player sees them: shipped levels at large tile
# sizes, generated levels at middle and small sizes (scrolled at the readable size, and zoomed out),
# a push, a solved level, a found path, a walk, shadows off, the about screen, and other window
# sizes with the chooser, and the level editor.
#
# Usage, from the repository root (the game reads data/ from the working directory):
#   tools/screenshot/gallery.sh BUILD_DIR OUT_DIR
# BUILD_DIR holds tools/screenshot/haulix-screenshot (cmake --build BUILD_DIR --target haulix-screenshot).
set -euo pipefail
build=${1:?build directory}
out=${2:?output directory}
tool="$build/tools/screenshot/haulix-screenshot"
[[ -x $tool ]] || { echo "no $tool: build the target haulix-screenshot first" >&2; exit 1; }
mkdir -p "$out"

shot() {
  local name=$1; shift
  printf '%-16s ' "$name"
  "$tool" "$@" "$out/$name.png"
}

shot level1          --level 1
shot level3-push     --level 3 --moves rrd
shot level1-pushing  --level 1 --moves rr
shot level1-solved   --level 1 --moves rrr
shot level5-path     --level 5 --pointer 120 300
shot level1-walk     --level 1 --pointer 530 220 --walk
shot level2-noshadow --level 2 --no-shadows
shot middle-24x18    --synthetic 24 18
shot middle-40x30    --synthetic 40 30
shot small-60x45     --synthetic 60 45
shot small-90x70     --synthetic 90 70
shot tiny-128x128    --synthetic 128 128
shot zoomed-128x128  --synthetic 128 128 --zoom -8
shot about           --about
shot window-640x480  --size 640 480 --chooser
shot full-1920x1080  --size 1920 1080 --level 5
shot editor          --level 3 --editor --editor-dead --editor-solve --pointer 300 200
echo "Pictures in $out"
