#!/usr/bin/env bash
# The display profile of the monitor the window is on, on a server with two
# monitors side by side (scripts/with-two-monitors): the second monitor's
# profile swaps red and green, so an untagged red picture previews exactly red
# on the first and green on the second, following the window as it moves, and
# the property of the monitor it is on as it changes. A second monitor without
# a property of its own is sRGB, whatever the first one's says. The monitors'
# rectangles are read again when the monitors change.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

fixture="$(dirname "$program")/tests/e2e/colour_fixture"
mkdir -p "$work/c"
"$fixture" profile swapped "$work/swapped.icc" || fail "no swapped profile"
convert -size 320x240 xc:'rgb(255,0,0)' "PNG24:$work/c/red.png"
"$fixture" root "$work/swapped.icc" 1 || fail "cannot set the second monitor's profile"

start_quelmaro "C=$work/c"
show_all_files
keys Home

# Moves the window's client area to x,y on the screen and waits until it is there.
move_to() {
  # shellcheck disable=SC2034  # read by the check that wait_until evaluates
  local to=$1
  xdotool windowmove "$wid" "$1" "$2"
  wait_until 'locate_window; ((X / 1280 == to / 1280))' || fail "the window did not move to $1,$2 (it is at $X,$Y)"
}

eventually "preview_near 255,0,0 0" || fail "untagged red on the first monitor is $(pixel 436 172)"
move_to 1500 200
eventually "preview_near 0,255,0 2" || fail "untagged red on the second monitor is $(pixel 436 172)"
move_to 300 200
eventually "preview_near 255,0,0 0" || fail "untagged red back on the first monitor is $(pixel 436 172)"

# The first monitor's property, changed while the window is on it.
"$fixture" root "$work/swapped.icc" || fail "cannot set the first monitor's profile"
eventually "preview_near 0,255,0 2" || fail "untagged red on the first monitor, now swapped, is $(pixel 436 172)"
# On the second, its own property goes: sRGB there, not the first one's.
move_to 1500 200
"$fixture" root - 1 || fail "cannot delete the second monitor's profile"
eventually "preview_near 255,0,0 0" || fail "untagged red on the second monitor without a profile is $(pixel 436 172)"

# The monitors change while the window stays: the second goes, so the window
# is nearest the first, whose profile swaps red and green.
xrandr --delmonitor right >/dev/null || fail "cannot remove the second monitor"
eventually "locate_window; preview_near 0,255,0 2" || fail "untagged red once the second monitor is gone is $(pixel 436 172) at $X,$Y"

close_quelmaro
echo "e2e monitors: untagged red follows the profile of the monitor the window is on, as it moves, as the properties change and as the monitors do"
