#!/usr/bin/env bash
# The decoder process tries every way out (the test-only hostile plugin, as an
# exploited decoder would), and writes a terminal escape sequence: the window
# stays alive with its limits unchanged, its log holds the decoder's lines only
# escaped and prefixed, and the next picture previews.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

build=$(dirname "$program")
mkdir -p "$work/c/ataque" "$work/plugins/imageformats"
cp "$build/tests/plugins/imageformats/"*.so "$work/plugins/imageformats/"
chmod -R a+rX "$work/plugins"
printf 'not for decoders' > "$work/c/secret"
convert -size 160x120 xc:lime "$work/c/ataque/3_verde.png"
# What a picture takes ends with it: a flood of one-byte lines, then a thread
# left spinning after the reply.
printf 'QMHOSTILE chatter 20000' > "$work/c/ataque/4_charla.qmh"
printf 'QMHOSTILE linger spin' > "$work/c/ataque/5_sigue.qmh"
convert -size 160x120 xc:lime "$work/c/ataque/6_verde.png"
chmod -R a+rX "$work/c"

app_env=(QT_PLUGIN_PATH="$work/plugins")
start_quelmaro "C=$work/c"
# The attack needs the window's process id, known only now; files changed this
# late are read, not kept.
printf 'QMHOSTILE escape %s %s' "$work/c" "$app" > "$work/c/ataque/1_escape.qmh"
printf 'QMHOSTILE tell' > "$work/c/ataque/2_tell.qmh"
chmod a+r "$work/c/ataque/"*
limits_before=$(cat "/proc/$app/limits")
before=$(tree_sum "$work/c")

double_click 60 60  # "ataque"
show_all_files
keys Home
# The report's pixels are green where an attempt failed; its middle is the
# window's limits.
eventually 'near "$(pixel 436 172)" 0,255,0' || fail "the escape attempts' report is not all green"
keys Down
eventually 'grep -q "title .*done" "$work/app.log"' || fail "the decoder's standard error never reached the log"
keys Down
eventually '[ "$(notice_lines)" = 0 ] && near "$(pixel 436 172)" 0,255,0' || fail "the next picture does not preview"

keys Down
keys Down
eventually 'grep -q "decoder process: ended, as it went on working after its reply" "$work/app.log"' ||
  fail "a decoder that kept working after its reply was not ended"
# The window spends a trace of processor time once it has ended that decoder.
window_ticks() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
ticks_before=$(window_ticks)
sleep 2
[ $(($(window_ticks) - ticks_before)) -lt 50 ] || fail "the idle window kept spending processor time"
keys Down
eventually 'preview_near 0,255,0' || fail "the picture after the spinning one does not preview"
lines=$(grep -c '^quelmaro-decoder: x$' "$work/app.log" || true)
[ "$lines" -le 205 ] || fail "$lines of the decoder's one-byte lines reached the log: past 4 KB"

app_alive || fail "the window died"
[ "$(cat "/proc/$app/limits")" = "$limits_before" ] || fail "the window's limits changed"
grep -q -F 'quelmaro-decoder: title \x1b]2;owned\x07 done' "$work/app.log" || fail "the escape sequence was not shown escaped"
! grep -q $'\e' "$work/app.log" || fail "a control character reached the window's log"
! grep -q "quelmaro-decoder: env HOME=" "$work/app.log" || fail "the decoder got the window's environment"
[ "$(tree_sum "$work/c")" = "$before" ] || fail "something in the folder changed"
close_quelmaro
echo "e2e decoder lockdown: every way out fails, the window's limits unchanged, its log escaped and bounded, a decoder working after its reply ended, the next picture previews"
