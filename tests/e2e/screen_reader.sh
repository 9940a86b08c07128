#!/usr/bin/env bash
# What a screen reader hears of the drive list, the filter list and the folder
# list, through AT-SPI and through Orca itself (speech to its debug log): each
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

# Orca, speaking to its log only: no speech server (its Python finds no speechd
# module) and no braille. Only with QM_E2E_ORCA=1: run as nobody here it still
# stops answering after the first key (left to be found).
if [ "${QM_E2E_ORCA:-}" = 1 ] && command -v orca >/dev/null; then
  mkdir -p "$work/py/speechd"
  echo 'raise ImportError("no speech server here")' >"$work/py/speechd/__init__.py"
  chmod -R a+rX "$work/py"
  start_quelmaro "C=$work/c;D=$work/d;E=$work/missing"
  "${as_user[@]}" env HOME="$work/home" PYTHONPATH="$work/py" \
    orca -d speech -d braille -d braille-monitor --debug-file="$work/home/orca.log" >"$work/orca.out" 2>&1 &
  orca=$!
  said() { { grep -o "SPEECH OUTPUT: '[^']*'" "$work/home/orca.log" 2>/dev/null || true; } | sed "s/^SPEECH OUTPUT: '//; s/'\$//"; }
  heard() { saw=$(said | tail -n +"$from"); grep -qxF -- "$1" <<<"$saw"; }
  # Orca is ready once it listens to the program's events.
  from=1
  wait_until 'grep -q "Quelmaro" "$work/home/orca.log" 2>/dev/null' || fail "Orca never saw the program: $(tail -5 "$work/orca.out")"
  sleep 3
  step() {  # keys, then what Orca says last for them
    from=$(($(said | wc -l) + 1))
    keys "${@:1:$#-1}"
    wait_until 'heard "${@: -1}"' || fail "after $* Orca said: $saw"
  }
  step Tab "c:"
  step Down "d:"
  step Down "notification La unidad e: no está lista."
  step Tab Tab "Archivos Jpg."
  step Down "Archivos Gif."
  step shift+Tab shift+Tab shift+Tab "d:\\ expanded."
  step Down "dentro collapsed."
  kill "$orca" 2>/dev/null; sleep 1; kill -9 "$orca" 2>/dev/null || true
  wait "$orca" 2>/dev/null || true
  close_quelmaro
  if grep -q "Accessible invalid" "$work/app.log"; then fail "the bridge met deleted objects under Orca"; fi
  [ -n "${QM_E2E_SPEECH:-}" ] && said >"$QM_E2E_SPEECH"
  echo "e2e screen_reader: AT-SPI values, focus and folder states, the drive not ready; Orca's speech for each"
else
  echo "e2e screen_reader: AT-SPI values, focus and folder states, the drive not ready (Orca not run)"
fi
