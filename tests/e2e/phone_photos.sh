#!/usr/bin/env bash
# Photos at the sizes phones take them, made by the tests' encoders from an
# enlarged plasma picture, with a flat square of red, green, blue and yellow
# around each point the check samples: a 48 MP HEIC, a 50 MP AVIF and a 12 MP
# AVIF stored as a grid of tiles. Each fills the preview with its colours, not
# the notice, within its (size-scaled) time budget.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/c"
# photo WIDTH HEIGHT SCALE% OUT: the plasma enlarged, the squares drawn on the small one.
photo() {
  local w=$1 h=$2
  local s=$((w / 16))
  local left=$((w / 4)) right=$((w * 3 / 4)) top=$((h / 4)) bottom=$((h * 3 / 4))
  convert -size "${w}x${h}" plasma: \
    -fill red -draw "rectangle $((left - s)),$((top - s)) $((left + s)),$((top + s))" \
    -fill lime -draw "rectangle $((right - s)),$((top - s)) $((right + s)),$((top + s))" \
    -fill blue -draw "rectangle $((left - s)),$((bottom - s)) $((left + s)),$((bottom + s))" \
    -fill yellow -draw "rectangle $((right - s)),$((bottom - s)) $((right + s)),$((bottom + s))" \
    -resize "$3%" -quality 92 "$4"
}
photo 1008 756 800 "$work/48mp.jpg"
photo 1024 768 800 "$work/50mp.jpg"
photo 1008 756 400 "$work/12mp.jpg"
heif-enc -q 60 -p preset=ultrafast -o "$work/c/a_48mp.heic" "$work/48mp.jpg" >/dev/null
avifenc -s 10 "$work/50mp.jpg" "$work/c/b_50mp.avif" >/dev/null
avifenc -s 10 -g 4x3 "$work/12mp.jpg" "$work/c/c_grid.avif" >/dev/null
[ "$(identify -format '%w x %h' "$work/c/a_48mp.heic")" = "8064 x 6048" ] || fail "the HEIC is not 48 MP"

start_quelmaro "C=$work/c"
# All files: the sixth entry of the filter list.
click 480 18
keys Down Down Down Down Down Return
focus_list
keys Home

# The plasma has dark reds of the notice's colour: a picture, not the notice, is
# one that covers the preview's background.
squares() {
  awk -v s="$(blank_share)" 'BEGIN { exit !(s < 0.1) }' &&
    near "$(pixel 338 102)" 255,0,0 && near "$(pixel 535 102)" 0,255,0 &&
    near "$(pixel 338 243)" 0,0,255 && near "$(pixel 535 243)" 255,255,0
}
for name in A_48mp.heic B_50mp.avif C_grid.avif; do
  [ "$name" = A_48mp.heic ] || keys Down
  eventually squares || fail "$name: the photo's colours are not in the preview"
  [ "$(shown_name)" = "$name" ] || fail "$name is not the file shown: $(shown_name)"
done

close_quelmaro
echo "e2e phone photos: a 48 MP HEIC, a 50 MP AVIF and a grid AVIF previewed with their colours"
