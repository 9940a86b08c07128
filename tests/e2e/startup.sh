#!/usr/bin/env bash
# Start-up: the window's size, colour and place, what the desktop may do with it,
# and the root's pictures listed in ascending order.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/c/sub"
for name in b.jpg a10.jpg A9.JPG c.jpg; do
  convert -size 40x30 xc:'#3070b0' "$work/c/$name"
done
convert -size 40x30 xc:red "$work/c/zeta.gif"

start_quelmaro "C=$work/c"

size=$(xwininfo -id "$wid" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
[ "$size" = 641x441 ] || fail "client area is $size"
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
# Centred on the screen; the manager's title bar may push it down by its height.
dx=$((2 * X + 641 - screen_w)); dy=$((2 * Y + 441 - screen_h))
(( dx >= -3 && dx <= 3 && dy >= -3 && dy <= 60 )) || fail "not centred: client at $X,$Y on ${screen_w}x$screen_h"
shot
for spot in "3 3" "637 437" "236 200"; do
  # shellcheck disable=SC2086
  [ "$(pixel $spot)" = "255,192,255" ] || fail "background at $spot is $(pixel $spot)"
done
# The manager sets the whole list at once, some time after it maps the window.
wait_until 'saw=$(xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS); grep -q _NET_WM_ACTION_MINIMIZE <<<"$saw"' ||
  fail "cannot be minimised: $saw"
if grep -E -q '_NET_WM_ACTION_(MAXIMIZE|RESIZE)' <<<"$saw"; then fail "can be resized or maximised: $saw"; fi

# The folder list has the focus first: two Tabs reach the file list.
keys Tab Tab
names=$(listed 5)
[ "$names" = "A9.jpg A10.jpg B.jpg C.jpg C.jpg" ] || fail "listed: $names"

close_quelmaro
echo "e2e startup: 641x441, centred, background 255,192,255, not resizable, 4 pictures in ascending order"
