// A libjpeg decompressor reading a QIODevice (through JpegScanFilter), never a
// path, with its memory capped at the decode budget. libjpeg reports a fatal
// error by a long jump to jump(): a caller does
//     if (setjmp(d.jump()) != 0) return false;
// in a function whose locals need no destructor, then calls libjpeg.
// Warnings are counted, not printed.
#pragma once

#include "decoder/jpeg/scan_filter.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

class QImage;

namespace qm {

class JpegDecompressor {
public:
    explicit JpegDecompressor(QIODevice* device);
    ~JpegDecompressor();
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    jpeg_decompress_struct& info() { return cinfo_; }
    std::jmp_buf& jump() { return errors_.jump; }
    JpegScanFilter& filter() { return source_.filter; }
    long warnings() const { return errors_.pub.num_warnings; }

    // The output rows, once decompression has started, into an image of the
    // output's size whose pixels are the output's; false on a fatal error.
    bool readRows(QImage* image);

private:
    struct Errors {
        jpeg_error_mgr pub;
        std::jmp_buf jump;
    };
    struct Source {
        explicit Source(QIODevice* device) : filter(device) {}
        jpeg_source_mgr pub{};
        JpegScanFilter filter;
        JOCTET buffer[16 * 1024]{};
    };

    Errors errors_{};
    Source source_;
    jpeg_decompress_struct cinfo_{};
};

}  // namespace qm
