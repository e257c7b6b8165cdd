# The player's work kept: a worse then a better solve keep the best and the replay reaches the
# solved position; a level left half played (N, then back with M) comes back with its undo; R is
# taken back by U; a kill right after a move loses neither the set, the level nor the position;
# two different files of one name keep two records.
source "$(dirname "$0")/lib.sh"
start_x
prepare_data
LEVELS="$WORK/run/data/haulix/levels/default.txt"
cat >"$LEVELS" <<'LEVELS'
1 Room
#######
#@ $ .#
#     #
#######
~
2 Corridor
########
#@ $  .#
########
~
LEVELS
DB="$HOME/.local/share/haulix/progress.db"

# The store's answer to a question, e.g. `stored "3 2" best "$DB" "$LEVELS" 1`.
stored() { local want=$1; shift; [[ $("$PROGRESS_QUERY" "$@") == "$want" ]]; }
# A checksum of the whole window, or of the board's part (no panel, status line or prompt), once
# the screen has settled.
window_sum() { screen_settles; xwd -id "$WINDOW" -silent | "$XWDBOX" --sum 0 0 799 599; }
board_sum() { xwd -id "$WINDOW" -silent | "$XWDBOX" --sum 0 0 659 560; }
board_shows() { [[ $(board_sum) == "$1" ]]; }

xdotool mousemove 1010 750  # the pointer off the window: no path is shown
start_game
keys Down Right Up Right Right  # solved in 5 moves and 2 pushes
wait_for 20 stored "5 2" best "$DB" "$LEVELS" 1 || fail "the first solve: $("$PROGRESS_QUERY" best "$DB" "$LEVELS" 1)"
keys r Right Right Right        # again, in 3 moves
wait_for 20 stored "3 2" best "$DB" "$LEVELS" 1 || fail "the better solve: $("$PROGRESS_QUERY" best "$DB" "$LEVELS" 1)"
screen_settles
solved=$(board_sum)
keys r Down Right Up Right Right  # worse again: the best stays
wait_for 20 board_shows "$solved" || fail "the worse solve did not reach the solved position"
wait_for 20 stored "3 2" best "$DB" "$LEVELS" 1 || fail "the worse solve changed the best"
keys r p
wait_for 20 board_shows "$solved" || fail "the replay did not reach the solved position"
pass "a worse then a better solve keep the best; the replay reaches the solved position"

keys space                      # level 2
keys Right
one=$(window_sum)
keys Right
two=$(window_sum)
keys n
[[ $(window_sum) != "$two" ]] || fail "N showed the same screen"
keys m
[[ $(window_sum) == "$two" ]] || fail "back on level 2, the position is not the one left"
keys u
[[ $(window_sum) == "$one" ]] || fail "U after coming back did not take back the last move"
pass "half a level, N, back: the same position, and U works"

keys Right
three=$(window_sum)
keys r
[[ $(window_sum) != "$three" ]] || fail "R changed nothing"
keys u
[[ $(window_sum) == "$three" ]] || fail "U after R did not bring back the position"
pass "R then U restores"

keys Right
wait_for 20 stored "rRR 3" game "$DB" "$LEVELS" 2 || fail "the move was not saved: $("$PROGRESS_QUERY" game "$DB" "$LEVELS" 2)"
four=$(window_sum)
kill -9 "$GAME_PID"
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=
start_game
[[ $(window_sum) == "$four" ]] || fail "after the kill the game did not open where it was"
stored "$(readlink -f "$LEVELS") 2" last "$DB" || fail "last played: $("$PROGRESS_QUERY" last "$DB")"
keys u
[[ $(window_sum) == "$three" ]] || fail "U after the kill did not take back the last move"
quit_game
pass "a kill right after a move: the same set, level and position next time"

mkdir -p "$WORK/a" "$WORK/b"
printf '#####\n#@$.#\n#####\n' >"$WORK/a/mine.xsb"
printf '######\n#@$ .#\n######\n' >"$WORK/b/mine.xsb"
start_game "$WORK/a/mine.xsb"
keys Right
wait_for 20 stored "1 1" best "$DB" "$WORK/a/mine.xsb" 1 || fail "a/mine.xsb was not recorded"
quit_game
start_game "$WORK/b/mine.xsb"
stored none best "$DB" "$WORK/b/mine.xsb" 1 || fail "b/mine.xsb took the record of a/mine.xsb"
keys Right Right
wait_for 20 stored "2 2" best "$DB" "$WORK/b/mine.xsb" 1 || fail "b/mine.xsb was not recorded"
stored "1 1" best "$DB" "$WORK/a/mine.xsb" 1 || fail "a/mine.xsb lost its record"
quit_game
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
pass "two different files of one name keep two records"
