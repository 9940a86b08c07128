#!/usr/bin/env bash
# Opening with Quelmaro: started with a folder of drive d:, the window lists that
# folder's pictures; started with a GIF there, it shows all files, selects the
# GIF and previews it.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/c" "$work/d/album"
convert -size 40x30 xc:'#3070b0' "$work/c/raiz.jpg"
for name in playa puesta; do convert -size 40x30 xc:'#3070b0' "$work/d/album/$name.jpg"; done
convert -size 160x120 xc:lime "$work/d/album/Verde.gif"
drives="C=$work/c;D=$work/d"

start_quelmaro "$drives" "$work/d/album"
focus_list
names=$(listed 3)
[ "$names" = "Playa.jpg Puesta.jpg Puesta.jpg" ] || fail "started with d:\\album, the list shows: $names"
close_quelmaro

start_quelmaro "$drives" "$work/d/album/Verde.gif"
eventually '[ "$(notice_lines)" = 0 ] && near "$(pixel 338 102)" 0,255,0 && near "$(pixel 535 243)" 0,255,0' ||
  fail "the GIF given is not previewed"
focus_list
[ "$(shown_name)" = Verde.gif ] || fail "the properties text shows '$(shown_name)', not Verde.gif"
# All files are listed now, the JPEGs beside the GIF.
names=$(listed 3)
[ "$names" = "Playa.jpg Puesta.jpg Verde.gif" ] || fail "with the GIF given, the list shows: $names"
close_quelmaro
echo "e2e open_with: a folder of d: listed, a GIF given selected and previewed under all files"
