#!/usr/bin/env bash
# Drives that answer slowly or not at all never freeze the window: drive D is a
# FUSE test drive (tools/slow_drive.cpp) that delays, stalls and counts what it
# is asked. One row per run, named as the second argument:
#   listing  a folder whose listing takes seconds: the window answers its pings
#            throughout, the folder is listed once per open, and choosing
#            drive C during the listing shows C's files while the listing is
#            still under way, and the late entries never show
#   nas      folders of many files, each lookup 10 ms away: the pings are
#            answered, one listing per open, no lookup of an entry whose type
#            the listing gives, at most one of an entry whose type it does not
#   lookup   one file whose lookup stalls: the pings are answered while its
#            folder is listed, and its neighbours are listed
#   trickle  a 1.7 MB JPEG arriving slowly but steadily previews, never called
#            "not a picture" on the way
#   stalled  a file whose reads stall: the preview keeps the picture before it,
#            the next entry previews, the window closes
#   dead     a drive that stopped answering: the window shows, choosing the
#            drive leaves the file list as it was, the window answers and closes
# Skipped (77), saying why, where no FUSE drive can be mounted.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
row=${2:?which row: listing, nas, lookup, trickle, stalled or dead}
case_name="slow_drive_$row"

build=$(dirname "$program")
cp "$build/tests/e2e/wm_ping" "$work/bin/wm_ping"
mkdir -p "$work/c" "$work/d" "$work/src"

# The test drive, mounted on $work/d from the tree given, its counts in $work/counts.
drive=
drive_up() {
  printf '%s\n' "$1" >"$work/tree.json"
  "$build/tests/e2e/slow_drive" "$work/tree.json" "$work/d" "$work/counts" >"$work/drive.log" 2>&1 &
  drive=$!
  wait_until '[ -f "$work/counts" ] || ! kill -0 "$drive" 2>/dev/null' 0.05 || true
  if [ ! -f "$work/counts" ]; then
    local status=0
    kill "$drive" 2>/dev/null || true
    wait "$drive" || status=$?
    drive=
    if [ "$status" = 77 ]; then
      echo "e2e $case_name: skipped: $(cat "$work/drive.log")"
      exit 77
    fi
    fail "the test drive did not mount (status $status): $(cat "$work/drive.log")"
  fi
}
# Killed first, so every call still waiting on it fails and nothing hangs on it.
drive_down() {
  [ -n "$drive" ] || return 0
  kill -9 "$drive" 2>/dev/null || true
  wait "$drive" 2>/dev/null || true
  drive=
  umount -l "$work/d" 2>/dev/null || true
}
trap 'drive_down; cleanup' EXIT

# The drive's count of KIND for PATH (from the drive's root), 0 when never asked.
count() { awk -v k="$1" -v p="$2" '$1 == k && $3 == p { n = $2 } END { print n + 0 }' "$work/counts"; }
# Entries under PATH/ (not deeper) whose count of KIND is over LIMIT, among
# those that were never opened: "name:count" lines.
over() {
  awk -v k="$1" -v p="$2/" -v limit="$3" '
    index($3, p) == 1 && index(substr($3, length(p) + 1), "/") == 0 {
      if ($1 == k) n[$3] = $2; if ($1 == "opens") opened[$3] = 1 }
    END { for (e in n) if (n[e] > limit && !(e in opened)) print substr(e, length(p) + 1) ":" n[e] }' "$work/counts"
}

# Pings the window for the seconds given, in the background; ping_done then
# requires that every ping was answered (within wm_ping's second).
ping_start() { "$work/bin/wm_ping" "$wid" "$1" >"$work/ping.out" 2>&1 & pinger=$!; }
ping_done() {
  wait "$pinger" || fail "$1: the window stopped answering its pings: $(cat "$work/ping.out")"
  echo "$1: slowest ping answer $(cat "$work/ping.out") ms"
}

# A picture of the colour given with fine noise, so that it is large as a JPEG.
noisy_jpeg() {  # colour, size, file
  convert -size "$2" "xc:$1" -attenuate 0.5 +noise Gaussian -quality 97 "$3"
}
# The preview holds a picture near the colour given, seen as the mean of its middle.
preview_mean_near() {
  [ "$(notice_lines)" = 0 ] || return 1
  local rgb
  rgb=$(preview_area -crop 100x100+145+90 +repage -scale 1x1! -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:)
  saw="preview middle $rgb"
  near "$rgb" "$1" 60
}

case $row in
listing)
  # Six seconds of listing shows the point that twenty do; the late entries'
  # names sort before drive C's, so any of them would come first.
  delay=6
  for n in 1 2; do convert -size 40x30 xc:'#3070b0' "$work/c/z_foto_$n.jpg"; done
  drive_up '{"entries": [
    {"path": "lento", "list_delay": '$delay'},
    {"path": "lento/a_tarde_%02d.jpg", "count": 30, "text": "x"}]}'

  # Opened from the start: listed once, its entries shown, the window answering.
  start_quelmaro "C=$work/c;D=$work/d" "$work/d/lento"
  ping_start $((delay + 3))
  focus_list
  wait_until '[ "$(count listings /lento)" -ge 1 ] && [ "$(count listing /lento)" = 0 ]' ||
    fail "the folder's listing never ended"
  ping_done "listing at start-up"
  wait_until '[ "$(listed 1)" = A_tarde_00.jpg ]' || fail "the slow folder's first entry is not listed"
  keys End
  [ "$(shown_name)" = A_tarde_29.jpg ] || fail "the slow folder's last entry is not listed"
  [ "$(count listings /lento)" = 1 ] || fail "the folder was listed $(count listings /lento) times for one open"
  close_quelmaro

  # Opened again, and drive C chosen while it is listed.
  start_quelmaro "C=$work/c;D=$work/d" "$work/d/lento"
  ping_start $((delay + 3))
  wait_until '[ "$(count listing /lento)" = 1 ]' || fail "the second listing never began"
  click 110 18
  keys Up Return
  focus_list
  [ "$(listed 1)" = Z_foto_1.jpg ] || fail "drive C's files are not shown after choosing C"
  [ "$(count listing /lento)" = 1 ] ||
    fail "drive C's files showed only after the slow listing had ended: the choice waited for it"
  wait_until '[ "$(count listing /lento)" = 0 ]' || fail "the second listing never ended"
  sleep 1
  names=$(listed 2)
  [ "$names" = "Z_foto_1.jpg Z_foto_2.jpg" ] || fail "after the late listing ended the list shows: $names"
  ping_done "drive C chosen during the listing"
  [ "$(count listings /lento)" = 2 ] || fail "two opens listed the folder $(count listings /lento) times"
  close_quelmaro
  echo "e2e $case_name: the pings answered, one listing per open, drive C shown at once and no late entry"
  ;;

nas)
  # A NAS over Wi-Fi: 10 ms per lookup, 200 ms per listing, the kernel
  # keeping what a lookup said for 0.2 s only (a stat that looks up and then
  # reads the attributes counts once; a later one reaches the drive). With types, the listing says every
  # entry is a file; without them the entries need lookups, which this
  # kernel serves one at a time within a folder, so that folder is smaller.
  drive_up '{"cache": 0.2, "entries": [
    {"path": "nas", "list_delay": 0.2, "lookup_delay": 0.01},
    {"path": "nas/foto_%04d.jpg", "count": 2000, "text": "x"},
    {"path": "sin_tipo", "list_delay": 0.2, "lookup_delay": 0.01, "types": false},
    {"path": "sin_tipo/foto_%04d.jpg", "count": 300, "text": "x"}]}'
  for folder in nas sin_tipo; do
    # shellcheck disable=SC2034  # read by the check that wait_until evaluates
    last=$([ $folder = nas ] && echo 1999 || echo 0299)
    start_quelmaro "C=$work/c;D=$work/d" "$work/d/$folder"
    ping_start 6
    focus_list
    # End until the last entry is the one shown: the whole folder is listed.
    wait_until 'keys End; [ "$(shown_name)" = "Foto_$last.jpg" ]' 1 || fail "$folder: the last entry was never listed"
    ping_done "$folder"
    [ "$(count listings "/$folder")" = 1 ] || fail "$folder: one open listed it $(count listings "/$folder") times"
    limit=$([ $folder = nas ] && echo 0 || echo 1)
    extra=$(over lookups "/$folder" "$limit" | sort | head -5)
    [ -z "$extra" ] || fail "$folder: entries looked up more than $limit times (name:lookups): $extra"
    echo "$folder: $(awk -v p="/$folder/" '$1 == "lookups" && index($3, p) == 1 { n += $2 } END { print n + 0 }' "$work/counts") lookups of its entries, $(count listings "/$folder") listing"
    close_quelmaro
  done
  echo "e2e $case_name: the pings answered, one listing per open, no lookup beyond what the listing leaves open"
  ;;

lookup)
  # Without types in the listing every entry is looked up. This kernel serves
  # the first lookups of names in one folder one at a time, so the names after
  # the stalled one wait behind it whatever the program does: the window must
  # answer meanwhile, and the whole folder be listed once the stall is over.
  stall=8
  drive_up '{"entries": [
    {"path": "raro", "types": false},
    {"path": "raro/a_foto.jpg", "text": "x"},
    {"path": "raro/b_atasco.jpg", "text": "x", "lookup_stall": '$stall'},
    {"path": "raro/c_foto.jpg", "text": "x"}]}'
  start_quelmaro "C=$work/c;D=$work/d" "$work/d/raro"
  ping_start $((stall + 2))
  wait_until '[ "$(count lookups /raro/b_atasco.jpg)" -ge 1 ]' || fail "the stalling file was never looked up"
  ping_done "a lookup stalled for $stall s"
  # Every later lookup of the stalled file stalls again: choosing its
  # neighbour must not wait for them.
  focus_list
  began=$SECONDS
  ping_start 6
  keys End
  patience=60 wait_until '[ "$(shown_name)" = C_foto.jpg ]' || fail "the stalled file's last neighbour is not shown"
  echo "the last entry's properties after $((SECONDS - began)) s; $(count lookups /raro/b_atasco.jpg) lookups of the stalled file"
  ping_done "the last entry chosen"
  close_quelmaro
  echo "e2e $case_name: the pings answered while a lookup stalled, its neighbours listed and shown"
  ;;

trickle)
  # 1.7 MB at 400 KB/s: four seconds, twice the decoder's time budget (the
  # point that 160 KB/s makes in eleven).
  noisy_jpeg red 1560x1170 "$work/src/rojo.jpg"
  size=$(stat -c %s "$work/src/rojo.jpg")
  ((size > 1500000 && size < 2000000)) || fail "the picture is $size bytes, not about 1.7 MB"
  drive_up '{"entries": [
    {"path": "fotos/rojo.jpg", "from": "'"$work/src/rojo.jpg"'", "rate": 400000}]}'
  start_quelmaro "C=$work/c;D=$work/d" "$work/d/fotos/rojo.jpg"
  # Never the two-line notice on the way; the picture once its bytes are in.
  notice_seen=0
  patience=40 eventually '[ "$(notice_lines)" = 2 ] && notice_seen=1; ((notice_seen)) || preview_mean_near 255,0,0' ||
    fail "the slow picture never previewed: $saw"
  ((notice_seen == 0)) || fail "the slow picture was called not a picture"
  [ "$(count bytes /fotos/rojo.jpg)" -ge "$size" ] || fail "previewed before all its bytes were read"
  close_quelmaro
  echo "e2e $case_name: a picture arriving slowly previews ($size bytes at 400 KB/s), no notice on the way"
  ;;

stalled)
  convert -size 160x120 xc:lime "$work/src/verde.jpg"
  convert -size 160x120 xc:blue "$work/src/azul.jpg"
  drive_up '{"entries": [
    {"path": "fotos/a_verde.jpg", "from": "'"$work/src/verde.jpg"'"},
    {"path": "fotos/b_atasco.jpg", "from": "'"$work/src/verde.jpg"'", "read_stall": 3600},
    {"path": "fotos/c_azul.jpg", "from": "'"$work/src/azul.jpg"'"}]}'
  start_quelmaro "C=$work/c;D=$work/d" "$work/d/fotos/a_verde.jpg"
  eventually 'preview_near 0,255,0' || fail "the first picture did not preview"
  ping_start 6
  keys Down
  wait_until '[ "$(count reads /fotos/b_atasco.jpg)" -ge 1 ]' || fail "the stalling file was never read"
  # Past the decoder's time budget and more: still the picture before it.
  end=$((SECONDS + 4))
  while ((SECONDS < end)); do
    shot
    preview_near 0,255,0 || fail "while its read stalls the preview shows $(pixel 436 172) with $(notice_lines) notice lines, not the picture before it"
    sleep 0.5
  done
  keys Down
  eventually 'preview_near 0,0,255' || fail "the entry after the stalled one did not preview"
  ping_done "a read stalled"
  close_quelmaro
  echo "e2e $case_name: a stalled read keeps the preview, the next entry previews, the window closes"
  ;;

dead)
  convert -size 40x30 xc:'#3070b0' "$work/c/foto.jpg"
  drive_up '{"stalled": 3600, "entries": [{"path": "fotos/x.jpg", "text": "x"}]}'
  start_quelmaro "C=$work/c;D=$work/d"
  focus_list
  [ "$(listed 1)" = Foto.jpg ] || fail "drive C's file is not listed"
  ping_start 6
  click 110 18
  keys Down Return
  sleep 3  # past the readiness deadline
  ping_done "drive D chosen"
  focus_list
  [ "$(listed 1)" = Foto.jpg ] || fail "after choosing the dead drive the file list changed"
  close_quelmaro
  echo "e2e $case_name: the window shows and answers, the dead drive leaves the list as it was"
  ;;

*) fail "no row $row" ;;
esac
