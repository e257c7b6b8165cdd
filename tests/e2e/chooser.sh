# The level chooser (key L): a level of a second set picked with the keyboard and solved, another
# picked with the mouse and solved; Esc closes the chooser without ending the program; after a
# restart the game opens that set, and the chooser shows both its levels solved, with their counts.
source "$(dirname "$0")/lib.sh"
start_x
prepare_data

mkdir -p "$HOME/.local/share/haulix/levels"
cat >"$HOME/.local/share/haulix/levels/corridors.xsb" <<'LEVELS'
Title: Corridors

; One push
#####
#@$.#
#####

; Two steps
######
#@ $.#
######
LEVELS
key=Haulix1.00-Levels-corridors.xsb

# The chooser's levels list, in window coordinates, for the 800 by 600 game: content at (20, 55),
# the list at (224, 26) in it, rows of 16 pixels; the box of a row 4 pixels in and 4 down.
list_x=244; list_y=81
row_y() { echo $(( list_y + $1 * 16 + 8 )); }
shot() { xwd -id "$WINDOW" -silent >"$WORK/shot.xwd"; }
pixel() { "$XWDBOX" --pixel "$1" "$2" <"$WORK/shot.xwd"; }
colours() { "$XWDBOX" --colours "$@" <"$WORK/shot.xwd"; }
box_of_row() { shot; pixel $(( list_x + 6 )) $(( list_y + $1 * 16 + 8 )); }
chooser_shown() { shot; [[ $(pixel $(( list_x + 100 )) 40) == "0 0 128" ]]; }   # its title bar
chooser_gone() { shot; [[ $(pixel $(( list_x + 100 )) 40) != "0 0 128" ]]; }

start_game
keys l
wait_for 10 chooser_shown || fail "L did not open the chooser"
keys Escape
wait_for 10 chooser_gone || fail "Esc did not close the chooser"
kill -0 "$GAME_PID" || fail "Esc in the chooser ended the program"
pass "L opens the chooser and Esc closes it, the game goes on"

# Keyboard: to the set list, down to the second set, to its levels, down to "Two steps", Enter.
keys l; wait_for 10 chooser_shown || fail "the chooser did not open again"
keys Left Down Right Down Return
wait_for 10 chooser_gone || fail "Enter did not start the level"
keys Right Right
screen_settles

# Mouse: the chooser opens on the set now played; a click on "One push" selects it, a second
# click plays it.
keys l; wait_for 10 chooser_shown || fail "the chooser did not open on the second set"
xdotool mousemove --window "$WINDOW" 300 400
xdotool mousemove --window "$WINDOW" 300 "$(row_y 0)"
screen_settles
xdotool click 1; screen_settles; xdotool click 1
wait_for 10 chooser_gone || fail "two clicks on a level did not start it"
xdotool mousemove --window "$WINDOW" 790 590
keys Right
screen_settles
keys Escape
wait_exit
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
[[ $(settings_value "$key") == "1.2.0.1." ]] ||
  fail "the second set's record: $(settings_value "$key") (expected level 2 in 2 moves, then 1 in 1)"
[[ -z $(settings_value Haulix1.00-LevelsCompleted) ]] ||
  fail "the shipped set's record changed: $(settings_value Haulix1.00-LevelsCompleted)"
pass "a level picked with the keyboard and one with the mouse, each solved under its set's record"

# After a restart: the game opens the second set, played last; the chooser shows both of its
# levels with a filled box and a move count at the end of the row, and the shipped set nothing
# solved.
start_game
keys l; wait_for 10 chooser_shown || fail "the chooser did not open after the restart"
screen_settles
[[ $(box_of_row 0) == "80 200 80" ]] || fail "level 1 of the second set is not marked solved"
[[ $(box_of_row 1) == "80 200 80" ]] || fail "level 2 of the second set is not marked solved"
for row in 0 1; do
  top=$(( list_y + row * 16 + 2 ))
  n=$(colours $(( list_x + 300 )) "$top" $(( list_x + 370 )) $(( top + 12 )))
  (( n > 1 )) || fail "row $row of the second set shows no move count"
done
keys Left Up
screen_settles
[[ $(box_of_row 0) != "80 200 80" ]] || fail "the shipped set's first level shows as solved"
colours $(( list_x + 300 )) $(( list_y + 16 + 2 )) $(( list_x + 370 )) $(( list_y + 30 )) >"$WORK/c"
[[ $(cat "$WORK/c") == 1 ]] || fail "an unsolved level shows a count"
keys Escape; wait_for 10 chooser_gone || fail "Esc did not close the chooser"
keys Escape
wait_exit
pass "after a restart the chooser opens on the set played last, both its levels solved with their counts"
