# The level editor's unsaved level outlives the program: a new level drawn, the editor and the
# program left with Esc; at the next start E gives the level back, and saved it is the level drawn.
# Then a change left unsaved when SIGTERM ends the program comes back too.
source "$(dirname "$0")/lib.sh"
start_x
prepare_data

FOLDER="$HOME/.local/share/haulix/levels"
DRAFT="$HOME/.local/share/haulix/editor-draft.txt"
SAVED="$FOLDER/Kept.txt"
click_square() {
  xdotool mousemove --window "$WINDOW" $(( ox + $1 * tile + tile / 2 )) $(( oy + $2 * tile + tile / 2 ))
  screen_settles
  xdotool click 1
  screen_settles
}

start_game
keys l
screen_settles
keys n   # the chooser's New: a room of 7 by 6 squares, the keeper in its top-left inner corner
wait_for 10 logged "Editor: shown" || fail "N in the chooser did not open the editor"
editor_shown_at
keys 4; click_square 3 2   # a crate
keys 3; click_square 4 3   # a goal
keys Escape                # the editor closes, unsaved
screen_settles
quit_game
[[ $STATUS == 0 ]] || fail "exit status $STATUS"
[[ -s $DRAFT ]] || fail "no draft left by the program"
pass "the unsaved level kept when the program ends"

rm -f "$LOG"
start_game
keys e
wait_for 10 logged "Status: Editor: Your unsaved level of last time is back" ||
  fail "E did not give the unsaved level back: $(said)"
editor_shown_at
xdotool mousemove --window "$WINDOW" 300 100
keys s
wait_for 10 logged "Editor: the save dialog" || fail "S did not open the save dialog: $(said)"
screen_settles
xdotool type --delay 40 'Kept'
screen_settles
keys Return
wait_for 10 test -s "$SAVED" || fail "no file saved: $(said)"
cat >"$WORK/expected.txt" <<'LEVEL'
#######
#@    #
#  $  #
#   . #
#     #
#######
Title: Kept
LEVEL
cmp -s "$SAVED" "$WORK/expected.txt" || fail "the level given back differs:
$(cat "$SAVED")"
wait_for 10 test ! -e "$DRAFT" || fail "the draft stayed after the save"
pass "E gave the level back as drawn, and its draft went with the save"

# A change left unsaved while the editor is open, and SIGTERM: the level comes back all the same.
keys 1; click_square 2 4   # a wall
kill -TERM "$GAME_PID"
wait_exit
[[ $STATUS == 0 ]] || fail "exit status $STATUS after SIGTERM"
grep -qx "Row: #-#---#" "$DRAFT" || fail "the change is not in the draft: $(cat "$DRAFT" 2>&1)"
rm -f "$LOG"
start_game
keys e
wait_for 10 logged "Status: Editor: Your unsaved level of last time is back" ||
  fail "E did not give the level back after SIGTERM: $(said)"
pass "the unsaved change kept when SIGTERM ends the program"
quit_game
