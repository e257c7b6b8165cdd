# The level editor: a new level from the chooser, drawn with the mouse (tools picked on the
# palette, a crate and a goal put by clicks, an inner wall by a drag), played in a test play,
# titled and saved in the save
# dialog into a new file of the player's levels folder, which holds the expected text; the saved
# level opened from the chooser and solved with the arrow keys.
source "$(dirname "$0")/lib.sh"
start_x
prepare_data

FOLDER="$HOME/.local/share/haulix/levels"
SAVED="$FOLDER/Test_Room.txt"
DB="$HOME/.local/share/haulix/progress.db"
log_count() { local n; n=$(grep -c "$1" "$LOG" 2>/dev/null); echo "${n:-0}"; }
more_logged() { (( $(log_count "$1") > $2 )); }
stored() { local want=$1; shift; [[ $("$PROGRESS_QUERY" "$@") == "$want" ]]; }

start_game
keys l
screen_settles
keys n   # the chooser's New: the editor on a new level
wait_for 10 logged "Editor: shown" || fail "N in the chooser did not open the editor"

# Where the editor draws square (0, 0) of the new level, and its tile: the new level is a room of
# 7 by 6 squares, walls around floor, the keeper in its top-left inner corner.
editor_shown_at
square() { xdotool mousemove --window "$WINDOW" $(( ox + $1 * tile + tile / 2 )) $(( oy + $2 * tile + tile / 2 )); }
# The palette in the panel of the 800 by 600 editor: tool n (from 0) is a row 22 pixels high from
# y = 22, in the panel 168 pixels wide at the right.
tool() { xdotool mousemove --window "$WINDOW" 700 $(( 22 + $1 * 22 + 10 )); screen_settles; xdotool click 1; }

tool 3; square 3 2; screen_settles; xdotool click 1    # a crate
tool 2; square 4 2; screen_settles; xdotool click 1    # a goal
tool 0; square 3 3; screen_settles                      # an inner wall, dragged over two squares
xdotool mousedown 1; screen_settles
square 3 4; screen_settles
xdotool mouseup 1; screen_settles
pass "a level drawn with the mouse"

# Test play: the level played at once with the keys, and Esc back in the editor, where it was.
keys t
wait_for 10 logged "Status: Test play" || fail "T did not start a test play: $(said)"
keys Down Right Right
screen_settles
keys Escape
wait_for 10 logged "Status: back in the editor" || fail "Esc did not go back to the editor: $(said)"
kill -0 "$GAME_PID" || fail "Esc in a test play ended the program"
pass "a test play, and back in the editor"

# The save dialog: the title typed into its field; Enter saves into a new file named after it.
dialogs=$(log_count "Editor: the save dialog")
xdotool mousemove --window "$WINDOW" 300 100
keys s
wait_for 10 more_logged "Editor: the save dialog" "$dialogs" || fail "S did not open the save dialog: $(said)"
screen_settles
xdotool type --delay 40 'Test Room'
screen_settles
keys Return
wait_for 10 test -s "$SAVED" || fail "no file saved: $(ls -la "$FOLDER" 2>&1)"
wait_for 10 logged "Status: Editor: Saved into Test_Room.txt" || fail "the editor did not say it saved"
cat >"$WORK/expected.txt" <<'LEVEL'
#######
#@    #
#  $. #
#  #  #
#  #  #
#######
Title: Test Room
LEVEL
cmp -s "$SAVED" "$WORK/expected.txt" || fail "the saved file differs:
$(cat "$SAVED")"
# The test play's solution is kept nowhere: not as the edited level's (the store knows a level by
# its board), nor as the level the game had in play.
stored "none" best "$DB" "$SAVED" 1 || fail "the test play was recorded: $("$PROGRESS_QUERY" best "$DB" "$SAVED" 1)"
stored "none" best "$DB" "$WORK/run/data/haulix/levels/default.txt" 1 ||
  fail "the test play was recorded as the game's level"
pass "saved into a new file of the player's folder, as drawn"

# Back in the game, the chooser lists the saved level's set, open, with the level selected: Enter
# plays it, and three moves solve it.
keys Escape
screen_settles
kill -0 "$GAME_PID" || fail "Esc in the editor ended the program"
keys l; screen_settles
keys Return; screen_settles
keys Down Right Right
wait_for 20 stored "3 1" best "$DB" "$SAVED" 1 || fail "the saved level was not solved: $("$PROGRESS_QUERY" best "$DB" "$SAVED" 1)"
pass "the saved level opened from the chooser and solved with the keys"

quit_game
[[ $STATUS == 0 ]] || fail "exit status $STATUS"
