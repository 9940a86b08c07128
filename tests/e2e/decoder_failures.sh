#!/usr/bin/env bash
# Pictures that break decoders: a decoder that crashes, one that hangs (test-only
# image plugins), a 3 KB progressive JPEG whose header claims 30000 x 30000, and
# gdk-pixbuf's 22500 x 33300 large.jpg. Each ends in the notice within the time
# budget while the window keeps answering the window manager's pings, and the
# next picture in the list previews normally. A key pressed while a decode
# hangs is handled after it.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

build=$(dirname "$program")
mkdir -p "$work/c" "$work/plugins/imageformats"
cp "$build/tests/plugins/imageformats/"*.so "$work/plugins/imageformats/"
cp "$build/tests/e2e/wm_ping" "$work/bin/wm_ping"
chmod -R a+rX "$work/plugins"

printf 'QMHOSTILE crash' > "$work/c/1_crash.qmh"
convert -size 160x120 xc:lime "$work/c/2_verde.png"
printf 'QMHOSTILE hang' > "$work/c/3_hang.qmh"
convert -size 160x120 xc:blue "$work/c/4_azul.png"
# A small progressive JPEG, its frame header then made to claim 30000 x 30000.
convert -size 64x64 xc:gray -sampling-factor 1x1 -interlace JPEG "$work/c/5_falso.jpg"
python3 - "$work/c/5_falso.jpg" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
sof = data.index(b'\xff\xc2')
data[sof + 5:sof + 9] = (30000).to_bytes(2, 'big') * 2
open(sys.argv[1], 'wb').write(data)
PY
convert -size 160x120 xc:red "$work/c/6_rojo.png"
large=/usr/libexec/installed-tests/gdk-pixbuf/large.jpg
[ -f "$large" ] || fail "gdk-pixbuf-tests' large.jpg is missing"
cp "$large" "$work/c/7_grande.jpg"
convert -size 160x120 xc:yellow "$work/c/8_amarillo.png"
before=$(tree_sum "$work/c")

app_env=(QT_PLUGIN_PATH="$work/plugins")
start_quelmaro "C=$work/c"
# All files, then the first entry.
show_all_files

notice() { [ "$(notice_lines)" = 2 ] && awk -v s="$(blank_share)" 'BEGIN { exit !(s > 0.9) }'; }

# Runs one step (the keys given) while pinging the window, then waits for the
# check to hold; the step must end within the 2 s budget and some slack.
step() {
  local name=$1 check=$2; shift 2
  "$work/bin/wm_ping" "$wid" 3.5 >"$work/ping.out" 2>&1 &
  local ping=$! began=$SECONDS
  xdotool key --delay 300 "$@"
  eventually "$check" || fail "$name: the step did not end as expected"
  local took=$((SECONDS - began))
  wait "$ping" || fail "$name: the window stopped answering its pings: $(cat "$work/ping.out")"
  ((took <= 6)) || fail "$name: took ${took} s"
  echo "$name: ended in about ${took} s, slowest ping answer $(cat "$work/ping.out") ms"
}

step crash notice Home
step "picture after a crash" 'preview_near 0,255,0' Down
# The second Down waits in the queue while the decode hangs.
step "hang, then the key pressed meanwhile" 'preview_near 0,0,255' Down Down
[ "$(shown_name)" = "4_azul.png" ] || fail "the key pressed during the hang was not handled after it"
step "crafted JPEG" notice Down
step "picture after the crafted JPEG" 'preview_near 255,0,0' Down
step large.jpg notice Down
step "picture after large.jpg" 'preview_near 255,255,0' Down

close_quelmaro
[ "$(tree_sum "$work/c")" = "$before" ] || fail "something in the folder changed"
echo "e2e decoder failures: crash, hang, crafted and huge JPEGs each end in the notice, the window answers throughout"
