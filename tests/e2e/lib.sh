# Shared by the real-window cases: sourced with the program's path as $1, on an X
# shellcheck shell=bash
# display (scripts/with-xvfb). Starts a window manager, runs the program as an
# ordinary user (nobody when we are root, so permissions mean something) and
# drives it only through X input, the clipboard and screenshots.
set -euo pipefail
program=$(realpath "$1")
case_name=$(basename "$0" .sh)
work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  pkill -P $$ xclip 2>/dev/null || true
  chmod -R u+rwx "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export TZ=UTC LC_ALL=C.UTF-8 LANGUAGE=

fail() {
  echo "FAIL ($case_name): $*" >&2
  if [ -f "$work/last.png" ]; then
    cp "$work/last.png" "${TMPDIR:-/tmp}/quelmaro-e2e-$case_name.png"
    echo "last screenshot: ${TMPDIR:-/tmp}/quelmaro-e2e-$case_name.png" >&2
  fi
  [ -f "$work/app.log" ] && sed 's/^/program: /' "$work/app.log" | tail -40 >&2
  exit 1
}

# The program and a recording xdg-open, in a folder every user can read.
mkdir -p "$work/bin" "$work/home"
cp "$program" "$work/bin/quelmaro"
# The decoder process, found beside the program as in the build tree.
cp "$(dirname "$program")/quelmaro-decoder" "$work/bin/quelmaro-decoder"
cat > "$work/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$@" >> "$work/opened"
SH
chmod 755 "$work/bin" "$work/bin/xdg-open"
: > "$work/opened"
chmod 666 "$work/opened"
chmod 777 "$work/home"
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)

# Every file and folder under a tree, with its mode, size, times and contents:
# equal before and after means the program changed nothing on disk. Access
# times are left out, since reading a file may move them.
tree_sum() {
  (cd "$1" && find . -printf '%p %y %m %s %T@\n' | LC_ALL=C sort
   find . -type f -readable -exec sha256sum {} + | LC_ALL=C sort) | sha256sum
}

# The program's environment beyond the drive table: set app_env=(VAR=value ...) before starting it.
app_env=()
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
start_quelmaro() {  # drive table, then the program's arguments; again after close_quelmaro
  if [ -z "${wm:-}" ]; then
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm=$!
    wait_until '! kill -0 "$wm" 2>/dev/null || wm_up' || true
    kill -0 "$wm" 2>/dev/null && wm_up || fail "the window manager did not start: $(cat "$work/wm.log")"
  fi
  # Without a bus of the case's own, none: libdbus would otherwise launch one
  # through the X server, which under a sanitizer can stall the start for good.
  (cd "$work" && exec env QUELMARO_DRIVES="$1" PATH="$work/bin:$PATH" HOME="$work/home" \
     DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=$work/no-bus}" "${app_env[@]}" \
     "${as_user[@]}" "$work/bin/quelmaro" "${@:2}") >"$work/app.log" 2>&1 &
  app=$!
  # A search that times out fails the pipeline: that must reach fail, with the program's log.
  wid=$(timeout "$patience" xdotool search --sync --onlyvisible --name '^Quelmaro$' | head -1) || true
  [ -n "$wid" ] || fail "no window appeared within $patience s (the program $(app_alive && echo runs || echo has ended))"
  locate_window
  timeout "$patience" xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  eventually '[ "$(pixel 3 3)" = "255,192,255" ]' || fail "the window was never painted"
}

# Closes the window as a user does (Alt+F4 through the window manager) and
# requires a clean exit: a sanitizer report makes the exit status non-zero.
# On a loaded machine the manager may not have activated the window when the key
# comes, so the key goes to no window: while the window is still on screen after
# a while, the user would press it again. A window gone from the screen is left
# to end on its own.
close_quelmaro() {
  local try pressed
  pressed=$(date +%s%N)
  for try in 1 2 3; do
    ((try == 1)) || echo "note: Alt+F4 pressed again (try $try)" >&2
    # --sync waits for the activation, which never comes to a window already gone;
    # the key goes whether or not the wait ended well.
    timeout 10 xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
    xdotool key alt+F4
    patience=5 wait_until '! app_alive || ! window_shown' && break
  done
  wait_until '! app_alive' || fail "the window did not close: $(app_state)"
  echo "note: the program ended $((($(date +%s%N) - pressed) / 1000000)) ms after the first Alt+F4" >&2
  local status=0
  wait "$app" || status=$?
  app=
  [ "$status" -eq 0 ] || fail "the program exited with status $status"
  if grep -E -q 'runtime error|Sanitizer' "$work/app.log"; then fail "sanitizer report"; fi
  return 0
}
# The client area's place on the screen, X and Y (xdotool's own is off under a
# reparenting manager); again after the window moved.
locate_window() {
  X=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {print $4}')
  Y=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ {print $4}')
}
app_alive() { kill -0 "$app" 2>/dev/null; }
window_shown() { xwininfo -id "$wid" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# What a window that does not close is doing: on screen or not, and each
# thread's state and where in the kernel it waits.
app_state() {
  local task
  if window_shown; then echo -n "the window is still on screen; "; else echo -n "the window is gone; "; fi
  for task in /proc/"$app"/task/*; do
    echo -n "$(cut -d' ' -f2,3 "$task/stat" 2>/dev/null) in $(cat "$task/wchan" 2>/dev/null); "
  done
}

shot() { import -window root "$work/last.png"; }
# Mean brightness of a region given in client coordinates: WxH+x+y.
region() {
  local w=${1%%x*} rest=${1#*x}; local h=${rest%%+*} xy=${rest#*+}
  convert "$work/last.png" -crop "${w}x${h}+$((X + ${xy%%+*}))+$((Y + ${xy#*+}))" \
    -format "%[fx:mean]" info:
}
# "r,g,b" of one pixel of the last screenshot, in client coordinates.
pixel() {
  convert "$work/last.png" -crop "1x1+$((X + $1))+$((Y + $2))" \
    -format "%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]" info:
}
# The contrast ratio (WCAG 2, 1 to 21) between the commonest colour of a region
# of the last screenshot, in client coordinates WxH+x+y, and the colour of it
# that contrasts most with that one: text against its background.
contrast() {
  local w=${1%%x*} rest=${1#*x}; local h=${rest%%+*} xy=${rest#*+}
  convert "$work/last.png" -crop "${w}x${h}+$((X + ${xy%%+*}))+$((Y + ${xy#*+}))" +repage -depth 8 \
    -format %c histogram:info:- |
    awk -F'[:(),]+' '
      function lin(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
      { n = $1 + 0; l = 0.2126 * lin($3) + 0.7152 * lin($4) + 0.0722 * lin($5); lum[NR] = l
        if (n > most) { most = n; bg = l } }
      END { best = 1
            for (i in lum) { r = (lum[i] > bg ? lum[i] + 0.05 : bg + 0.05) / (lum[i] > bg ? bg + 0.05 : lum[i] + 0.05)
                             if (r > best) best = r }
            printf "%.1f\n", best }'
}
# Whether a region's text reads on its background (4.5:1, WCAG AA).
readable() { saw="$1: $(contrast "$1")"; awk -v r="${saw##*: }" 'BEGIN { exit !(r >= 4.5) }'; }
# Whether two "r,g,b" colours are within a tolerance per channel.
near() {
  local IFS=, a b i d=${3:-40}
  read -r -a a <<<"$1"; read -r -a b <<<"$2"
  for i in 0 1 2; do
    (( a[i] - b[i] <= d && b[i] - a[i] <= d )) || return 1
  done
}
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click "${3:-1}"; sleep 0.5; }
double_click() { xdotool mousemove $((X + $1)) $((Y + $2)) click --repeat 2 --delay 80 1; sleep 0.5; }
# A left click beside the entries gives the file list the focus and selects nothing.
focus_list() { click 100 290; }
# The filter list's sixth entry, all files; then the file list has the focus.
show_all_files() { click 480 18; keys Down Down Down Down Down Return; focus_list; }
# The preview shows a picture, no notice, whose middle is the colour given
# within the levels given (near's default unless given).
preview_near() { [ "$(notice_lines)" = 0 ] && near "$(pixel 436 172)" "$1" "${2:-40}"; }
keys() { xdotool key --delay 120 "$@"; sleep 0.4; }
# How long a check may take to hold: on a slow machine (two processors, a
# sanitizer build) waiting costs time, not a failure. A check that never holds
# still fails, after this long.
patience=${QM_E2E_PATIENCE:-30}
# Evaluates a check until it holds or $patience seconds have passed. A check may
# keep what it last looked at in $saw, for the failure message.
wait_until() {
  local ends=$((SECONDS + patience))
  saw=
  until eval "$1"; do
    ((SECONDS < ends)) || return 1
    sleep "${2:-0.2}"
  done
}
# The same check on fresh screenshots.
eventually() { wait_until "shot && { $1; }" 0.5; }
# Waits for the recording xdg-open to have been called.
wait_opened() { wait_until '[ -s "$work/opened" ]' || true; }
# With QM_E2E_SHOTS set, keeps the last screenshot's window, frame and a margin
# as that folder's NAME.png (scripts/update-screenshot).
keep_shot() {
  [ -n "${QM_E2E_SHOTS:-}" ] || return 0
  convert "$work/last.png" -crop "663x483+$((X - 11))+$((Y - 31))" +repage "$QM_E2E_SHOTS/$1.png"
}
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }

# The properties text, with the focus on the file list: Tab twice reaches the
# text box (past the filter list), Ctrl+A Ctrl+C copies it, Shift+Tab twice
# goes back to the list.
properties() {
  # Every preview empties the clipboard, so an empty one shows that the keys sent
  # before have been handled and the copy below cannot be an older one. Keys that
  # preview nothing (Down on the last entry) leave it full: 10 s is enough then.
  patience=10 wait_until '[ -z "$(clipboard)" ]' || true
  keys Tab Tab ctrl+a ctrl+c
  local text=""
  wait_until 'text=$(clipboard); [ -n "$text" ]' || true
  keys shift+Tab shift+Tab
  printf '%s\n' "$text"
}
# The name shown in the first line of the properties text.
shown_name() { properties | sed -n 's/^ Nombre del archivo: *//p' | tr -d '\r'; }
# The names of the first N entries, from Home down, with the focus on the list
# (Down on the last entry stays there).
listed() {
  local shown=() i
  keys Home
  for ((i = 0; i < $1; i++)); do
    ((i == 0)) || keys Down
    shown+=("$(shown_name)")
  done
  echo "${shown[*]}"
}

# The inside of the preview's border, from the last screenshot, then the operations given.
preview_area() {
  convert "$work/last.png" -crop "391x279+$((X + 241))+$((Y + 33))" +repage "$@"
}
# Rows of the preview area that hold the notice's dark red text, counted as bands
# (gaps of a few rows, as inside a line, do not split one):
# 1 for the one-line notice, 2 for the two-line message, 0 when it is hidden.
notice_lines() {
  preview_area -fx 'r > 0.3 && r < 0.7 && g < 0.2 && b < 0.2' -scale '1x!' -depth 8 txt:- |
    awk -F'[(,)]' 'NR > 1 && $3 + 0 > 2 { if (!bands || $2 - last > 4) bands++; last = $2 + 0 } END { print bands + 0 }'
}

# The preview shows, with no notice, a picture of four quadrants: red, green / blue, yellow.
quadrant_colours() {
  [ "$(notice_lines)" = 0 ] &&
    near "$(pixel 338 102)" 255,0,0 && near "$(pixel 535 102)" 0,255,0 &&
    near "$(pixel 338 243)" 0,0,255 && near "$(pixel 535 243)" 255,255,0
}
# Share of the preview area in the window's background colour.
blank_share() {
  preview_area -fuzz 4% -fill black -opaque '#ffc0ff' -fill white +opaque black -format "%[fx:1-mean]" info:
}

# A session bus of the program's own user (the buses allow no other user), in
# the work folder; the accessibility bus starts from it on demand. Then atspi
# runs tests/e2e/atspi.py as that user.
start_session_bus() {
  mkdir -m 700 "$work/run"
  [ "$(id -u)" -eq 0 ] && chown 65534:65534 "$work/run"
  export XDG_RUNTIME_DIR="$work/run" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/bus"
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  "${as_user[@]}" env HOME="$work/home" dbus-daemon --session --nofork --nopidfile \
    --address="$DBUS_SESSION_BUS_ADDRESS" >"$work/bus.log" 2>&1 &
  bus=$!
  # The bus ends with its SIGTERM status, which is no verdict on the case.
  trap 'cleanup; kill "$bus" 2>/dev/null && wait "$bus" 2>/dev/null || true' EXIT
  wait_until '[ -S "$work/run/bus" ]' || fail "no session bus: $(cat "$work/bus.log")"
  cp "$(dirname "${BASH_SOURCE[0]}")/atspi.py" "$work/bin/"
}
atspi() { "${as_user[@]}" env HOME="$work/home" /usr/bin/python3 "$work/bin/atspi.py" "$@"; }
