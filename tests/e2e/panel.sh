# The side panel's key list stays inside the panel picture's box, in the smallest window (660 by
# 540, where it takes the small font), the 800 by 600 one and full screen at 1920 by 1080, as the
# picture shows: the text's pixels are those that differ from a run
# of the same game without its fonts.
source "$(dirname "$0")/lib.sh"
start_x 1920x1080

# Takes a picture of the game, the pointer parked over the board, into $1 at a window of $2 by $3
# (full screen when that is the screen's size); without fonts when $4 is "bare".
shoot() {
  prepare_data
  [[ ${4:-} == bare ]] && rm "$WORK/run/data/font.bmp" "$WORK/run/data/font8x13bold.bmp"
  rm -f "$(settings_file)"
  if [[ $2x$3 == 1920x1080 ]]; then
    printf 'DesktopFullScreenMode=1\n' >"$(settings_file)"
  else
    printf 'Haulix-WindowWidth=%d\nHaulix-WindowHeight=%d\n' "$2" "$3" >"$(settings_file)"
  fi
  start_game
  wait_for 10 drawn_at "$2" "$3" || fail "the game is not drawn at $2 by $3"
  xdotool mousemove --window "$WINDOW" 20 20
  screen_settles || fail "the screen never settled"
  xwd -id "$CANVAS" -silent >"$1"
  quit_game
  [[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
}

for size in 660x540 800x600 1920x1080; do
  w=${size%x*}; h=${size#*x}
  shoot "$WORK/text.xwd" "$w" "$h"
  shoot "$WORK/bare.xwd" "$w" "$h" bare
  # The panel's column above the status bar, and the box's inside there: within its rim of 3
  # pixels, from 286 to 28 pixels above the bottom (haulix/PanelLayout.h).
  panel=$(( w - 140 ))
  text=$("$XWDBOX" --diff "$WORK/bare.xwd" "$panel" 0 $(( w - 1 )) $(( h - 24 )) <"$WORK/text.xwd")
  [[ $text != none ]] || fail "no text in the panel at $size"
  read -r x0 y0 x1 y1 <<<"$text"
  (( x0 >= panel + 6 && x1 <= panel + 133 && y0 >= 289 && y1 <= h - 32 )) ||
    fail "at $size the panel's text spans ($x0, $y0) to ($x1, $y1), out of its box ($(( panel + 6 )), 289) to ($(( panel + 133 )), $(( h - 32 )))"
  pass "at $size the panel's text lies inside its box: ($x0, $y0) to ($x1, $y1)"
done
