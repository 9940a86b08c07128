#!/usr/bin/env bash
# Pictures in their own colours in the real window: files tagged with ICC
# profiles (JPEG, PNG, TIFF, HEIC, JPEG XL, a CMYK JPEG) and an AVIF whose nclx
# box says Display P3 preview in their converted colours; an untagged red stays
# exactly red on an sRGB display, and turns to the display's numbers for red once a
# profile is set on the root window while the program runs.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

fixture="$(dirname "$program")/tests/e2e/colour_fixture"
mkdir -p "$work/c"
for p in swapped adobe prophoto cmyk; do "$fixture" profile "$p" "$work/$p.icc" || fail "no $p profile"; done
# An untagged image's first -profile only attaches it.
convert -size 320x240 xc:'rgb(255,0,0)' -profile "$work/swapped.icc" -quality 100 "$work/c/a_swapped.jpg"
# Pure cyan ink, whose profile makes it yellow; Qt's own formula would show cyan.
convert -size 320x240 xc:'cmyk(255,0,0,0)' -profile "$work/cmyk.icc" -quality 100 "$work/c/0_cmyk.jpg"
convert -size 320x240 xc:'rgb(0,200,0)' -profile "$work/prophoto.icc" "PNG24:$work/c/b_prophoto.png"
convert -size 320x240 xc:'rgb(200,50,50)' -profile "$work/adobe.icc" "$work/c/c_adobe.tif"
convert -size 320x240 xc:'rgb(200,50,50)' -profile "$work/adobe.icc" "PNG24:$work/adobe.png"
heif-enc -q 98 -o "$work/c/d_adobe.heic" "$work/adobe.png" >/dev/null
cjxl -d 0 "$work/adobe.png" "$work/c/e_adobe.jxl" >/dev/null 2>&1
convert -size 320x240 xc:'rgb(230,60,40)' "PNG24:$work/p3.png"
avifenc -l --cicp 12/13/0 "$work/p3.png" "$work/c/f_p3.avif" >/dev/null
convert -size 320x240 xc:'rgb(255,0,0)' "PNG24:$work/c/g_untagged.png"

start_quelmaro "C=$work/c"
show_all_files
keys Home

expected=("0_cmyk.jpg:255,255,0" "a_swapped.jpg:0,255,0" "b_prophoto.png:0,230,0" "c_adobe.tif:232,46,46" "d_adobe.heic:232,46,46"
          "e_adobe.jxl:232,46,46" "f_p3.avif:250,31,14" "g_untagged.png:255,0,0")
for i in "${!expected[@]}"; do
  name=${expected[$i]%%:*} colour=${expected[$i]#*:}
  ((i == 0)) || keys Down
  eventually "preview_near $colour 4" || fail "$name: the centre is $(pixel 436 172), not $colour"
done
eventually "preview_near 255,0,0 0" || fail "untagged red is $(pixel 436 172) on an sRGB display"

# A display whose red and green are swapped: sRGB red is that display's green.
"$fixture" root "$work/swapped.icc" || fail "cannot set the root window's profile"
keys Up
eventually "! near \"\$(pixel 436 172)\" 255,0,0" || fail "the AVIF is not shown"
keys Down
eventually "preview_near 0,255,0 2" || fail "untagged red on the swapped display is $(pixel 436 172)"
"$fixture" root - || fail "cannot delete the root window's profile"
keys Up
eventually "! near \"\$(pixel 436 172)\" 0,255,0" || fail "the AVIF is not shown"
keys Down
eventually "preview_near 255,0,0 0" || fail "untagged red after the profile went is $(pixel 436 172)"

close_quelmaro
echo "e2e colours: tagged CMYK JPEG, JPEG, PNG, TIFF, HEIC, JPEG XL and a P3 AVIF converted; untagged red exact on sRGB and converted on a display profile"
