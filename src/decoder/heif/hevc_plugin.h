// Our HEVC decoder for libheif: libde265 with worker threads, so a single coded
// picture (wavefronts, tiles, slices) decodes on every processor. libheif's own
// libde265 plugin starts one worker. Preferred over it once registered.
#pragma once

namespace qm {

void registerHevcPlugin();  // after heif_init; once for the process

}  // namespace qm
