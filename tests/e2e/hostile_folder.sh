#!/usr/bin/env bash
# A folder with a FIFO, a link to a device, an empty and a truncated picture, a
# name that is not UTF-8 and a sub-folder the user may not read: the window keeps
# answering, and nothing on disk changes.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

raros="$work/c/raros"
mkdir -p "$raros/cerrada"
convert -size 160x120 xc:lime -quality 95 "$raros/"$'foto\xe9.jpg'
convert -size 400x300 plasma:fractal -quality 90 "$work/big.jpg"
head -c 600 "$work/big.jpg" > "$raros/rota.jpg"
: > "$raros/vacia.jpg"
mkfifo "$raros/tubo.jpg"
ln -s /dev/zero "$raros/cero.jpg"
convert -size 40x30 xc:blue "$raros/cerrada/dentro.jpg"
chmod -R a+rX "$work/c"
chmod 000 "$raros/cerrada"
before=$(tree_sum "$work/c")

start_quelmaro "C=$work/c"
double_click 60 60  # "raros"
focus_list
keys Home
# Ascending: cero.jpg, foto?.jpg, rota.jpg, tubo.jpg, vacia.jpg. Each one shows
# its properties; only the picture that is not UTF-8-named fills the preview.
names=()
for _ in 1 2 3 4 5; do
  names+=("$(shown_name | cut -c1-4)")
  case ${names[-1]} in
    Foto) eventually 'near "$(pixel 436 172)" 0,255,0' || fail "the picture with a non-UTF-8 name is not shown" ;;
    Tubo | Cero | Vaci) eventually '[ "$(notice_lines)" = 2 ]' || fail "${names[-1]}: no two-line notice" ;;
  esac
  keys Down
done
[ "${names[*]}" = "Cero Foto Rota Tubo Vaci" ] || fail "listed: ${names[*]}"

# The locked folder, third row of the folder list ("c:\", "raros", then
# "cerrada"): it opens with nothing listed, and raros opens again after it.
double_click 60 78
eventually '[ "$(region 200x40+10+130)" = 1 ]' || fail "the locked folder lists something"
double_click 60 60
focus_list
keys Home
[ "$(shown_name | cut -c1-4)" = Cero ] || fail "raros does not open again after the locked folder"

after=$(tree_sum "$work/c")
[ "$before" = "$after" ] || fail "the fixture tree changed on disk"
close_quelmaro
echo "e2e hostile folder: FIFO, device link, empty and truncated pictures, non-UTF-8 name, locked folder; tree unchanged"
