# The help: hints alone solve a shipped level; a push onto a dead square frames the crate in red;
# redo after three undos restores the position and the counters.
source "$(dirname "$0")/lib.sh"
start_x

LOG="$WORK/run/zuphaulixlog.txt"
log_count() { [[ -f $LOG ]] && grep -c "$1" "$LOG" || echo 0; }
log_at_least() { (( $(log_count "$1") >= $2 )); }

# --- Hints on the second shipped level: H shows a push, each H makes it and shows the next.
prepare_data
pushes=$(awk '$1 == 1 { print $3 }' "$REPO/data/haulix/levels/default.lurd")
(( pushes > 0 )) || fail "no solution of level 2 in default.lurd"
start_game
keys m                      # skip level 1, unrecorded
screen_settles
keys h
wait_for 60 log_at_least "Hint: push" 1 || fail "no hint shown"
for (( k = 1; k < pushes + 20; k++ )); do
  shown=$(log_count "Hint: push")
  keys h                    # makes the push shown, and shows the next one if any is left
  wait_for 30 log_at_least "Hint: made" $k || fail "hint $k not made"
  (( $(log_count "Hint: push") > shown )) || break
done
screen_settles; keys Escape
wait_exit
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
record=$(settings_value Haulix1.00-LevelsCompleted)
[[ $record =~ ^1\.[0-9]+\.$ ]] || fail "record after following hints: '$record'"
pass "following the hints solved level 2 ($record)"

# --- A dead crate is framed in red, and undo takes the frame away; redo restores the position.
prepare_data
cat >"$WORK/run/data/haulix/levels/default.txt" <<'LEVELS'
1 Dead
#####
#   #
#@$ #
#.  #
#####
~
2 Redo
#########
#@  $  .#
#########
~
LEVELS
limit=$(( 568 / 5 ))
tile=0
for f in "$WORK"/run/data/haulix/themes/default/sprites*.bmp; do
  n=${f##*sprites}; n=${n%.bmp}
  [[ -f "$WORK/run/data/haulix/themes/default/borders$n.bmp" ]] || continue
  (( n <= limit && n > tile )) && tile=$n
done
(( tile > 0 )) || fail "no tile size fits"
ox=$(( (800 - 140) / 2 - 5 * tile / 2 )); oy=$(( 600 / 2 - 5 * tile / 2 ))
# The pixel at the top-left corner of cell (3, 2), where the crate ends up.
corner() { xwd -id "$WINDOW" -silent | "$XWDBOX" --pixel $(( ox + 3 * tile )) $(( oy + 2 * tile )); }
is_red() { [[ $(corner) == "230 20 20" ]]; }
not_red() { ! is_red; }

start_game
xdotool mousemove 1000 760  # the pointer away from the window
screen_settles
not_red || fail "a red frame before the push"
keys Right                  # the crate onto the right wall, a column without a goal
wait_for 20 is_red || fail "no red frame on the dead crate (corner pixel: $(corner))"
keys u
wait_for 20 not_red || fail "the red frame stayed after undo"
pass "a dead crate is framed in red until undone"

keys m; screen_settles      # level 2: two steps and three pushes solve it
keys Right Right Right Right
keys u u u
keys y ctrl+y y
keys Right
screen_settles; keys Escape
wait_exit
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
record=$(settings_value Haulix1.00-LevelsCompleted)
[[ $record == "1.5." ]] || fail "record after redo: '$record' (expected level 2 in five moves)"
pass "redo after three undos restored the position and the counters"
