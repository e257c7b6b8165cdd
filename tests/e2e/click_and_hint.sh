# A click that comes with its pointer motion walks to the square under the click, and Esc while
# the hint is thinking cancels the hint without ending the game.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/levels.sh"
start_x
prepare_data
write_mouse_level "$WORK/run/data/haulix/levels/default.txt"

# The mouse level's tile and board origin: centred left of the panel and above the status bar.
tile=$(fitted_tile 9 3 800 600)
(( tile > 0 )) || fail "no tile size fits"
ox=$(( (660 - 9 * tile) / 2 )); oy=$(( (577 - 3 * tile) / 2 ))
at() { echo $(( ox + $1 * tile + tile / 2 )) $(( oy + $2 * tile + tile / 2 )); }

start_game
xdotool mousemove --window "$WINDOW" $(at 2 1); screen_settles   # the path to (2, 1) is shown
# The pointer jumps to (3, 1) and clicks there in one go: motion and press reach one frame.
xdotool mousemove --window "$WINDOW" $(at 3 1) click 1
screen_settles
xdotool mousemove --window "$WINDOW" 5 5
keys Right Right Right       # from (3, 1): three pushes put the crate on its goal
screen_settles
quit_game
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
[[ $(settings_value Haulix1.00-LevelsCompleted) == "0.5." ]] ||
  fail "record: '$(settings_value Haulix1.00-LevelsCompleted)' (expected a walk of two squares to the click, then three pushes)"
pass "a click with its motion walks to the square under the click"

# A room of 56 crates: the hint thinks for a good while.
python3 - "$WORK/run/many.txt" <<'PY'
import sys
W, H = 34, 22
rows = [['#'] * W for _ in range(H)]
for y in range(1, H - 1):
    for x in range(1, W - 1):
        rows[y][x] = ' '
crates = [(x, y) for y in range(3, H - 3, 2) for x in range(3, 16, 2)]
goals = [(x, y) for y in range(2, H - 2, 2) for x in range(19, W - 1, 2)][:len(crates)]
for x, y in crates:
    rows[y][x] = '$'
for x, y in goals:
    rows[y][x] = '.'
rows[1][1] = '@'
open(sys.argv[1], 'w').write("1 Many\n" + "\n".join(''.join(r) for r in rows) + "\n~\n")
PY
start_game many.txt
screen_settles
keys h Escape
screen_settles
kill -0 "$GAME_PID" 2>/dev/null || fail "Esc while the hint was thinking ended the game"
grep -q "Hint: cancelled" "$WORK/run/zuphaulixlog.txt" || fail "the hint was not cancelled"
quit_game
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
pass "Esc while the hint thinks cancels it and the game goes on"
