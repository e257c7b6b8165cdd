# A level file of the common format named on the command line: a level with the keeper on a goal
# plays and is recorded under the file's own key; the shipped set and the file keep their records
# apart across starts.
source "$(dirname "$0")/lib.sh"
start_x
prepare_data

cat >"$WORK/mine.xsb" <<'LEVELS'
Title: Mine

; Keeper on the Goal
######
# +  #
# $  #
#    #
######

; Second
#####
#@$.#
#####
LEVELS

start_game "$WORK/mine.xsb"
keys Right Down Down Left Up   # the crate onto the goal the keeper started on
screen_settles; keys Escape
wait_exit
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
[[ $(settings_value Haulix1.00-Levels-mine.xsb) == "0.5." ]] ||
  fail "the file's record: $(settings_value Haulix1.00-Levels-mine.xsb)"
[[ -z $(settings_value Haulix1.00-LevelsCompleted) ]] ||
  fail "the shipped set's record changed: $(settings_value Haulix1.00-LevelsCompleted)"
pass "a keeper-on-goal level from the command line solved under the file's own record"

# The shipped set named, as the game would otherwise open the file played last.
start_game "$WORK/run/data/haulix/levels/default.txt"  # its first level, not the file's record
play_lurd "$(shipped_solution 0)"
screen_settles; keys Escape
wait_exit
[[ $(settings_value Haulix1.00-LevelsCompleted) == "0.$(shipped_moves 0)." ]] ||
  fail "the shipped set's record: $(settings_value Haulix1.00-LevelsCompleted)"
[[ $(settings_value Haulix1.00-Levels-mine.xsb) == "0.5." ]] ||
  fail "the file's record changed: $(settings_value Haulix1.00-Levels-mine.xsb)"
pass "the shipped set keeps its own record"

start_game "$WORK/mine.xsb"    # begins at the file's first unsolved level, the second
keys Right
screen_settles; keys Escape
wait_exit
[[ $(settings_value Haulix1.00-Levels-mine.xsb) == "0.5.1.1." ]] ||
  fail "the file's record after the second start: $(settings_value Haulix1.00-Levels-mine.xsb)"
[[ $(settings_value Haulix1.00-LevelsCompleted) == "0.$(shipped_moves 0)." ]] ||
  fail "the shipped set's record changed: $(settings_value Haulix1.00-LevelsCompleted)"
pass "the file starts at its first unsolved level and keeps its record apart"
