# The Debian package: made by cpack from this build, unpacked with dpkg -x into a scratch root,
# its desktop files validated, and the installed game started from a folder without data: the
# window comes up, the first shipped level is solved, the record is written to HOME.
source "$(dirname "$0")/lib.sh"
BUILD=$(dirname "$HAULIX_BIN")
PKG="$WORK/package"
ROOT="$WORK/root"
mkdir -p "$PKG" "$ROOT"

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$PKG" >"$PKG/cpack.txt" 2>&1 ||
  fail "cpack: $(tail -n 20 "$PKG/cpack.txt")"
debs=("$PKG"/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single package: ${debs[*]}"
deb=${debs[0]}
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == "libsdl1.2debian (>= 1.2.15), libsqlite3-0 (>= 3.33)" ]] || fail "Depends: $depends"
dpkg -x "$deb" "$ROOT"
pass "package $(basename "$deb"), Depends: $depends"

for f in bin/haulix bin/haulix-levels share/haulix/data/cursor.bmp \
  share/haulix/data/haulix/levels/default.txt share/man/man6/haulix.6 \
  share/man/man1/haulix-levels.1 share/icons/hicolor/512x512/apps/haulix.png; do
  [[ -f $ROOT/usr/$f ]] || fail "not in the package: /usr/$f"
done
for size in 16 22 24 32 48 64 128 256; do
  [[ -f $ROOT/usr/share/icons/hicolor/${size}x${size}/apps/haulix.png ]] || fail "no ${size}px icon"
done
desktop-file-validate "$ROOT"/usr/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$ROOT"/usr/share/metainfo/*.metainfo.xml >"$PKG/appstream.txt" 2>&1 ||
  fail "appstreamcli validate: $(cat "$PKG/appstream.txt")"
pass "installed files: binaries, data, manual pages, icons; desktop entry and metainfo validate"

"$ROOT/usr/bin/haulix-levels" check "$ROOT/usr/share/haulix/data/haulix/levels/default.txt" \
  >"$PKG/check.txt" 2>&1 || fail "installed haulix-levels check: $(tail -n 5 "$PKG/check.txt")"
pass "the installed level tool reads the installed levels"

# The installed game, started from an empty folder: only its place in the root leads to its data.
unset HAULIX_DATA_DIR
HAULIX_BIN="$ROOT/usr/bin/haulix"
rm -rf "$WORK/run"
mkdir -p "$WORK/run"
start_x
start_game
screen_settles || fail "the screen never settled"
play_lurd "$(shipped_solution 0)"
screen_settles || fail "the screen never settled after the solution"
keys Escape
wait_exit
[[ $STATUS -eq 0 ]] || fail "exit status $STATUS"
[[ $(settings_value Haulix1.00-LevelsCompleted) == "0.$(shipped_moves 0)." ]] ||
  fail "record: $(settings_value Haulix1.00-LevelsCompleted)"
[[ ! -e $WORK/run/data ]] || fail "the game made a data folder in its working directory"
pass "installed game started elsewhere: window, first level solved, record in HOME"
