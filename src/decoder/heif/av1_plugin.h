// Our AV1 decoder for libheif: dav1d on every processor for one still picture,
// without frame threading. libheif's own dav1d plugin leaves dav1d its defaults,
// which on two or more processors pipeline frames: for a single picture that
// only adds a whole-frame coefficient buffer (2 bytes a sample: 300 MB for a
// 50 MP 4:4:4 photo) and a second pass over it. Preferred once registered.
#pragma once

namespace qm {

void registerAv1Plugin();  // after heif_init; once for the process

}  // namespace qm
