#!/usr/bin/env bash
# Navigation: a double-click on a folder of the folder list lists its pictures,
# the filter list changes which files are listed, the drive list changes drive.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/c/fotos" "$work/d"
for path in c/raiz.jpg c/fotos/puesta.jpg c/fotos/playa.jpg d/disco.jpg; do
  convert -size 40x30 xc:'#3070b0' "$work/$path"
done
convert -size 40x30 xc:red "$work/c/fotos/Atardecer.GIF"
convert -size 40x30 xc:red "$work/d/disco.gif"

start_quelmaro "C=$work/c;D=$work/d"
focus_list
[ "$(listed 1)" = Raiz.jpg ] || fail "the root's picture is not listed first"

# The folder list: "c:\" in its first row, "fotos" in the second.
double_click 60 60
focus_list
names=$(listed 2)
[ "$names" = "Playa.jpg Puesta.jpg" ] || fail "fotos lists: $names"

# Filter "Archivos Gif", the second entry of the filter list.
click 480 18
keys Down Return
focus_list
names=$(listed 2)
[ "$names" = "Atardecer.gif Atardecer.gif" ] || fail "with the GIF filter: $names"

# Drive d: from the drive list; the filter stays.
click 110 18
keys Down Return
focus_list
names=$(listed 2)
[ "$names" = "Disco.gif Disco.gif" ] || fail "on d: with the GIF filter: $names"

close_quelmaro
echo "e2e navigation: folder opened by a double-click, GIF filter, drive d:"
