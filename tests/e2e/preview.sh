#!/usr/bin/env bash
# Previewing: a picture chosen with the keyboard fills the preview with its
# colours and empties the clipboard; the properties text; a text file gives the
# two-line notice over a blank preview; a click on the preview opens the file.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/c"
picture="$work/c/cuatro colores.jpg"
convert -size 160x120 xc:red -size 160x120 xc:lime +append \
  \( -size 160x120 xc:blue -size 160x120 xc:yellow +append \) -append -quality 95 "$picture"
touch -d '2005-01-14 18:42:07' "$picture"
printf 'hola\n' > "$work/c/leeme.txt"
touch -d '2006-03-01 09:05:00' "$work/c/leeme.txt"

start_quelmaro "C=$work/c"
shot
[ "$(notice_lines)" = 1 ] || fail "the empty preview does not show the one-line notice"

printf 'secret' | xclip -selection clipboard
[ "$(clipboard)" = secret ] || fail "could not put text on the clipboard"
keys Tab Tab Home
eventually quadrant_colours || fail "the picture's colours are not in the preview"
keep_shot screenshot
[ -z "$(clipboard)" ] || fail "the preview left the clipboard holding: $(clipboard)"

text=$(properties | tr -d '\r')
size=$(stat -c %s "$picture")
date_time='[0-9]{2}/[0-9]{2}/[0-9]{4}( [0-9]{2}:[0-9]{2}:[0-9]{2})?'
expected=(
  "^ Nombre del archivo:             Cuatro Colores\.jpg$"
  "^ Fecha/Hora de creación:         $date_time$"
  "^ Fecha/Hora última modificación: 14/01/2005 18:42:07$"
  "^ Fecha/Hora último acceso:       $date_time$"
  "^ Tamaño del archivo:             $size Bytes$"
  "^ Típo de archivo:                JPEG image$"
)
[ "$(printf '%s\n' "$text" | grep -c .)" = 6 ] || fail "properties text is not six lines: $text"
for i in "${!expected[@]}"; do
  line=$(printf '%s\n' "$text" | sed -n "$((i + 1))p")
  [[ $line =~ ${expected[$i]} ]] || fail "properties line $((i + 1)): '$line'"
done

# A click on the preview hands the file to xdg-open.
click 436 172
wait_opened
[ "$(cat "$work/opened")" = "$picture" ] || fail "xdg-open got: $(cat "$work/opened")"

# All files: the text file is the second entry.
show_all_files
keys End
eventually '[ "$(notice_lines)" = 2 ]' || fail "the text file did not give the two-line notice"
share=$(blank_share)
awk -v s="$share" 'BEGIN { exit !(s > 0.9) }' || fail "the preview is not blank under the notice ($share)"
properties | tr -d '\r' | grep -q '^ Nombre del archivo:             Leeme\.txt$' || fail "properties of the text file"

close_quelmaro
echo "e2e preview: picture colours, clipboard emptied, six-line properties, file opened, two-line notice for a text file"
