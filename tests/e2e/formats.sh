#!/usr/bin/env bash
# The codec formats under "Todos los Archivos": a HEIC, an AVIF, a JPEG XL, a
# TGA and a camera RAW (DNG) file, each written by its own tools, fill the
# preview with their colours, and the properties text names each type from the
# MIME database.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/c"
src="$work/quadrants"
convert -size 160x120 xc:red -size 160x120 xc:lime +append \
  \( -size 160x120 xc:blue -size 160x120 xc:yellow +append \) -append +repage "PNG24:$src.png"  # heif-enc misreads palette PNGs
convert "$src.png" "$src.ppm"
convert "$src.png" -quality 95 "$src.jpg"
heif-enc -q 90 -o "$work/c/a_phone.heic" "$src.png" >/dev/null
avifenc "$src.png" "$work/c/b_phone.avif" >/dev/null
cjxl "$src.png" "$work/c/c_web.jxl" >/dev/null 2>&1
ppmtotga -rgb -norle < "$src.ppm" > "$work/c/d_game.tga" 2>/dev/null
# A DNG as small as LibRaw takes: the first directory is the JPEG preview, its
# sub-directory a 32 x 32 Bayer mosaic.
python3 - "$src.jpg" "$work/c/e_camera.dng" <<'PY'
import struct, sys
jpeg = open(sys.argv[1], 'rb').read()
def ifd(entries, at):
    out = struct.pack('<H', len(entries))
    for tag, kind, count, value in entries:
        out += struct.pack('<HHI', tag, kind, count)
        out += struct.pack('<HH', value, 0) if kind == 3 and count == 1 else struct.pack('<I', value)
    return out + struct.pack('<I', 0)
size = lambda n: 2 + 12 * n + 4
first_at, mosaic_at = 8, 8 + size(12)
preview_at = mosaic_at + size(12)
pixels_at = preview_at + len(jpeg)
first = [(254, 4, 1, 1), (256, 4, 1, 320), (257, 4, 1, 240), (258, 3, 1, 8), (259, 3, 1, 7), (262, 3, 1, 6),
         (273, 4, 1, preview_at), (277, 3, 1, 3), (278, 4, 1, 240), (279, 4, 1, len(jpeg)), (330, 4, 1, mosaic_at),
         (50706, 1, 4, 0x0401)]
mosaic = [(254, 4, 1, 0), (256, 4, 1, 32), (257, 4, 1, 32), (258, 3, 1, 16), (259, 3, 1, 1), (262, 3, 1, 32803),
          (273, 4, 1, pixels_at), (277, 3, 1, 1), (278, 4, 1, 32), (279, 4, 1, 2048), (33421, 3, 2, 0x20002),
          (33422, 1, 4, 0x02010100)]
body = b'II*\0' + struct.pack('<I', first_at) + ifd(first, first_at) + ifd(mosaic, mosaic_at) + jpeg
open(sys.argv[2], 'wb').write(body + bytes(2048))
PY

start_quelmaro "C=$work/c"
# All files: the sixth entry of the filter list.
show_all_files
keys Home

expected=("A_phone.heic:HEIF image" "B_phone.avif:AVIF image" "C_web.jxl:JPEG XL image" "D_game.tga:TGA image"
          "E_camera.dng:Adobe DNG negative")
for i in "${!expected[@]}"; do
  name=${expected[$i]%%:*} type=${expected[$i]#*:}
  ((i == 0)) || keys Down
  eventually quadrant_colours || fail "$name: the picture's colours are not in the preview"
  text=$(properties | tr -d '\r')
  printf '%s\n' "$text" | grep -qi "^ Nombre del archivo: *$name$" || fail "$name is not the file shown: $text"
  printf '%s\n' "$text" | grep -q "^ Típo de archivo: *$type$" || fail "$name: type is not '$type': $text"
done

close_quelmaro
echo "e2e formats: HEIC, AVIF, JPEG XL, TGA and DNG previewed with their colours and MIME type names"
