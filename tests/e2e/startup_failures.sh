# Start-up without its data: a missing cursor, a missing theme, a missing level file.
source "$(dirname "$0")/lib.sh"
start_x

run_to_exit() {
  (cd "$WORK/run" && timeout 30 "$HAULIX_BIN" >"$WORK/run/out.txt" 2>&1) && STATUS=0 || STATUS=$?
}

prepare_data
rm "$WORK/run/data/cursor.bmp"
run_to_exit
[[ $STATUS -ne 0 && $STATUS -ne 124 ]] || fail "missing cursor: status $STATUS"
[[ $(wc -l <"$WORK/run/out.txt") -eq 1 ]] && grep -q 'data/cursor.bmp' "$WORK/run/out.txt" ||
  fail "missing cursor: $(cat "$WORK/run/out.txt")"
pass "missing cursor: one line, status $STATUS"

prepare_data
rm -r "$WORK/run/data/haulix/themes"
run_to_exit
[[ $STATUS -eq 255 ]] || fail "missing theme: status $STATUS"
pass "missing theme: status -1"

prepare_data
rm "$WORK/run/data/haulix/levels/default.txt"
start_game
screen_settles
# Left of the panel: the line that says why in the middle, the status bar below, and the top-left
# corner, where the cursor starts, black.
xdotool mousemove --window "$WINDOW" 795 595
screen_settles
box=$(xwd -id "$WINDOW" -silent | "$XWDBOX" 660 0)
read -r x0 y0 x1 y1 <<<"$box"
[[ $box != none ]] && (( y0 >= 270 && y0 <= 295 && y1 == 599 )) || fail "missing level file: lit area $box"
keys Escape
wait_exit
[[ $STATUS -eq 0 ]] || fail "missing level file: Escape gave status $STATUS"
pass "missing level file: the line in the middle, Escape quits with 0"
