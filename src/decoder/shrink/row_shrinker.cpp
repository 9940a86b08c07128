/*
 * Averages source pixels into a smaller picture with integer weights. The constructor works out,
 * for each axis, which output pixels a source pixel overlaps; addPixels() clips a span and passes
 * it to sumSpan(), which sums it across into rowSum_ and then adds that, weighted by row, to
 * sums_. take() has finishSums() divide the totals into samples. When the sizes are equal there
 * are no sums, and copySpan() writes straight into image_. A null image_ marks the shrinker as
 * invalid or already taken, and addPixels() then does nothing.
 */
#include "decoder/shrink/row_shrinker.h"

#include <QRgba64>

#include <algorithm>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace qm {

namespace {

// Guards Axis::build(), which divides by the source length, and the template choice in
// addPixels(), which expects 1 to 4 channels.
bool takes(const RowLayout& source, const QSize& output)
{
    return source.channels >= 1 && source.channels <= 4 && (source.bits == 8 || source.bits == 16) &&
           !source.size.isEmpty() && !output.isEmpty();
}

QImage::Format outputFormat(const RowLayout& source, bool copying)
{
    const bool alpha = source.channels % 2 == 0;
    if (source.bits == 16) {
        if (!alpha) return QImage::Format_RGBX64;
        // Only a copy keeps premultiplied samples; finishSums() divides the alpha out again, so a
        // reduced picture has straight colours.
        return copying && source.premultiplied ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBA64;
    }
    if (source.channels == 1) return QImage::Format_Grayscale8;
    if (!alpha) return QImage::Format_RGB32;
    return copying && source.premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32;
}

// One output pixel from its channels (grey, grey + alpha, RGB or RGBA).
template <typename T>
void store(uchar* line, int x, int channels, const T* v)
{
    const T grey = v[0];
    const T r = channels >= 3 ? v[0] : grey, g = channels >= 3 ? v[1] : grey, b = channels >= 3 ? v[2] : grey;
    const T a = channels % 2 == 0 ? v[channels - 1] : std::numeric_limits<T>::max();
    // The sample type picks the layout: 16-bit pixels are written as four samples even for grey,
    // which must match outputFormat().
    if constexpr (sizeof(T) == 2) {
        reinterpret_cast<QRgba64*>(line)[x] = QRgba64::fromRgba64(r, g, b, a);
    } else if (channels == 1) {
        line[x] = grey;
    } else {
        reinterpret_cast<QRgb*>(line)[x] = qRgba(r, g, b, a);
    }
}

}  // namespace

// Lists the overlaps of each source pixel in order. For 3 pixels to 2, pixel 0 gives weight 2 to
// output 0, pixel 1 gives 1 to each, pixel 2 gives 2 to output 1: four pieces, with first = 0, 1,
// 3, 4. The weights into an output pixel add up to the source length, here 3.
RowShrinker::Axis RowShrinker::Axis::build(int source, int output)
{
    Axis axis;
    axis.first.reserve(size_t(source) + 1);
    axis.pieces.reserve(size_t(source) + size_t(output));
    // Pixel i covers [i * output, (i + 1) * output) and output pixel o covers
    // [o * source, (o + 1) * source): both axes in the same integer units.
    for (qint64 i = 0; i < source; ++i) {
        axis.first.push_back(int(axis.pieces.size()));
        const qint64 lo = i * output, hi = lo + output;
        for (qint64 o = lo / source; o * source < hi; ++o)
            axis.pieces.push_back({int(o), uint32_t(std::min(hi, (o + 1) * source) - std::max(lo, o * source))});
    }
    // Closes the last pixel's range, so that first[i + 1] exists for every pixel.
    axis.first.push_back(int(axis.pieces.size()));
    return axis;
}

qint64 RowShrinker::memoryNeed(const RowLayout& source, const QSize& output)
{
    if (!takes(source, output)) return -1;
    const qint64 pixels = qint64(output.width()) * output.height();
    const qint64 image = pixels * (source.bits == 16 ? 8 : source.channels == 1 ? 1 : 4);
    if (output == source.size) return image;
    const qint64 axes = (qint64(source.size.width()) + source.size.height() + 2) * 4 +
                        (qint64(source.size.width()) + source.size.height() + output.width() + output.height()) * 8;
    // For 8-bit RGBA from 20000 x 10000 to 200 x 100: image 80,000, sums 640,000, row sums 6,400
    // and axes 362,408 bytes, 1,088,808 together.
    return image + pixels * source.channels * 8 + qint64(output.width()) * source.channels * 8 + axes;
}

RowShrinker::RowShrinker(const RowLayout& source, const QSize& output) : layout_(source)
{
    if (!takes(source, output)) return;
    copying_ = output == source.size;
    try {
        if (!copying_) {
            columns_ = Axis::build(source.size.width(), output.width());
            rows_ = Axis::build(source.size.height(), output.height());
            sums_.assign(size_t(output.width()) * size_t(output.height()) * size_t(source.channels), 0.0);
            rowSum_.assign(size_t(output.width()) * size_t(source.channels), 0);
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    // Made last, since a non-null image is what isValid() goes by. Only a copy needs clearing, as
    // finishSums() writes every pixel.
    image_ = QImage(output, outputFormat(source, copying_));
    if (copying_) image_.fill(0);
}

template <typename T>
void RowShrinker::copySpan(int y, int x, int count, int step, const T* first)
{
    uchar* line = image_.scanLine(y);
    const int channels = layout_.channels;
    for (int k = 0; k < count; ++k) store(line, x + k * step, channels, first + qsizetype(k) * step * channels);
}

// Expects a span clipped to the row, with at least one pixel, and rowSum_ all zero; leaves rowSum_
// zero again. Within one row the weights into an output pixel add up to at most the source width,
// so even 16-bit colour times alpha stays below 2^32 * 2^31 = 2^63 and the integer sums cannot
// overflow.
template <typename T, int C, bool Alpha, bool Premultiplied>
void RowShrinker::sumSpan(int y, int x, int count, int step, const T* first)
{
    uint64_t* sums = rowSum_.data();
    const Axis::Piece* pieces = columns_.pieces.data();
    const int* starts = columns_.first.data();
    // The output pixel being summed stays in registers until the pixels move on
    // to the next one (they come in order): adding to memory for each source
    // pixel would wait on the previous add.
    const int lo = pieces[starts[x]].to, hi = pieces[starts[x + (count - 1) * step + 1] - 1].to;
    int current = lo;
    uint64_t run[C] = {};
    for (int k = 0; k < count; ++k) {
        const T* v = first + qsizetype(k) * step * C;
        const int i = x + k * step;
        // Premultiplied colours already carry their alpha; multiplying again would count it twice.
        const uint64_t a = Alpha && !Premultiplied ? v[C - 1] : 1;
        for (int p = starts[i]; p < starts[i + 1]; ++p) {
            if (pieces[p].to != current) {
                uint64_t* to = sums + qsizetype(current) * C;
                for (int c = 0; c < C; ++c) to[c] += std::exchange(run[c], 0);
                current = pieces[p].to;
            }
            const uint64_t w = pieces[p].weight;
            for (int c = 0; c < C; ++c) run[c] += uint64_t(v[c]) * (Alpha && c < C - 1 ? a * w : w);
        }
    }
    // The loop stores a run only on moving to the next output pixel, so the last one is still held
    // here.
    for (int c = 0; c < C; ++c) sums[qsizetype(current) * C + c] += run[c];
    const int width = image_.width();
    // A source row that straddles two output rows adds to both, by its share of each.
    for (int p = rows_.first[y]; p < rows_.first[y + 1]; ++p) {
        double* to = sums_.data() + qsizetype(rows_.pieces[p].to) * width * C;
        const double w = rows_.pieces[p].weight;
        for (qsizetype s = qsizetype(lo) * C; s < qsizetype(hi + 1) * C; ++s) to[s] += double(sums[s]) * w;
    }
    std::fill(sums + qsizetype(lo) * C, sums + qsizetype(hi + 1) * C, 0);
}

void RowShrinker::addPixels(int y, int x, int count, int step, const void* first)
{
    if (!isValid() || y < 0 || y >= layout_.size.height() || step < 1) return;
    const int width = layout_.size.width(), channels = layout_.channels, bytes = layout_.bits / 8;
    // Only the pixels inside the row.
    const uchar* from = static_cast<const uchar*>(first);
    if (x < 0) {
        // Rounds up to the first pixel inside: x = -5 with step 4 skips 2 and starts at 3. In a
        // row of 10 the limit below then leaves (10 - 1 - 3) / 4 + 1 = 2 pixels, at 3 and 7.
        const int skipped = std::min(count, (-x + step - 1) / step);
        from += qsizetype(skipped) * step * channels * bytes;
        count -= skipped;
        x += skipped * step;
    }
    if (x >= width) return;
    count = std::min(count, (width - 1 - x) / step + 1);
    if (count <= 0) return;
    if (copying_) {
        if (bytes == 2) copySpan(y, x, count, step, reinterpret_cast<const uint16_t*>(from));
        else copySpan(y, x, count, step, from);
        return;
    }
    const bool premultiplied = layout_.premultiplied;
    // Channels and alpha handling become template arguments, so sumSpan()'s inner loop does not
    // test the layout for each pixel.
    const auto sum = [&](const auto* samples) {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(samples)>>;
        switch (channels) {
        case 1: return sumSpan<T, 1, false, false>(y, x, count, step, samples);
        case 2: return premultiplied ? sumSpan<T, 2, true, true>(y, x, count, step, samples)
                                     : sumSpan<T, 2, true, false>(y, x, count, step, samples);
        case 3: return sumSpan<T, 3, false, false>(y, x, count, step, samples);
        default: return premultiplied ? sumSpan<T, 4, true, true>(y, x, count, step, samples)
                                      : sumSpan<T, 4, true, false>(y, x, count, step, samples);
        }
    };
    if (bytes == 2) sum(reinterpret_cast<const uint16_t*>(from));
    else sum(from);
}

void RowShrinker::finishSums()
{
    const int channels = layout_.channels;
    const bool alpha = channels % 2 == 0;
    const double top = layout_.bits == 16 ? 65535.0 : 255.0;
    // Each output pixel's weights add up to the source's width x height.
    const double whole = double(layout_.size.width()) * double(layout_.size.height());
    // Adding a half makes the later truncation round to nearest. The clamp is needed because
    // premultiplied colour above its alpha would exceed the sample range.
    const auto rounded = [top](double v) { return std::clamp(v + 0.5, 0.0, top); };
    for (int y = 0; y < image_.height(); ++y) {
        uchar* line = image_.scanLine(y);
        const double* s = sums_.data() + qsizetype(y) * image_.width() * channels;
        for (int x = 0; x < image_.width(); ++x, s += channels) {
            uint16_t v[4] = {};
            if (alpha) {
                // Dividing by summed alpha restores straight colour. Two 8-bit pixels merged into
                // one, red 200 at alpha 255 and red 0 at alpha 0, sum to 51000 and 255: red 51000
                // / 255 = 200, alpha 255 / 2 rounded to 128. No alpha at all gives transparent
                // black rather than a division by zero.
                const double a = s[channels - 1];
                // Colours were summed times alpha (their own, or ours on a 0..top scale).
                const double scale = a <= 0 ? 0 : layout_.premultiplied ? top / a : 1 / a;
                for (int c = 0; c < channels - 1; ++c) v[c] = uint16_t(rounded(s[c] * scale));
                v[channels - 1] = uint16_t(rounded(a / whole));
            } else {
                for (int c = 0; c < channels; ++c) v[c] = uint16_t(rounded(s[c] / whole));
            }
            if (layout_.bits == 16) {
                store(line, x, channels, v);
            } else {
                // Narrowed so that store() takes its 8-bit branch.
                uint8_t bytes[4] = {};
                std::copy(v, v + channels, bytes);
                store(line, x, channels, bytes);
            }
        }
    }
}

// Frees the sums and leaves image_ null, so a second call returns a null image.
QImage RowShrinker::take()
{
    if (isValid() && !copying_) finishSums();
    sums_ = {};
    rowSum_ = {};
    columns_ = {};
    rows_ = {};
    return std::exchange(image_, QImage());
}

}  // namespace qm
