#!/usr/bin/env bash
# Photos at the sizes phones take them, made by the tests' encoders from an
# enlarged plasma picture, with a flat square of red, green, blue and yellow
# around each point the check samples: a 48 MP HEIC, a 50 MP AVIF and a 12 MP
# AVIF stored as a grid of tiles, and deep ones: a 48 MP 10-bit HEIC and a
# 50 MP 12-bit 4:4:4 AVIF. Each fills the preview with its colours, not
# the notice, within its (size-scaled) time budget. A HEIC declaring 192 MP, past
# the memory budget, shows its 320-pixel thumbnail instead of the notice.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/c"
# photo BACKGROUND WIDTH HEIGHT SCALE% OUT: the background enlarged, the squares
# drawn on the small one.
photo() {
  local w=$2 h=$3
  local s=$((w / 16))
  local left=$((w / 4)) right=$((w * 3 / 4)) top=$((h / 4)) bottom=$((h * 3 / 4))
  convert -size "${w}x${h}" "$1" \
    -fill red -draw "rectangle $((left - s)),$((top - s)) $((left + s)),$((top + s))" \
    -fill lime -draw "rectangle $((right - s)),$((top - s)) $((right + s)),$((top + s))" \
    -fill blue -draw "rectangle $((left - s)),$((bottom - s)) $((left + s)),$((bottom + s))" \
    -fill yellow -draw "rectangle $((right - s)),$((bottom - s)) $((right + s)),$((bottom + s))" \
    -resize "$4%" -type TrueColor -quality 92 "${@:6}" "$5"
}
photo plasma: 1008 756 800 "$work/48mp.jpg"
photo plasma: 1024 768 800 "$work/50mp.jpg"
photo plasma: 1008 756 400 "$work/12mp.jpg"
heif-enc -q 60 -p preset=ultrafast -o "$work/c/a_48mp.heic" "$work/48mp.jpg" >/dev/null
# heif-enc keeps a 16-bit PNG's depth: HEVC Main 10.
photo plasma: 1008 756 800 "$work/48mp16.png" -depth 16
heif-enc -q 60 -p preset=ultrafast -o "$work/c/e_48mp_10bit.heic" "$work/48mp16.png" >/dev/null
photo plasma: 1024 768 800 "$work/50mp16.png" -depth 16
avifenc -s 10 -d 12 -y 444 "$work/50mp16.png" "$work/c/f_50mp_12bit.avif" >/dev/null
avifenc -s 10 "$work/50mp.jpg" "$work/c/b_50mp.avif" >/dev/null
avifenc -s 10 -g 4x3 "$work/12mp.jpg" "$work/c/c_grid.avif" >/dev/null
# The decoder refuses a picture over its memory budget from the size it declares,
# before decoding: a small one with a thumbnail, its primary image's size box (the
# first) made to say 16000 x 12000, is what a 192 MP photo is to it.
photo xc:gray 1500 1000 100 "$work/96mp.jpg"
heif-enc -q 60 -t 320 -o "$work/c/d_192mp.heic" "$work/96mp.jpg" >/dev/null
python3 - "$work/c/d_192mp.heic" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
ispe = data.index(b'ispe')
data[ispe + 8:ispe + 16] = (16000).to_bytes(4, 'big') + (12000).to_bytes(4, 'big')
open(sys.argv[1], 'wb').write(data)
PY
[ "$(identify -format '%w x %h' "$work/c/a_48mp.heic")" = "8064 x 6048" ] || fail "the HEIC is not 48 MP"
heif-info "$work/c/e_48mp_10bit.heic" >/dev/null && [ "$(identify -format %z "$work/c/e_48mp_10bit.heic")" -gt 8 ] || fail "the 10-bit HEIC is not deep"

start_quelmaro "C=$work/c"
# All files: the sixth entry of the filter list.
show_all_files
keys Home

# The plasma has dark reds of the notice's colour: a picture, not the notice, is
# one that covers the preview's background.
squares() {
  awk -v s="$(blank_share)" 'BEGIN { exit !(s < 0.1) }' &&
    near "$(pixel 338 102)" 255,0,0 && near "$(pixel 535 102)" 0,255,0 &&
    near "$(pixel 338 243)" 0,0,255 && near "$(pixel 535 243)" 255,255,0
}
for name in A_48mp.heic B_50mp.avif C_grid.avif D_192mp.heic E_48mp_10bit.heic F_50mp_12bit.avif; do
  [ "$name" = A_48mp.heic ] || keys Down
  eventually squares || fail "$name: the photo's colours are not in the preview"
  [ "$(shown_name)" = "$name" ] || fail "$name is not the file shown: $(shown_name)"
done

close_quelmaro
echo "e2e phone photos: a 48 MP HEIC, a 50 MP AVIF and a grid AVIF, a 48 MP 10-bit HEIC and a 50 MP 12-bit 4:4:4 AVIF previewed with their colours, a HEIC past the budget by its thumbnail"
