#include "decoder/jpeg/decompressor.h"

#include "decoder_protocol/decode_budget.h"

#include <QImage>

#include <cstddef>

namespace qm {

namespace {

// The struct that holds pub as its first member: libjpeg hands back only pub.
template <typename Outer, typename Inner>
Outer* outerOf(Inner* pub)
{
    return reinterpret_cast<Outer*>(pub);
}

}  // namespace

JpegDecompressor::JpegDecompressor(QIODevice* device) : source_(device)
{
    static_assert(offsetof(Errors, pub) == 0 && offsetof(Source, pub) == 0);
    cinfo_.err = jpeg_std_error(&errors_.pub);
    errors_.pub.error_exit = [](j_common_ptr cinfo) { std::longjmp(outerOf<Errors>(cinfo->err)->jump, 1); };
    errors_.pub.emit_message = [](j_common_ptr cinfo, int level) {
        if (level < 0) ++cinfo->err->num_warnings;
    };
    // Creating fails only if its first small allocation does; the jump lands here then.
    if (setjmp(errors_.jump) != 0) return;
    jpeg_create_decompress(&cinfo_);
    // libjpeg here has no backing store: past this, it fails instead of allocating.
    cinfo_.mem->max_memory_to_use = long(kDecodeMemoryBudgetBytes);

    source_.pub.init_source = [](j_decompress_ptr) {};
    source_.pub.term_source = [](j_decompress_ptr) {};
    source_.pub.resync_to_restart = jpeg_resync_to_restart;
    source_.pub.fill_input_buffer = [](j_decompress_ptr cinfo) -> boolean {
        Source* src = outerOf<Source>(cinfo->src);
        qint64 n = src->filter.read(reinterpret_cast<char*>(src->buffer), sizeof src->buffer);
        if (n <= 0) {  // the file ended: an end-of-image marker lets libjpeg finish what it has
            src->buffer[0] = 0xFF;
            src->buffer[1] = JPEG_EOI;
            n = 2;
        }
        src->pub.next_input_byte = src->buffer;
        src->pub.bytes_in_buffer = size_t(n);
        return TRUE;
    };
    source_.pub.skip_input_data = [](j_decompress_ptr cinfo, long count) {
        jpeg_source_mgr* src = cinfo->src;
        while (count > long(src->bytes_in_buffer)) {
            count -= long(src->bytes_in_buffer);
            src->fill_input_buffer(cinfo);
        }
        if (count > 0) {
            src->next_input_byte += count;
            src->bytes_in_buffer -= size_t(count);
        }
    };
    cinfo_.src = &source_.pub;
}

JpegDecompressor::~JpegDecompressor()
{
    if (cinfo_.mem != nullptr) jpeg_destroy_decompress(&cinfo_);
}

bool JpegDecompressor::readRows(QImage* image)
{
    if (setjmp(errors_.jump) != 0) return false;
    while (cinfo_.output_scanline < cinfo_.output_height) {
        JSAMPROW row = image->scanLine(int(cinfo_.output_scanline));
        if (jpeg_read_scanlines(&cinfo_, &row, 1) != 1) return false;
    }
    return true;
}

}  // namespace qm
