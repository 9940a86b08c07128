#!/usr/bin/env bash
# HDR pictures and a large profile in the real window on an sRGB display: an HLG
# AVIF's colour through the system gamma on its luminance; PQ AVIF greys at
# about 250, 400 and 600 cd/m² rolled off below white, each its own level; a
# JPEG whose Adobe RGB profile is padded to 10 MiB converted. The numbers come
# from tests/decoder/colour/nclx_expected.py.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

fixture="$(dirname "$program")/tests/e2e/colour_fixture"
mkdir -p "$work/h"
convert -size 320x240 xc:'rgb(150,70,70)' "PNG24:$work/hlg.png"
avifenc -l --cicp 9/18/0 "$work/hlg.png" "$work/h/a_hlg.avif" >/dev/null
for level in 154:b_pq250 166:c_pq400 178:d_pq600; do
  convert -size 320x240 xc:"rgb(${level%%:*},${level%%:*},${level%%:*})" "PNG24:$work/pq.png"
  avifenc -l --cicp 9/16/0 "$work/pq.png" "$work/h/${level#*:}.avif" >/dev/null
done
"$fixture" profile adobe "$work/adobe.icc" || fail "no adobe profile"
/usr/bin/python3 - "$work/adobe.icc" "$work/big.icc" <<'PY'
import struct, sys
icc = open(sys.argv[1], 'rb').read()
size = 10 << 20
open(sys.argv[2], 'wb').write(struct.pack('>I', size) + icc[4:] + bytes(size - len(icc)))
PY
convert -size 320x240 xc:'rgb(200,50,50)' -profile "$work/big.icc" -quality 100 "$work/h/e_big_profile.jpg"

start_quelmaro "C=$work/h"
show_all_files
keys Home

expected=("a_hlg.avif:188,53,71" "b_pq250.avif:238,238,238" "c_pq400.avif:249,249,249" "d_pq600.avif:254,254,254"
          "e_big_profile.jpg:232,46,46")
for i in "${!expected[@]}"; do
  name=${expected[$i]%%:*} colour=${expected[$i]#*:}
  ((i == 0)) || keys Down
  eventually "preview_near $colour 3" || fail "$name: the centre is $(pixel 436 172), not $colour"
done

close_quelmaro
echo "e2e hdr colours: HLG on luminance, PQ rolled off at 250, 400 and 600 cd/m², a 10 MiB profile converted"
