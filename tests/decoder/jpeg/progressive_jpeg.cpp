/*
 * Writes JPEG files in memory through libjpeg, decodes them with it for comparison, and finds
 * scans in the finished bytes. Both encoders go through compressed, handing it one callback that
 * adjusts the settings and another that supplies each row. A script from defaultScript can be
 * passed to encodeJpeg as it is or changed first, and scanOffset then locates its scans in the
 * result. Each call sets up and destroys its own libjpeg object, so nothing is shared between
 * calls.
 */
#include "progressive_jpeg.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <jpeglib.h>

namespace qm::test {

namespace {

// A plain cast would wrap: -16 would become 240 instead of 0.
uint8_t clamp(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// libjpeg's encoder to memory, set to its defaults for the colour space, then configured.
QByteArray compressed(const QSize& size, J_COLOR_SPACE space, const std::function<void(jpeg_compress_struct&)>& configure,
                      const std::function<const uchar*(int y)>& rowAt)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The standard handler ends the process on a fatal libjpeg error, which is why the calls below
    // check no results.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // Starting from null makes libjpeg allocate the buffer and enlarge it as needed. The pointer
    // and size are final only after jpeg_finish_compress.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(size.width());
    cinfo.image_height = JDIMENSION(size.height());
    cinfo.input_components = space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    // The order matters: the defaults depend on the input colour space and would overwrite earlier
    // settings, and jpeg_start_compress fixes the settings for the whole file.
    configure(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        auto* row = const_cast<JSAMPLE*>(rowAt(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(outSize));
    jpeg_destroy_compress(&cinfo);
    // Destroying the compressor does not release the memory destination's buffer, so it is freed
    // here, after its bytes have been copied.
    std::free(out);
    return bytes;
}

}  // namespace

QImage photoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A fixed seed gives the same picture on every run.
    uint32_t grain = 7;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            grain = grain * 1664525u + 1013904223u;
            // The top five bits give 0 to 31, so the noise runs from -16 to 15.
            const int noise = int(grain >> 27) - 16;
            // A checkerboard of cells 13 wide and 9 high: (0, 0) is bright, (13, 0) dark, (13, 9)
            // bright again.
            const bool edge = (x / 13 + y / 9) % 2 == 0;
            row[x] = qRgb(clamp(x * 255 / width + noise), clamp((edge ? 200 : 60) - noise), clamp(y * 255 / height + noise / 2));
        }
    }
    return image;
}

QByteArray encodeJpeg(const QImage& image, Sampling sampling, const std::vector<Scan>& script, int restartInterval)
{
    const bool grey = sampling == Sampling::Grey;
    const QImage source = image.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    // Declared outside the callback because libjpeg keeps a pointer to this array until
    // compression ends.
    std::vector<jpeg_scan_info> scans;
    for (const Scan& s : script) {
        jpeg_scan_info info{};
        info.comps_in_scan = int(s.components.size());
        for (size_t i = 0; i < s.components.size(); ++i) info.component_index[i] = s.components[i];
        info.Ss = s.ss;
        info.Se = s.se;
        info.Ah = s.ah;
        info.Al = s.al;
        scans.push_back(info);
    }
    const auto configure = [&](jpeg_compress_struct& cinfo) {
        jpeg_set_quality(&cinfo, 90, TRUE);
        // The defaults give luma 2x2 against chroma 1x1, which is 4:2:0. Lowering only the
        // horizontal factor leaves 1x2 (4:4:0), only the vertical 2x1 (4:2:2), and both 1x1
        // (4:4:4).
        if (sampling == Sampling::Yuv444 || sampling == Sampling::Yuv440) cinfo.comp_info[0].h_samp_factor = 1;
        if (sampling == Sampling::Yuv444 || sampling == Sampling::Yuv422) cinfo.comp_info[0].v_samp_factor = 1;
        if (sampling == Sampling::Rgb) jpeg_set_colorspace(&cinfo, JCS_RGB);
        cinfo.restart_interval = static_cast<unsigned int>(restartInterval);
        if (!scans.empty()) {
            cinfo.scan_info = scans.data();
            cinfo.num_scans = int(scans.size());
        }
    };
    return compressed(source.size(), grey ? JCS_GRAYSCALE : JCS_RGB, configure,
                      [&](int y) { return source.constScanLine(y); });
}

QByteArray encodeInkJpeg(const QImage& ink, InkFile kind)
{
    const auto configure = [kind](jpeg_compress_struct& cinfo) {
        jpeg_set_quality(&cinfo, 95, TRUE);
        jpeg_set_colorspace(&cinfo, kind == InkFile::AdobeYcck ? JCS_YCCK : JCS_CMYK);
        // Must follow jpeg_set_colorspace, which turns the Adobe marker on for both CMYK and YCCK.
        cinfo.write_Adobe_marker = kind == InkFile::Plain ? FALSE : TRUE;
    };
    // One row buffer is refilled for each request; the pointer handed out holds good only until
    // the next row is asked for.
    std::vector<uchar> row(size_t(ink.width()) * 4);
    return compressed(ink.size(), JCS_CMYK, configure, [&](int y) {
        const uchar* from = ink.constScanLine(y);
        for (size_t i = 0; i < row.size(); ++i) row[i] = kind == InkFile::Plain ? from[i] : uchar(255 - from[i]);
        return row.data();
    });
}

std::vector<Scan> defaultScript(Sampling sampling)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    cinfo.input_components = sampling == Sampling::Grey ? 1 : 3;
    cinfo.in_color_space = sampling == Sampling::Grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Needs only the component count and colour space from the defaults, so no size or destination
    // is set.
    jpeg_simple_progression(&cinfo);
    std::vector<Scan> script;
    for (int i = 0; i < cinfo.num_scans; ++i) {
        const jpeg_scan_info& s = cinfo.scan_info[i];
        // Copied out because the scan array belongs to cinfo and goes away with it.
        script.push_back({std::vector<int>(s.component_index, s.component_index + s.comps_in_scan), s.Ss, s.Se, s.Ah, s.Al});
    }
    jpeg_destroy_compress(&cinfo);
    return script;
}

QImage libjpegEighth(const QByteArray& jpeg)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    const bool grey = cinfo.num_components == 1;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRA;
    // The scale has to be set between reading the header and starting the decode, which computes
    // the output size from it. Sizes round up: a width of 97 gives 13.
    cinfo.scale_num = 1;
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    QImage image(int(cinfo.output_width), int(cinfo.output_height), grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

qsizetype scanOffset(const QByteArray& jpeg, int index)
{
    int seen = 0;
    // Starts after the two bytes of the start-of-image marker.
    qsizetype at = 2;
    while (at + 4 <= jpeg.size()) {
        if (uchar(jpeg[at]) != 0xFF) {
            ++at;  // entropy-coded data
            continue;
        }
        const uchar marker = uchar(jpeg[at + 1]);
        // A stuffed zero and the restart markers have no length, so both bytes are skipped. After
        // a fill byte only one is, since the second FF may itself begin the marker.
        if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0xFF) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        // The counter moves only on a scan marker, so index 0 returns the first one.
        if (marker == 0xDA && seen++ == index) return at;
        // The length includes its own two bytes but not the marker: a segment at 2 with length 6
        // leads to 10. After a scan header this lands in the entropy-coded data, which is then
        // searched byte by byte.
        at += 2 + ((uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]));
    }
    return -1;
}

}  // namespace qm::test
