# Any window size: a resize asked of the X server (xdotool windowsize, as a window manager would;
# Xvfb runs none, and SDL hears the window's new size all the same) reaches the game, which then
# draws the whole window; a size below 660 by 540 is held at it; Alt+Enter fills the whole screen
# at the screen's own size and comes back to the window's size; the next run opens at the stored
# size, held to the screen.
source "$(dirname "$0")/lib.sh"
start_x 1280x1024
prepare_data

start_game
wait_for 10 drawn_at 800 600 || fail "the first window is not drawn at 800 by 600"

xdotool windowsize "$WINDOW" 1000 700
wait_for 10 drawn_at 1000 700 || fail "after a resize to 1000 by 700 the game drew $(xwd -id "$CANVAS" -silent | "$XWDBOX") in $(size_of "$CANVAS")"
pass "a resize reaches the game: it draws the whole 1000 by 700 window"

xdotool windowsize "$WINDOW" 500 300
wait_for 10 drawn_at 660 540 || fail "a resize to 500 by 300 was not held at 660 by 540 ($(size_of "$CANVAS"))"
xdotool windowsize "$WINDOW" 1000 700
wait_for 10 drawn_at 1000 700 || fail "the window did not grow back to 1000 by 700"
pass "a window smaller than 660 by 540 is held at it"

chord alt Return || fail "the screen never settled"
wait_for 10 drawn_at 1280 1024 || fail "full screen is $(size_of "$CANVAS"), drawn $(xwd -id "$CANVAS" -silent | "$XWDBOX")"
[[ $(place_of "$CANVAS") == "0,0" ]] || fail "the full screen lies at $(place_of "$CANVAS")"
pass "Alt+Enter fills the 1280 by 1024 screen at its own size"

chord alt Return || fail "the screen never settled in full screen"
wait_for 10 drawn_at 1000 700 || fail "back from full screen the window is $(size_of "$CANVAS")"
pass "Alt+Enter comes back to the 1000 by 700 window"

quit_game
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
[[ $(settings_value Haulix-WindowWidth)x$(settings_value Haulix-WindowHeight) == 1000x700 ]] ||
  fail "stored window size: $(settings_value Haulix-WindowWidth)x$(settings_value Haulix-WindowHeight)"
[[ $(settings_value DesktopFullScreenMode) == 0 ]] || fail "full screen stored as on"

start_game
wait_for 10 drawn_at 1000 700 || fail "the next run did not open at the stored 1000 by 700"
quit_game
pass "the window size is stored and the next run opens at it"

sed -i 's/^DesktopFullScreenMode=.*/DesktopFullScreenMode=1/' "$(settings_file)"
start_game
wait_for 10 drawn_at 1280 1024 || fail "a run that starts full screen is $(size_of "$CANVAS")"
chord alt Return || fail "the screen never settled in full screen"
wait_for 10 drawn_at 1000 700 || fail "from a full-screen start Alt+Enter gave $(size_of "$CANVAS")"
quit_game
pass "a run that starts full screen fills the screen and comes back to the stored window size"

sed -i -e 's/^Haulix-WindowWidth=.*/Haulix-WindowWidth=5000/' \
  -e 's/^Haulix-WindowHeight=.*/Haulix-WindowHeight=5000/' "$(settings_file)"
start_game
wait_for 10 drawn_at 1280 1024 || fail "a stored 5000 by 5000 opened $(size_of "$CANVAS"), not the screen's size"
quit_game
pass "a stored size larger than the screen opens at the screen's size"
