# Solving levels with the keys: the record names them with their move counts, the next start begins
# at the first unsolved level; a detour undone with U, a restart with R and a skip with M.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/levels.sh"
start_x
prepare_data
write_corridor_levels "$WORK/run/data/haulix/levels/default.txt"

start_game
keys Right                 # level 1 solved in one move
screen_settles; keys space; screen_settles
keys Right Right           # level 2 solved in two moves
screen_settles; keys Escape
wait_exit
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
[[ $(settings_value Haulix1.00-LevelsCompleted) == "0.1.1.2." ]] ||
  fail "record after the first run: $(settings_value Haulix1.00-LevelsCompleted)"
pass "two levels solved and recorded"

start_game                 # begins at level 3, the first unsolved one
keys Right Right Right
screen_settles; keys Escape
wait_exit
[[ $(settings_value Haulix1.00-LevelsCompleted) == "0.1.1.2.2.3." ]] ||
  fail "record after the second run: $(settings_value Haulix1.00-LevelsCompleted)"
pass "the second start began at the first unsolved level"

rm "$(settings_file)"
start_game
keys m                     # skip level 1 without recording it
screen_settles
keys Right Left u u        # a detour on level 2, taken back
keys Right Right           # solved in two moves
screen_settles; keys space; screen_settles
keys Right r               # a step on level 3, then a restart
keys Right Right Right     # solved in three moves
screen_settles; keys Escape
wait_exit
[[ $(settings_value Haulix1.00-LevelsCompleted) == "1.2.2.3." ]] ||
  fail "record after skip, undo and restart: $(settings_value Haulix1.00-LevelsCompleted)"
pass "skip, undo and restart"
