#!/usr/bin/env bash
# What a screen reader hears of the drive list, the filter list and the folder
# list, through AT-SPI (speech.sh hears Orca itself): each
# list's value when it is reached and when keys change it (one value change per
# key, the shown entry taking the focus), a drive that is not
# ready told, the focus only ever on what has the keyboard (the folder list,
# filled again by a drive change, sends none), the folders' true states, and
# not one "Accessible invalid" from the toolkit's bridge in the whole walk.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/c/alfa" "$work/c/beta" "$work/d/dentro"
convert -size 40x30 xc:'#3070b0' "$work/c/a.jpg"
start_session_bus
# E is a drive that is not ready: its folder is missing.
start_quelmaro "C=$work/c;D=$work/d;E=$work/missing"

seen=$(atspi folders) || fail "AT-SPI: $seen"
[ "$seen" = "c:\\ expanded selected focused
alfa collapsed
beta collapsed" ] || fail "the folders read: $seen"

# The keyboard starts on the folder list; Tab reaches the drive list. Down goes
# to d:, which fills the folder list again, Down to e:, which is not ready, Up back.
seen=$(atspi events Tab Down Down Up) || fail "AT-SPI: $seen"
[ "$seen" = "focus combo box|Unidad
value Unidad
focus list item|d:
notice Vista previa no disponible
value Unidad
focus list item|e:
notice La unidad e: no está lista
value Unidad
focus list item|d:
shown Tipo de archivo|Archivos Jpg
shown Unidad|d:" ] || fail "the drive list's keys gave:
$seen"
seen=$(atspi folders) || fail "AT-SPI: $seen"
[ "$seen" = "d:\\ expanded selected
dentro collapsed" ] || fail "the folders on d: read: $seen"

# Past the file list to the filter list; Down and Up change the filter. Then back
# to the folder list, whose current folder takes the focus, and down it.
# (Each rescan shows the preview's notice again, told each time: left out here.)
seen=$(atspi events Tab Tab Down Up shift+Tab shift+Tab shift+Tab Down | grep -v '^notice Vista previa') ||
  fail "AT-SPI: $seen"
expected="focus table|Archivos
focus combo box|Tipo de archivo
value Tipo de archivo
focus list item|Archivos Gif
value Tipo de archivo
focus list item|Archivos Jpg
focus table|Archivos
focus combo box|Unidad
focus tree|Carpetas
focus table cell|d:\\
focus table cell|dentro
shown Tipo de archivo|Archivos Jpg
shown Unidad|d:"
[ "$seen" = "$expected" ] || fail "the filter and folder keys gave:
$seen"
seen=$(atspi folders) || fail "AT-SPI: $seen"
[ "$seen" = "d:\\ expanded
dentro collapsed selected focused" ] || fail "the folders after Down read: $seen"
close_quelmaro
if grep -q "Accessible invalid" "$work/app.log"; then fail "the bridge met deleted objects"; fi

echo "e2e screen_reader: AT-SPI values, value changes, focus and folder states, the drive not ready, no bridge warning"
