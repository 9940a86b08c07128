#!/usr/bin/env bash
# At a scale factor of 2 the preview is decoded at its size in the screen's
# pixels: a picture of one-pixel checks that size shows as checks, not as the
# flat grey of a picture decoded at the box's logical size and scaled up.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/c"
# 393 x 281 is the preview box; twice that, one-pixel black and white checks.
convert -size 786x562 pattern:gray50 -type TrueColor "BMP3:$work/c/cuadros.bmp"

app_env=(QT_SCALE_FACTOR=2)
start_quelmaro "C=$work/c"
# The filter list (past the file list), its fourth entry (Bmp); back to the file list.
keys Tab Tab Tab Down Down Down shift+Tab Home
# The inside of the preview, in screen pixels (the client's are doubled), less a
# margin; its spread of grey levels: about 0.5 for checks, near 0 for flat grey.
spread() {
  saw=$(convert "$work/last.png" -crop "$((2 * 391 - 16))x$((2 * 279 - 16))+$((X + 2 * 241 + 8))+$((Y + 2 * 33 + 8))" \
    +repage -colorspace gray -format "%[fx:standard_deviation]" info:)
  awk -v s="$saw" 'BEGIN { exit !(s > 0.4) }'
}
eventually spread || fail "the preview's grey levels spread by $saw, not as one-pixel checks"
seen=$saw
close_quelmaro
echo "e2e hidpi: one-pixel checks stay checks at a scale factor of 2 (spread $seen)"
