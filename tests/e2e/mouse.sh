# A held click and a tap walk the keeper; a grabbed crate dragged three squares makes three pushes.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/levels.sh"
start_x
prepare_data
write_mouse_level "$WORK/run/data/haulix/levels/default.txt"

# The tile size the game chooses for the 9 by 3 level: the largest whose board and frame (T / 2 on
# each side) fit left of the 140-pixel panel and above the 23-pixel status bar; the board is
# centred in that area.
tile=$(fitted_tile 9 3 800 600)
(( tile > 0 )) || fail "no tile size fits"
ox=$(( (660 - 9 * tile) / 2 )); oy=$(( (577 - 3 * tile) / 2 ))
cell() { xdotool mousemove --window "$WINDOW" $(( ox + $1 * tile + tile / 2 )) $(( oy + $2 * tile + tile / 2 )); }

start_game
cell 3 1; screen_settles    # the path to the square is shown
cell 2 1; screen_settles
xdotool mousedown 1; screen_settles; xdotool mouseup 1
screen_settles              # a held click: the walk of one step has ended
cell 3 1; screen_settles
xdotool click 1             # a tap, its press and release often within one frame, walks too
screen_settles
cell 4 1; screen_settles    # the crate next to the keeper
xdotool mousedown 1; screen_settles
cell 5 1; cell 6 1; cell 7 1; screen_settles
xdotool mouseup 1; screen_settles
keys Escape
wait_exit
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
[[ $(settings_value Haulix1.00-LevelsCompleted) == "0.5." ]] ||
  fail "record: $(settings_value Haulix1.00-LevelsCompleted) (expected two steps and three pushes)"
pass "walk by held click and by tap, drag by mouse"
