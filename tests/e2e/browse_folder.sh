#!/usr/bin/env bash
# Drives the real program on an X display (run it under scripts/with-xvfb):
# opens a folder of pictures with a double-click, previews a picture, copies the
# properties text, opens the file through a recording xdg-open, and opens the
# popup menu with a right click. Usage: browse_folder.sh path/to/quelmaro [screenshot.png]
set -euo pipefail
program=$(realpath "$1")
keep_shot=${2:-}
work=$(mktemp -d)
trap 'kill "${app:-0}" 2>/dev/null || true; pkill -P $$ xclip 2>/dev/null || true; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; [ -f "$work/last.png" ] && cp "$work/last.png" "${TMPDIR:-/tmp}/quelmaro-e2e-failure.png"; exit 1; }

# Drive C: a folder with pictures, a text file and a subfolder.
mkdir -p "$work/c/fotos" "$work/c/docs" "$work/bin"
convert -size 320x240 gradient:'#1060c0-#f0d040' "$work/c/fotos/playa de arena.jpg"
convert -size 320x240 radial-gradient:'#f04020-#2020a0' "$work/c/fotos/puesta.jpg"
convert -size 200x150 gradient:red-blue "$work/c/fotos/Atardecer.GIF"
echo hola > "$work/c/fotos/notas.txt"
cat > "$work/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$@" >> "$work/opened"
SH
chmod +x "$work/bin/xdg-open"

# Something of another program's on the clipboard: every preview empties it.
printf 'secret' | xclip -selection clipboard
[ "$(xclip -o -selection clipboard)" = secret ] || fail "could not set the clipboard"

(cd "$work/c" && QUELMARO_DRIVES="C=$work/c" PATH="$work/bin:$PATH" exec "$program") &
app=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quelmaro$' | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X, Y of the client area
shot() { import -window root "$work/last.png"; }
region() { convert "$work/last.png" -crop "$1" -format "%[fx:mean]" info:; }
pixel() { convert "$work/last.png" -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" -crop "1x1+$1+$2" info:; }
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click "${3:-1}"; sleep 0.6; }
# Retries a check on fresh screenshots for up to 10 s: a loaded machine paints late.
eventually() {
  for _ in $(seq 1 20); do
    shot
    if eval "$1"; then return 0; fi
    sleep 0.5
  done
  return 1
}
preview_at() { pixel $((X + 436)) $((Y + 172)); }

if xclip -o -selection clipboard 2>/dev/null | grep -q secret; then fail "start-up did not empty the clipboard"; fi

# The folder list shows c:\, then docs and fotos, one row each; open fotos.
shot
first_row="100x12+$((X + 30))+$((Y + 133))"
empty_row=$(region "$first_row")
xdotool mousemove $((X + 60)) $((Y + 78)) click --repeat 2 --delay 60 1
eventually '[ "$(region "$first_row")" != "$empty_row" ]' || fail "opening fotos listed nothing"
[ "$(preview_at)" = "255,192,255" ] || fail "the preview is not empty before a selection"

# The first entry of the list (ascending: "playa de arena.jpg").
click 60 139
eventually '[ "$(preview_at)" != "255,192,255" ]' || fail "the picture is not shown in the preview"
[ -n "$keep_shot" ] && cp "$work/last.png" "$keep_shot"

# The properties text, copied from the read-only box.
click 300 420
xdotool key ctrl+a ctrl+c
for _ in $(seq 1 20); do
  text=$(xclip -o -selection clipboard 2>/dev/null || true)
  [ -n "$text" ] && break
  sleep 0.5
done
echo "$text" | grep -q "Nombre del archivo: *Playa De Arena.jpg" || fail "properties text: $text"
echo "$text" | grep -q "Bytes" || fail "no size line in: $text"

# A click on the preview opens the selected file.
click 436 172
for _ in $(seq 1 50); do [ -s "$work/opened" ] && break; sleep 0.1; done
[ "$(cat "$work/opened" 2>/dev/null)" = "$work/c/fotos/playa de arena.jpg" ] || fail "xdg-open got: $(cat "$work/opened" 2>/dev/null)"

# A right click on the list opens the popup menu next to the pointer.
area="140x150+$((X + 62))+$((Y + 182))"
shot
before=$(region "$area")
xdotool mousemove $((X + 60)) $((Y + 180)) click 3
eventually '[ "$(region "$area")" != "$before" ]' || fail "no popup menu at the pointer"
[ -n "$keep_shot" ] && cp "$work/last.png" "${keep_shot%.png}-popup.png"
xdotool key Escape
echo "e2e: folder opened, picture previewed, properties copied, file opened, popup shown"
