/*
 * Writes synthetic RGB pictures as JPEG and decodes them again with libjpeg, one scanline at a
 * time, so memory for pixels stays at one row in this code. Decoding and choosing a scale both
 * start from a shared header reader that owns the file and the decompressor. The scale chosen from
 * the header is the M that the decode takes in M/8. A file that cannot be opened gives false, 0 or
 * 8, while libjpeg's standard handler exits the process on a fatal error.
 */
#include "jpeg_files.h"

#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace qm::bench {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

uint8_t clamp(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

bool writeJpeg(const QByteArray& path, int width, int height, bool progressive)
{
    File file(std::fopen(path.constData(), "wb"));
    if (!file) return false;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.get());
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space set already, and resets the parameters, so quality and progression come
    // after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    uint32_t grain = 1;
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            // Unsigned wrap-around from a fixed start: the same size gives the same pixels on
            // every run.
            grain = grain * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so the noise runs from -8 to 7.
            const int noise = int(grain >> 28) - 8;
            row[size_t(x) * 3] = clamp((x * 255 / width) + noise);
            row[size_t(x) * 3 + 1] = clamp(((x / 97 + y / 61) % 2 ? 180 : 70) + noise);
            row[size_t(x) * 3 + 2] = clamp((y * 255 / height) - noise);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

namespace {
// A file opened for decoding with its header read; destroyed with the object.
struct HeaderRead {
    explicit HeaderRead(const QByteArray& path) : file(std::fopen(path.constData(), "rb"))
    {
        if (!file) return;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, file.get());
        jpeg_read_header(&cinfo, TRUE);
    }
    // The body runs before the members are destroyed, so the decompressor goes while its file is
    // still open.
    ~HeaderRead()
    {
        if (file) jpeg_destroy_decompress(&cinfo);
    }
    HeaderRead(const HeaderRead&) = delete;
    HeaderRead& operator=(const HeaderRead&) = delete;

    File file;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
};
}  // namespace

int decodeJpeg(const QByteArray& path, int scaleNum)
{
    HeaderRead jpeg(path);
    if (!jpeg.file) return 0;
    jpeg_decompress_struct& cinfo = jpeg.cinfo;
    cinfo.scale_num = unsigned(scaleNum);
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    // output_width is known only after the start call, which applies the scale.
    std::vector<uint8_t> row(size_t(cinfo.output_width) * cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    const int rowsRead = int(cinfo.output_scanline);
    jpeg_finish_decompress(&cinfo);
    return rowsRead;
}

int smallestScaleReaching(const QByteArray& path, int width, int height)
{
    HeaderRead jpeg(path);
    if (!jpeg.file) return 8;
    const jpeg_decompress_struct& cinfo = jpeg.cinfo;
    int m = 1;
    // Rounds up as libjpeg does: 1000 pixels against a width of 393 give 125, 250, 375, then 500
    // at M = 4. Stops at 8 even if the picture is smaller than the box.
    while (m < 8 && ((cinfo.image_width * m + 7) / 8 < unsigned(width) || (cinfo.image_height * m + 7) / 8 < unsigned(height)))
        ++m;
    return m;
}

}  // namespace qm::bench
