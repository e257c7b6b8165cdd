#!/usr/bin/env bash
# Tests of haulix-fontgen, run by ctest:
#   test_fontgen.sh reproduces HAULIX_FONTGEN DATADIR
#     regenerating from the installed fonts gives the committed pictures byte for byte;
#   test_fontgen.sh damaged HAULIX_FONTGEN
#     damaged font files are refused with status 1 and a message, never a crash.
set -uo pipefail

mode=$1
tool=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

reproduces() {
  local datadir=$1
  mkdir "$work/out"
  if ! "$here/regenerate.sh" "$tool" "$work/out"; then
    fail "regenerate.sh failed"
    return
  fi
  for f in font.bmp font8x13bold.bmp cursor.bmp; do
    cmp "$datadir/$f" "$work/out/$f" || fail "$f differs from the committed file (rerun regenerate.sh)"
  done
}

# Overwrites bytes of a file in place: patch FILE OFFSET COUNT BYTE (BYTE as octal escape).
patch() {
  head -c "$3" /dev/zero | tr '\0' "$4" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

damaged() {
  local fonts=/usr/share/fonts/X11/misc
  gzip -dc "$fonts/clR7x8.pcf.gz" >"$work/good.pcf"
  gzip -dc "$fonts/8x13B.pcf.gz" >"$work/bold.pcf"
  mkdir "$work/out"
  "$tool" "$work/good.pcf" "$work/bold.pcf" "$work/out" || fail "the undamaged fonts were refused"

  # Offsets follow clR7x8's layout: metrics at 852, bitmaps at 1500 (128 glyph offsets from 1508,
  # the data size used at 2028), encodings at 6780 (128 glyph indices from 6794), and the
  # accelerators needed for the baseline last, at 8456.
  local cases=(
    "empty file|truncate 0"
    "cut inside the table directory|truncate 100"
    "cut inside the bitmaps|truncate 3000"
    "cut before the last table|truncate 8400"
    "bad magic|patch 0 1 \\000"
    "table count far too large|patch 4 4 \\177"
    "metrics table placed past the end|patch 52 4 \\177"
    "metrics count larger than the table|patch 856 2 \\177"
    "bitmap data larger than the table|patch 2028 4 \\177"
    "glyph bitmaps placed past the bitmap data|patch 1508 512 \\377"
    "encodings naming glyphs that do not exist|patch 6794 256 \\177"
  )
  local row name action
  for row in "${cases[@]}"; do
    name=${row%%|*}
    action=${row#*|}
    cp "$work/good.pcf" "$work/bad.pcf"
    set -- $action
    if [[ $1 == truncate ]]; then
      truncate -s "$2" "$work/bad.pcf"
    else
      patch "$work/bad.pcf" "$2" "$3" "$4"
    fi
    "$tool" "$work/bad.pcf" "$work/bold.pcf" "$work/out" 2>"$work/stderr"
    status=$?
    [[ $status -eq 1 ]] || fail "$name: status $status, expected 1"
    grep -q 'bad.pcf' "$work/stderr" || fail "$name: no message naming the file"
  done
}

case $mode in
  reproduces) reproduces "$3" ;;
  damaged) damaged ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
[[ $failures -eq 0 ]] || exit 1
echo "all passed"
