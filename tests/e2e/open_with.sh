#!/usr/bin/env bash
# Opening with Quelmaro: started with a folder of drive d:, the window lists that
# folder's pictures; started with a GIF there, it shows all files, selects the
# GIF, previews it and leaves the keys to the file list (Enter opens it, Up
# shows the entry above); started with one of two case twins, a name holding
# a character a Windows path cannot hold, or "--" and a name beginning with
# "-", it previews that very file.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/c" "$work/d/album" "$work/d/gemelos"
convert -size 40x30 xc:'#3070b0' "$work/c/raiz.jpg"
convert -size 40x30 xc:'#3070b0' "$work/d/album/playa.jpg"
convert -size 40x30 xc:'#ff8000' "$work/d/album/puesta.jpg"
convert -size 160x120 xc:lime "$work/d/album/Verde.gif"
convert -size 40x30 xc:red "$work/d/gemelos/Foto.jpg"
convert -size 40x30 xc:yellow "$work/d/gemelos/foto.jpg"
convert -size 40x30 xc:magenta "$work/d/gemelos/a:b.jpg"
drives="C=$work/c;D=$work/d"
previews() { eventually "[ \"\$(notice_lines)\" = 0 ] && near \"\$(pixel 338 102)\" $1 && near \"\$(pixel 535 243)\" $1"; }

start_quelmaro "$drives" "$work/d/album"
focus_list
names=$(listed 3)
[ "$names" = "Playa.jpg Puesta.jpg Puesta.jpg" ] || fail "started with d:\\album, the list shows: $names"
close_quelmaro

start_quelmaro "$drives" "$work/d/album/Verde.gif"
previews 0,255,0 || fail "the GIF given is not previewed"
# No click first: the file list has the keyboard focus with the GIF selected.
keys Return
wait_opened
[ "$(cat "$work/opened")" = "$work/d/album/Verde.gif" ] || fail "Enter after the start opened: '$(cat "$work/opened")'"
keys Up
previews 255,128,0 || fail "Up after the start did not preview puesta.jpg: $(pixel 338 102)"
[ "$(shown_name)" = Puesta.jpg ] || fail "the properties text shows '$(shown_name)', not Puesta.jpg"
# All files are listed now, the JPEGs beside the GIF.
names=$(listed 3)
[ "$names" = "Playa.jpg Puesta.jpg Verde.gif" ] || fail "with the GIF given, the list shows: $names"
close_quelmaro

for given in Foto.jpg:255,0,0 foto.jpg:255,255,0 a:b.jpg:255,0,255; do
  start_quelmaro "$drives" "$work/d/gemelos/${given%:*}"
  previews "${given##*:}" || fail "started with ${given%:*}, the preview shows $(pixel 338 102)"
  : > "$work/opened"
  keys Return
  wait_opened
  [ "$(cat "$work/opened")" = "$work/d/gemelos/${given%:*}" ] ||
    fail "started with ${given%:*}, Enter opened '$(cat "$work/opened")'"
  close_quelmaro
done
# After "--" a name that begins with "-" is a file, not an option.
convert -size 40x30 xc:blue "$work/-x.jpg"
start_quelmaro "$drives;E=$work" -- -x.jpg
previews 0,0,255 || fail "started with -- -x.jpg, the preview shows $(pixel 338 102)"
close_quelmaro
echo "e2e open_with: a folder of d: listed; a GIF given selected, previewed, Enter and Up on it; twins, a mapped name and -x.jpg after -- each their own"
