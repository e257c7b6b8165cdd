# S, Ctrl+Tab and Alt+Enter change the settings that the next run reads.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/levels.sh"
start_x
prepare_data
write_corridor_levels "$WORK/run/data/haulix/levels/default.txt"

start_game
keys s
chord ctrl Tab && chord alt Return || fail "the screen never settled"
screen_settles || fail "the screen never settled after the switch to full screen"
quit_game
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
[[ $(settings_value Haulix1.00-Shadows) == 0 ]] || fail "shadows not stored"
[[ $(settings_value DesktopShowDebugInfo) == 1 ]] || fail "overlay not stored"
fullscreen=$(settings_value DesktopFullScreenMode)
pass "settings stored (full screen: $fullscreen)"

# The next run reads them: each toggle flips the stored value back.
start_game
keys s
chord ctrl Tab || fail "the screen never settled"
screen_settles || fail "the screen never settled"
quit_game
[[ $(settings_value Haulix1.00-Shadows) == 1 ]] || fail "shadows were not read back"
[[ $(settings_value DesktopShowDebugInfo) == 0 ]] || fail "overlay was not read back"
[[ $(settings_value DesktopFullScreenMode) == "$fullscreen" ]] || fail "full-screen setting changed"
pass "the next run read the settings"
