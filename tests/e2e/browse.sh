#!/usr/bin/env bash
# Browsing a folder with Down: every entry shows its own picture, those read
# ahead while the window was idle included, and pictures replaced while the
# program runs (rewritten in place with the same size, or swapped for a new
# file) show their new content when visited again.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/c"
colours=(red lime blue yellow cyan magenta white orange)
rgb=(255,0,0 0,255,0 0,0,255 255,255,0 0,255,255 255,0,255 255,255,255 255,165,0)
for i in "${!colours[@]}"; do
  convert -size 160x120 "xc:${colours[$i]}" -type truecolor "BMP3:$work/c/foto_$i.bmp"
done
sleep 0.2  # older than a moment, so what is decoded is kept

start_quelmaro "C=$work/c"
# The BMP filter, then the list.
click 480 18
keys Down Down Down Return
focus_list
keys Home
eventually "preview_near ${rgb[0]} 30" || fail "entry 0 does not show ${colours[0]}"
for ((i = 1; i < ${#colours[@]}; i++)); do
  sleep 0.3  # idle: read-ahead of the next entries
  keys Down
  eventually "preview_near ${rgb[$i]} 30" || fail "entry $i does not show ${colours[$i]}"
done
[ "$(shown_name)" = "Foto_7.bmp" ] || fail "the last entry is not the one shown"

# While it runs: foto_2 rewritten in place with a picture of the same size,
# foto_3 replaced by another file.
convert -size 160x120 xc:black -type truecolor "BMP3:$work/black.bmp"
[ "$(stat -c %s "$work/black.bmp")" = "$(stat -c %s "$work/c/foto_2.bmp")" ] || fail "the pictures differ in size"
inode=$(stat -c %i "$work/c/foto_2.bmp")
cat "$work/black.bmp" > "$work/c/foto_2.bmp"
[ "$(stat -c %i "$work/c/foto_2.bmp")" = "$inode" ] || fail "the rewrite made a new file"
convert -size 160x120 xc:gray50 -type truecolor "BMP3:$work/c/.new.bmp"
mv "$work/c/.new.bmp" "$work/c/foto_3.bmp"
sleep 0.2
for ((i = 6; i >= 2; i--)); do
  keys Up
done
eventually "preview_near 0,0,0 30" || fail "the picture rewritten in place shows its old content"
keys Down
eventually "preview_near 128,128,128 30" || fail "the replaced picture shows its old content"

close_quelmaro
echo "e2e browse: every entry its own picture going down, and replaced pictures show their new content"
