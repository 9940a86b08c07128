#!/usr/bin/env bash
# Every entry is its own file: case twins and names holding characters a Windows
# path cannot hold each preview and open their own file. A click below the last
# entry empties the clipboard; the focused entry of the folder list and of the
# file list shows the focus mark while its list has the focus; Enter opens the
# selected file; the context-menu key and Shift+F10 open the popup at the entry.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/c"
declare -A file_of=(
  [255,0,0]='Foto.jpg' [0,255,0]='foto.jpg' [0,0,255]='a\b.jpg'
  [0,255,255]='..\decoy.jpg' [255,255,0]='decoy.jpg'
)
for colour in "${!file_of[@]}"; do
  convert -size 40x30 "xc:rgb($colour)" "$work/c/${file_of[$colour]}"
done

# Whether a row of the last screenshot, in the 60 x 20 pixels right of and
# around (x, y), holds 16 pixels in a row that alternate between white and not:
# the dotted focus mark around a selected label (text never alternates so long).
focus_mark() {
  convert "$work/last.png" -crop "60x20+$((X + $1))+$((Y + $2 - 10))" +repage -depth 8 txt:- |
    awk -F'[:(), ]+' 'NR > 1 {
        white = $3 > 200 && $4 > 200 && $5 > 200
        if ($1 > 0 && white != last[$2]) run[$2]++; else run[$2] = 1
        last[$2] = white
        if (run[$2] >= 16) found = 1
      } END { exit !found }'
}
row_y() { echo $((138 + 17 * ($1 - 1))); }  # client y of entry N of the report
# The file whose colour the preview shows, empty for none.
shown_file() {
  local at colour
  at=$(pixel 436 172)
  for colour in "${!file_of[@]}"; do
    if near "$at" "$colour" 12; then echo "${file_of[$colour]}"; return; fi
  done
}

start_quelmaro "C=$work/c"
# The folder list has the focus first.
eventually 'focus_mark 28 42' || fail "no focus mark on the folder list's current folder"

printf 'secret' | xclip -selection clipboard
[ "$(clipboard)" = secret ] || fail "could not put text on the clipboard"
click 100 260  # below the last entry
wait_until '[ -z "$(clipboard)" ]' || fail "a click below the last entry left the clipboard holding: $(clipboard)"
eventually '! focus_mark 28 42' || fail "the folder list kept its focus mark without the focus"

# Each entry previews its own picture and Enter opens its own file.
seen=()
keys Home
for i in 1 2 3 4 5; do
  ((i == 1)) || keys Down
  eventually '[ "$(notice_lines)" = 0 ] && [ -n "$(shown_file)" ]' ||
    fail "entry $i previews no picture of the folder: $(pixel 436 172)"
  file=$(shown_file)
  seen+=("$file")
  ((i == 1)) && { eventually 'focus_mark 28 "$(row_y 1)"' || fail "no focus mark on the selected entry"; }
  : > "$work/opened"
  keys Return
  wait_opened
  [ "$(cat "$work/opened")" = "$work/c/$file" ] || fail "entry $i shows $file but Enter opened: $(cat "$work/opened")"
done
[ "$(printf '%s\n' "${seen[@]}" | sort -u | wc -l)" = 5 ] || fail "entries previewed only: ${seen[*]}"

# The last entry is a twin: a click on the preview opens the same file as Enter.
: > "$work/opened"
click 436 172
wait_opened
[ "$(cat "$work/opened")" = "$work/c/$file" ] || fail "the preview opened: $(cat "$work/opened")"

# Without the focus the entry keeps its selection and loses its mark.
focus_list
keys Tab
eventually '! focus_mark 28 "$(row_y 5)"' || fail "the file list kept its focus mark without the focus"
keys shift+Tab

# The popup opens at the selected entry, wherever the pointer is.
menu_area=120x100+30+$(($(row_y 5) + 10))
xdotool mousemove $((X + 600)) $((Y + 400))
shot
before=$(region "$menu_area")
for key in Menu shift+F10; do
  keys "$key"
  eventually '[ "$(region "$menu_area")" != "$before" ]' || fail "$key opened no popup at the selected entry"
  keys Escape
  eventually '[ "$(region "$menu_area")" = "$before" ]' || fail "the popup of $key did not close"
done
header=220x14+10+114
report_header=$(region "$header")
keys shift+F10 Down Right Return  # View > List View
eventually '[ "$(region "$header")" != "$report_header" ]' || fail "List View from Shift+F10 kept the column header"

close_quelmaro
echo "e2e entries: case twins and mapped names preview and open their own files, empty-area click, focus marks, Enter, menu key and Shift+F10"
