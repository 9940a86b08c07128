#!/usr/bin/env bash
# codec_libraries.sh NINJA BUILD_DIR: the window's program is linked with no codec
# library and needs none; the decoder process is linked with each and needs each,
# so the names looked for are the real ones. The link line is what the CMake
# targets give (the linker's --as-needed would hide a codec the window does not call).
set -euo pipefail
ninja=$1 build=$2
codecs='lib(jpeg|heif|jxl|raw|raw_r|de265|dav1d|lcms2|webp|webpdemux|gif|qm_codecs)\.(so|a)'
linked() { "$ninja" -C "$build" -t commands "$1" | tail -n 1 | tr ' ' '\n' | grep -oE "$codecs" | sort -u; }
needed() { readelf -d "$build/$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -oE "$codecs" | sort -u; }
status=0
for found in "$(linked quelmaro)" "$(needed quelmaro)"; do
  if [ -n "$found" ]; then
    echo "the window is linked with or needs: ${found//$'\n'/ }"
    status=1
  fi
done
for codec in libjpeg libheif libjxl libraw_r libwebp libwebpdemux libgif; do
  for found in "$(linked quelmaro-decoder)" "$(needed quelmaro-decoder)"; do
    if ! grep -q "^$codec\." <<<"$found"; then
      echo "the decoder process is not linked with or does not need $codec; the names looked for are stale"
      status=1
    fi
  done
done
exit $status
