#!/usr/bin/env bash
# Pictures far past what a whole decode may take, previewed in the real window
# from their rows as they are read: a 200 MP PNG, a 96 MP tiled TIFF and 24 MP
# 16-bit TIFF and PNG files, each four flat quadrants, written in a moment by
# a small writer (their compressed rows and tiles repeat).
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

writer="$(dirname "$0")/tools/quadrant_pictures.py"
mkdir -p "$work/c"
/usr/bin/python3 "$writer" png 20000 10000 8 "$work/c/a_panorama.png" || fail "cannot write the PNG"
/usr/bin/python3 "$writer" tiff 12000 8000 8 "$work/c/b_map.tif" || fail "cannot write the tiled TIFF"
/usr/bin/python3 "$writer" tiff 6000 4000 16 "$work/c/c_scan.tif" || fail "cannot write the 16-bit TIFF"
/usr/bin/python3 "$writer" png 6000 4000 16 "$work/c/d_export.png" || fail "cannot write the 16-bit PNG"

start_quelmaro "C=$work/c"
show_all_files
keys Home

names=(A_panorama.png B_map.tif C_scan.tif D_export.png)
for i in "${!names[@]}"; do
  ((i == 0)) || keys Down
  eventually quadrant_colours || fail "${names[$i]}: the quadrants are not in the preview (notice lines: $(notice_lines))"
  shown=$(shown_name)
  [ "${shown,,}" = "${names[$i],,}" ] || fail "${names[$i]} is not the file shown: $shown"
done

close_quelmaro
echo "e2e large pictures: a 200 MP PNG, a 96 MP tiled TIFF and 24 MP 16-bit TIFF and PNG previewed with their colours"
