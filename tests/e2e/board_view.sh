# The board at any window size: a resize asked of the X server (as a window manager would) gives a
# small level a larger tile, and the pointer walks and drags on it to the squares under it; a 100
# by 60 level is shown at the readable tile and scrolls with the keeper, and a click on the
# scrolled board walks to the square under the click.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/levels.sh"
start_x 1280x1024
prepare_data
write_mouse_level "$WORK/run/data/haulix/levels/default.txt"

# --- A resize gives the 9 by 3 level a larger tile.
small=$(fitted_tile 9 3 800 600)
tile=$(fitted_tile 9 3 1200 900)
(( small > 0 && tile > small )) || fail "the theme has no larger tile for 1200 by 900 ($small, $tile)"
ox=$(( (1060 - 9 * tile) / 2 )); oy=$(( (877 - 3 * tile) / 2 ))
cell() { xdotool mousemove --window "$WINDOW" $(( ox + $1 * tile + tile / 2 )) $(( oy + $2 * tile + tile / 2 )); }
# The framed board as drawn in the board's area (T / 2 of frame around the cells), with the pointer
# parked over the panel.
framed_board() {
  xdotool mousemove --window "$WINDOW" 1150 20
  [[ $(xwd -id "$CANVAS" -silent | "$XWDBOX" --within 0 0 1059 876) == \
     "$(( ox - tile / 2 )) $(( oy - tile / 2 )) $(( ox + 9 * tile + tile / 2 - 1 )) $(( oy + 3 * tile + tile / 2 - 1 ))" ]]
}

start_game
wait_for 10 drawn_at 800 600 || fail "the first window is not drawn at 800 by 600"
xdotool windowsize "$WINDOW" 1200 900
wait_for 10 drawn_at 1200 900 || fail "the window did not take 1200 by 900"
wait_for 10 framed_board ||
  fail "at 1200 by 900 the board lies at $(xwd -id "$CANVAS" -silent | "$XWDBOX" --within 0 0 1059 876), not at tile $tile"
pass "a resize to 1200 by 900 gives the 9 by 3 level tile $tile in place of $small"

cell 3 1; screen_settles
xdotool click 1             # a walk of two squares
screen_settles
cell 4 1; screen_settles    # the crate next to the keeper
xdotool mousedown 1; screen_settles
cell 5 1; cell 6 1; cell 7 1; screen_settles
xdotool mouseup 1; screen_settles
quit_game
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
[[ $(settings_value Haulix1.00-LevelsCompleted) == "0.5." ]] ||
  fail "record: $(settings_value Haulix1.00-LevelsCompleted) (expected two steps and three pushes)"
pass "after the resize the pointer walks and drags to the squares under it"

# --- A 100 by 60 room: the keeper at (2, 30), a crate at (52, 40) three squares from its goal.
prepare_data
rm -f "$(settings_file)"  # the record of the level before, and its window size
python3 - "$WORK/run/data/haulix/levels/default.txt" <<'PY'
import sys
W, H = 100, 60
rows = [['#'] * W] + [['#'] + [' '] * (W - 2) + ['#'] for _ in range(H - 2)] + [['#'] * W]
rows[30][2] = '@'
rows[40][52] = '$'
rows[40][55] = '.'
open(sys.argv[1], 'w').write("1 Large\n" + "\n".join(''.join(r) for r in rows) + "\n~\n")
PY
# Too large for any tile of at least the readable size: the theme's largest size not above 16
# pixels, at which the view, 660 by 577 pixels, starts centred on the keeper, held at the board's
# frame. Each step right keeps his square three squares inside the view's right edge.
tile=0
for t in $(theme_sizes); do (( t <= 16 )) && tile=$t; done
(( tile > 0 && 100 * tile > 660 && 60 * tile > 577 )) || fail "no readable tile that scrolls ($tile)"
(( $(fitted_tile 100 60 800 600) < tile )) || fail "the 100 by 60 level fits at the readable tile"
half=$(( tile / 2 ))
left=$(( 330 - 2 * tile - half )); (( left > half )) && left=$half
top=$(( 577 / 2 - 30 * tile - half ))
keeper=2
start_game
screen_settles
steps=59
args=(); for (( i = 0; i < steps; i++ )); do args+=(Right); done
keys "${args[@]}"
screen_settles
keeper=$(( keeper + steps ))
edge=$(( 660 - 3 * tile - (keeper + 1) * tile ))
(( edge < left )) && left=$edge
(( left < 0 )) || fail "the test's steps do not reach the scrolling ($left)"
# A click on square (51, 40): a walk of 10 squares left and 10 down, then three pushes right.
xdotool mousemove --window "$WINDOW" $(( left + 51 * tile + half )) $(( top + 40 * tile + half )) click 1
screen_settles
xdotool mousemove --window "$WINDOW" 750 20
keys Right Right Right
screen_settles
quit_game
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
[[ $(settings_value Haulix1.00-LevelsCompleted) == "0.$(( steps + 20 + 3 ))." ]] ||
  fail "record: '$(settings_value Haulix1.00-LevelsCompleted)' (expected $steps steps, a walk of 20 to the clicked square, 3 pushes)"
pass "the 100 by 60 level scrolls with the keeper and a click on the scrolled board walks to its square"
