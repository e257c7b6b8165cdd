#!/usr/bin/env bash
# Regenerates the toolkit's pictures from the X11 bitmap fonts of Debian's xfonts-base:
#   tools/fontgen/regenerate.sh BUILD/tools/fontgen/haulix-fontgen data
# Writes OUTDIR/font.bmp, OUTDIR/font8x13bold.bmp and OUTDIR/cursor.bmp.
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 HAULIX_FONTGEN OUTDIR" >&2
  exit 2
fi
tool=$1
outdir=$2
fonts=/usr/share/fonts/X11/misc

for f in clR7x8 8x13B; do
  if [[ ! -r $fonts/$f.pcf.gz ]]; then
    echo "$0: $fonts/$f.pcf.gz is missing (package xfonts-base)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gzip -dc "$fonts/clR7x8.pcf.gz" >"$work/clR7x8.pcf"
gzip -dc "$fonts/8x13B.pcf.gz" >"$work/8x13B.pcf"
"$tool" "$work/clR7x8.pcf" "$work/8x13B.pcf" "$outdir"
