# Shared helpers of the end-to-end tests: the real program in a real X server, driven by xdotool.
# Each test script sources this file with the program's path and the repository root as $1 and $2,
# the screenshot reader xwdbox as $3 and the progress store's reader as $4.
set -euo pipefail

HAULIX_BIN=$(readlink -f "$1")
REPO=$(readlink -f "$2")
XWDBOX=$(readlink -f "$3")
PROGRESS_QUERY=$(readlink -f "${4:-/dev/null}")
WORK=$(mktemp -d /tmp/haulix-e2e-XXXXXX)
export HOME="$WORK/home"
unset XDG_DATA_HOME  # the player's folders and progress store lie under this HOME alone
mkdir -p "$HOME" "$WORK/run"
GAME_PID=
XVFB_PID=

cleanup() {
  [[ -n $GAME_PID ]] && kill "$GAME_PID" 2>/dev/null || true
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; [[ -f $WORK/run/out.txt ]] && sed 's/^/  game: /' "$WORK/run/out.txt" >&2; exit 1; }
pass() { echo "ok: $*"; }

# Waits until the command succeeds, up to $1 seconds.
wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@" 2>/dev/null; do
    (( SECONDS < end )) || return 1
    sleep 0.05
  done
}

# -noreset: by default the server resets when its last client leaves, and a connection made during
# the reset fails. SDL opens the display twice at start-up (a probe, then the real connection), so
# without it a game started while no other client is connected can fail to open the display.
# The screen is 1024 by 768 unless a size is given, such as 1280x1024.
start_x() {
  local fd_file="$WORK/display" size=${1:-1024x768}
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fd_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  wait_for 20 grep -q '[0-9]' "$fd_file" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fd_file")"
  unset SDL_VIDEODRIVER
}

# Fills the working directory with the shipped data; a test may then replace files in it.
prepare_data() {
  rm -rf "$WORK/run"
  mkdir -p "$WORK/run"
  cp -r "$REPO/data" "$WORK/run/data"
}

# Starts the game in the working directory, with the arguments given, and waits for its window.
start_game() {
  (cd "$WORK/run" && exec "$HAULIX_BIN" "$@" >"$WORK/run/out.txt" 2>&1) &
  GAME_PID=$!
  local end=$((SECONDS + 20))
  WINDOW=
  until WINDOW=$(xdotool search --onlyvisible --name '^Haulix$' 2>/dev/null | head -n1) && [[ -n $WINDOW ]]; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its window showed"
    (( SECONDS < end )) || fail "no game window"
    sleep 0.05
  done
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null || xdotool windowfocus "$WINDOW"
}

# Sends Escape and waits for the game to end; sets STATUS. Right after a switch between window and
# full screen a key can reach no window (the focus moves with the game's windows), so Escape goes
# again every few seconds while the game runs on.
quit_game() {
  local end=$((SECONDS + 30)) again=0
  while kill -0 "$GAME_PID" 2>/dev/null; do
    (( SECONDS < end )) || fail "the game did not end"
    if (( SECONDS >= again )); then
      xdotool key Escape
      again=$((SECONDS + 4))
    fi
    sleep 0.05
  done
  set +e; wait "$GAME_PID"; STATUS=$?; set -e
  GAME_PID=
}

# Waits for the game to end; sets STATUS to its exit status.
wait_exit() {
  local end=$((SECONDS + 30))
  while kill -0 "$GAME_PID" 2>/dev/null; do
    (( SECONDS < end )) || fail "the game did not end"
    sleep 0.05
  done
  set +e; wait "$GAME_PID"; STATUS=$?; set -e
  GAME_PID=
}

keys() { xdotool key --delay 30 "$@"; }

# A modifier and a key, such as ctrl Tab. The game reads the modifier state once at the start of a
# frame, so a key that comes in the frame in which its modifier went down is taken without it (on a
# busy machine xdotool's ctrl+Tab often lands in one frame). The modifier is held until the screen
# settles, by which time the game has run frames since it went down.
chord() {
  xdotool keydown "$1"
  screen_settles || { xdotool keyup "$1"; return 1; }
  xdotool key "$2"
  xdotool keyup "$1"
}

# Waits until the screen stops changing (a walk has ended, a frame shows a new state).
screen_settles() {
  local previous="" current
  local end=$((SECONDS + 20))
  while (( SECONDS < end )); do
    current=$(xwd -root -silent | md5sum)
    [[ $current == "$previous" ]] && return 0
    previous=$current
    sleep 0.15
  done
  return 1
}

# SDL draws in a child of the named window, which in full screen moves into a window of its own
# that covers the screen: the one window two levels under the root, as the game's are the only ones.
canvas() { xwininfo -root -tree | awk '/^        0x/ { print $1; exit }'; }
size_of() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
place_of() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x "," y }'; }
# True when the drawing window is W by H and the game has drawn out to its every edge: the status
# bar along the bottom row and the left column, the panel down the right column from the top row.
# Sets CANVAS.
drawn_at() {
  CANVAS=$(canvas)
  [[ -n $CANVAS && $(size_of "$CANVAS") == "${1}x${2}" ]] &&
    [[ $(xwd -id "$CANVAS" -silent | "$XWDBOX") == "0 0 $(( $1 - 1 )) $(( $2 - 1 ))" ]]
}

# The theme's tile sizes in the working data, smallest first.
theme_sizes() {
  local f n
  for f in "$WORK"/run/data/haulix/themes/default/sprites*.bmp; do
    n=${f##*sprites}; n=${n%.bmp}
    [[ -f "$WORK/run/data/haulix/themes/default/borders$n.bmp" ]] && echo "$n"
  done | sort -n
}
# The tile a level of $1 by $2 cells is fitted with in a window of $3 by $4: the largest size whose
# board and frame (T / 2 on each side) fit left of the 140-pixel panel and above the 23-pixel
# status bar; 0 when none does.
fitted_tile() {
  local t best=0
  for t in $(theme_sizes); do
    (( $1 * t + 2 * (t / 2) <= $3 - 140 && $2 * t + 2 * (t / 2) <= $4 - 23 )) && best=$t
  done
  echo "$best"
}

settings_file() { echo "$HOME/.zuphaulix1.00"; }
settings_value() { grep "^$1=" "$(settings_file)" | head -n1 | cut -d= -f2-; }

# Plays a LURD solution with arrow keys.
play_lurd() {
  local lurd=$1 args=() i c
  for (( i = 0; i < ${#lurd}; i++ )); do
    c=${lurd:i:1}
    case $c in
      l|L) args+=(Left) ;; r|R) args+=(Right) ;; u|U) args+=(Up) ;; d|D) args+=(Down) ;;
    esac
  done
  keys "${args[@]}"
}

# The LURD solution of the shipped level with index $1.
shipped_solution() { awk -v n="$1" '$1 == n { print $4 }' "$REPO/data/haulix/levels/default.lurd"; }
shipped_moves() { awk -v n="$1" '$1 == n { print $2 }' "$REPO/data/haulix/levels/default.lurd"; }

# The level editor, by the game's log (the program run in $WORK/run): whether a line holds $1, the
# last lines it said, and where it shows square (0, 0) of the level with its tile, as tile, ox and
# oy (from its "Editor: shown" line).
LOG="$WORK/run/zuphaulixlog.txt"
logged() { [[ -f $LOG ]] && grep -q "$1" "$LOG"; }
said() { grep "Status\|Editor" "$LOG" | tail -n 5; }
editor_shown_at() {
  read -r tile ox oy < <(grep "Editor: shown" "$LOG" | tail -n1 |
    sed -E 's/.*tile ([0-9]+), square 0,0 at (-?[0-9]+),(-?[0-9]+).*/\1 \2 \3/')
  (( tile > 0 )) || fail "the editor shows no tile"
}
