#!/usr/bin/env bash
# What Orca says, speaking to its debug log only (no speech server: its Python
# finds no speechd module; no braille): the drive list's name and value when
# tabbed to and the new value after Down; a drive that is not ready told; the
# filter list's value; the folder list's current folder when tabbed to, a
# closed folder collapsed and a folder opened expanded; and not once the
# folder list while the keyboard is on the drive list. Skipped without Orca.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
command -v orca >/dev/null || { echo "e2e speech: skipped, Orca is not installed"; exit 77; }

mkdir -p "$work/c/alfa" "$work/d/dentro" "$work/py/speechd"
echo 'raise ImportError("no speech server here")' >"$work/py/speechd/__init__.py"
# Orca's debug file is written in blocks; read as it goes, it must be written by lines.
cat >"$work/py/sitecustomize.py" <<'PY'
import builtins

_open = builtins.open


def _by_lines(file, mode="r", buffering=-1, *args, **kwargs):
    if buffering == -1 and "w" in mode and "b" not in mode:
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)


builtins.open = _by_lines
PY
chmod -R a+rX "$work/py"
start_session_bus
# E is a drive that is not ready: its folder is missing.
start_quelmaro "C=$work/c;D=$work/d;E=$work/missing"
log="$work/home/orca.log"
"${as_user[@]}" env HOME="$work/home" PYTHONPATH="$work/py" \
  orca -d speech -d braille -d braille-monitor --debug-file="$log" >"$work/orca.out" 2>&1 &
orca=$!
trap 'cleanup; kill -9 "$orca" 2>/dev/null || true; kill "$bus" 2>/dev/null && wait "$bus" 2>/dev/null || true' EXIT

said() { { grep -o "SPEECH OUTPUT: '[^']*'" "$log" 2>/dev/null || true; } | sed "s/^SPEECH OUTPUT: '//; s/'\$//"; }
heard() { saw=$(said | tail -n +"$from"); grep -qxF -- "$1" <<<"$saw"; }
from=1
wait_until '[ -s "$log" ]' || fail "Orca did not start: $(tail -5 "$work/orca.out")"
wait_until 'heard "Carpetas tree."' || fail "Orca never read the window: $saw"
# Keys, then the last thing Orca says for them; everything it said for them is kept.
spoken=()
step() {
  local expect=${*: -1}
  from=$(($(said | wc -l) + 1))
  keys "${@:1:$#-1}"
  wait_until 'heard "$expect"' || {
    cp "$log" "${TMPDIR:-/tmp}/quelmaro-e2e-speech-orca.log"
    fail "after ${*:1:$#-1} Orca said: $saw (its log: ${TMPDIR:-/tmp}/quelmaro-e2e-speech-orca.log)"
  }
  spoken+=("${*:1:$#-1}:" "$saw")
}
step Tab "c:"
step Down "d:"
step Down "notification La unidad e: no está lista."
step Tab Tab "Archivos Jpg."
step Down "Archivos Gif."
step shift+Tab shift+Tab shift+Tab "d:\\ expanded."
step Down "dentro collapsed."
step Return "dentro expanded."
all=$(printf '%s\n' "${spoken[@]}")
# The first three steps are on the drive list alone.
drive_steps=$(printf '%s\n' "${spoken[@]:0:6}")
if grep -q "Carpetas" <<<"$drive_steps"; then fail "the folder list spoke while the drive list had the keyboard:
$drive_steps"; fi
grep -qxF "Unidad combo box." <<<"$all" || fail "the drive list was not read by its name: $all"
grep -qxF "Tipo de archivo: combo box." <<<"$all" || fail "the filter list was not read by its label: $all"
# Orca gone first: while a screen reader listens to keys, Qt's bridge holds each
# key event until the reader answers, and the closing Alt+F4 would be held still
# as the program ends (a leak the sanitizer build reports).
kill "$orca" 2>/dev/null || true
{ sleep 10; kill -9 "$orca" 2>/dev/null; } &
wait "$orca" 2>/dev/null || true
sleep 1
close_quelmaro
if grep -q "Accessible invalid" "$work/app.log"; then fail "the bridge met deleted objects"; fi
[ -z "${QM_E2E_SPEECH:-}" ] || printf '%s\n' "${spoken[@]}" >"$QM_E2E_SPEECH"
echo "e2e speech: Orca reads the drive, the filter and the folders, and tells the drive not ready"
