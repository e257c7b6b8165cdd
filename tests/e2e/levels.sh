# Small level files of the end-to-end tests. Sourced by the test scripts.

# Three corridors solved by 1, 2 and 3 pushes to the right.
write_corridor_levels() {
  cat >"$1" <<'LEVELS'
1 One push
#####
#@$.#
#####
~
2 Two steps
######
#@ $.#
######
~
3 Three steps
#######
#@ $ .#
#######
~
LEVELS
}

# A corridor for the mouse: walk two squares, then drag the crate three squares onto the goal.
write_mouse_level() {
  cat >"$1" <<'LEVELS'
1 Drag
#########
#@  $  .#
#########
~
LEVELS
}
