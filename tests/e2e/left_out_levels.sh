# Levels a file leaves out are said in the window, and a file named on the command line that
# cannot be read is said there too, not only on standard output.
source "$(dirname "$0")/lib.sh"
start_x
prepare_data
cat >"$WORK/run/mine.xsb" <<'LEVELS'
Title: Mine

; Alpha
#####
#@$.#
#####

; Broken
#####
# $.#
#####

; Gamma
######
#@ $.#
######
LEVELS

start_game mine.xsb
screen_settles
grep -q "Status: 1 level of Mine left out: L lists them" "$WORK/run/zuphaulixlog.txt" ||
  fail "no word in the window of the left-out level: $(grep Status "$WORK/run/zuphaulixlog.txt")"
keys Right          # "Alpha" solved: its record is its number in the file, 1 (index 0)
screen_settles
keys space; screen_settles
keys Right Right    # "Gamma", the file's third level, solved
screen_settles
quit_game
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
[[ $(settings_value Haulix1.00-Levels-mine.xsb) == "0.1.2.2." ]] ||
  fail "record: '$(settings_value Haulix1.00-Levels-mine.xsb)' (the third board keeps its number)"
pass "a left-out level is said in the window and renumbers no other"

start_game missing.xsb
screen_settles
grep -q "Status: No levels: missing.xsb cannot be read (No such file or directory)" \
  "$WORK/run/zuphaulixlog.txt" || fail "no word in the window of the file that cannot be read"
quit_game
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
pass "a named file that cannot be read is said in the window"
