# A first run quit with Escape: status 0, the settings keys in order, the log's destroy line.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/levels.sh"
start_x
prepare_data
start_game
screen_settles || fail "the screen never settled"
keys Escape
wait_exit
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
expected=$'DesktopFullScreenMode=0\nDesktopShowDebugInfo=0\nHaulix1.00-LevelsCompleted=\nHaulix1.00-Shadows=1\nHaulix-WindowWidth=800\nHaulix-WindowHeight=600'
[[ "$(cat "$(settings_file)")" == "$expected" ]] || fail "settings file: $(cat "$(settings_file)")"
grep -qx 'CHaulix::Destroy()' "$WORK/run/zuphaulixlog.txt" || fail "no destroy line in the log"
pass "first run"
