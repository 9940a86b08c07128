#!/usr/bin/env bash
# Large WebP and GIF pictures preview: an 80 MP lossless WebP (libwebp scales it
# while it decodes) and a 100 MP GIF (its rows reduced as they are read), both
# past what a whole decode fits in the decoder's memory budget. Each fills the
# preview with its quarters' colours instead of the notice.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/c"
# Red, green / blue, yellow quarters, written straight as PPM (ImageMagick's
# policy and speed do not suit pictures this size), then by cwebp's fastest
# lossless mode.
python3 - "$work/quarters.ppm" <<'PY'
import sys
w, h = 10000, 8000
top = b'\xff\x00\x00' * (w // 2) + b'\x00\xff\x00' * (w - w // 2)
bottom = b'\x00\x00\xff' * (w // 2) + b'\xff\xff\x00' * (w - w // 2)
with open(sys.argv[1], 'wb') as f:
    f.write(b'P6\n%d %d\n255\n' % (w, h))
    f.write(top * (h // 2))
    f.write(bottom * (h - h // 2))
PY
cwebp -quiet -lossless -z 0 "$work/quarters.ppm" -o "$work/c/a_wide.webp"
rm "$work/quarters.ppm"
"$(dirname "$program")/tests/e2e/quadrant_gif" "$work/c/b_poster.gif" 10000 10000
chmod 644 "$work/c/"*

start_quelmaro "C=$work/c"
show_all_files
keys Home

# The middle of each quarter of the stretched picture: x, y and the colour there.
quarters_shown() {
  [ "$(notice_lines)" = 0 ] || return 1
  local spot
  for spot in "338 102 255,0,0" "535 102 0,255,0" "338 243 0,0,255" "535 243 255,255,0"; do
    read -r x y colour <<<"$spot"
    near "$(pixel "$x" "$y")" "$colour" || return 1
  done
}
for name in A_wide.webp B_poster.gif; do
  [ "$name" = A_wide.webp ] || keys Down
  eventually quarters_shown || fail "$name: the picture's quarters are not in the preview"
  [ "$(shown_name)" = "$name" ] || fail "$name is not the file shown: $(shown_name)"
done

close_quelmaro
echo "e2e large_webp_gif: an 80 MP lossless WebP and a 100 MP GIF previewed with their colours"
