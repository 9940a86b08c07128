/*
 * Averages decoded planes straight down to the preview's size and converts the means to RGB
 * pixels. planesToPicture checks the layout, picks a Matrix and a pixel format, then hands bands
 * of output rows to inParallel. Within a band, a PlaneRow per plane turns the samples under one
 * output row into fractions of full scale, which go through Matrix::rgb for colour images and then
 * pixelOf. Each plane has its own Spans, so subsampled chroma needs no separate upscaling. Bands
 * share the planes, read only, and write separate rows of one picture.
 */
#include "decoder/heif/planes_to_picture.h"

#include "decoder/process/worker_count.h"

#include <QSemaphore>
#include <QThreadPool>

#include <libheif/heif.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qm {

namespace {

// Borrows its samples from the heif_image, which must outlive it; stride is in bytes whatever the
// sample size.
struct Plane {
    const uint8_t* data = nullptr;
    int stride = 0, width = 0, height = 0, bits = 8;
};

std::optional<Plane> planeOf(const heif_image* image, heif_channel channel)
{
    Plane plane;
    plane.data = heif_image_get_plane_readonly(image, channel, &plane.stride);
    plane.width = heif_image_get_width(image, channel);
    plane.height = heif_image_get_height(image, channel);
    plane.bits = heif_image_get_bits_per_pixel_range(image, channel);
    // Spans needs at least one sample each way, and PlaneRow reads samples of at most 16 bits, so
    // other planes are turned down here.
    if (plane.data == nullptr || plane.width <= 0 || plane.height <= 0 || plane.bits < 1 || plane.bits > 16) return std::nullopt;
    return plane;
}

// Output pixel i covers samples [begin[i], end[i]) of a plane, at least one.
struct Spans {
    std::vector<int> begin, end;
    Spans(int samples, int pixels) : begin(size_t(pixels)), end(size_t(pixels))
    {
        for (int i = 0; i < pixels; ++i) {
            // Shrinking 5 samples to 2 pixels gives [0, 2) and [2, 5), without gap or overlap.
            // Stretching 2 samples to 4 pixels gives [0, 1) twice, then [1, 2) twice: the + 1
            // keeps a span from being empty.
            begin[size_t(i)] = std::min(samples - 1, int(qint64(i) * samples / pixels));
            end[size_t(i)] = std::max(begin[size_t(i)] + 1, int(qint64(i + 1) * samples / pixels));
        }
    }
};

// One plane's means for one output row, as fractions of the plane's full scale.
class PlaneRow {
public:
    // A 10-bit plane gets a scale_ of 1/1023, so an alpha plane of another depth than the colours
    // still comes out between 0 and 1.
    PlaneRow(const Plane& plane, const QSize& size)
        : plane_(plane), columns_(plane.width, size.width()), rows_(plane.height, size.height()),
          sums_(size_t(plane.width)), values_(size_t(size.width())), scale_(1.0f / float((1 << plane.bits) - 1))
    {
    }

    // Adds up the covered lines column by column, then the columns under each pixel, and divides
    // by the box's sample count. The result refers to values_, which the next call overwrites.
    const std::vector<float>& at(int row)
    {
        std::fill(sums_.begin(), sums_.end(), 0u);
        const int top = rows_.begin[size_t(row)], bottom = rows_.end[size_t(row)];
        for (int y = top; y < bottom; ++y) {
            const uint8_t* line = plane_.data + ptrdiff_t(y) * plane_.stride;
            if (plane_.bits > 8) {
                const auto* wide = reinterpret_cast<const uint16_t*>(line);
                for (int x = 0; x < plane_.width; ++x) sums_[size_t(x)] += wide[x];
            } else {
                for (int x = 0; x < plane_.width; ++x) sums_[size_t(x)] += line[x];
            }
        }
        for (size_t i = 0; i < values_.size(); ++i) {
            uint64_t sum = 0;
            for (int x = columns_.begin[i]; x < columns_.end[i]; ++x) sum += sums_[size_t(x)];
            const int count = (columns_.end[i] - columns_.begin[i]) * (bottom - top);
            values_[i] = float(sum) / float(count) * scale_;
        }
        return values_;
    }

private:
    Plane plane_;
    Spans columns_, rows_;
    std::vector<uint32_t> sums_;  // 16-bit samples, at most 65536 rows a box: no overflow
    std::vector<float> values_;
    float scale_;
};

// Y'CbCr to R'G'B' as the file declares it; BT.601 full range when it declares nothing.
struct Matrix {
    float kr = 0.299f, kb = 0.114f;
    bool identity = false, fullRange = true;
    int bits = 8;

    static Matrix identityOf(int bits)
    {
        Matrix m;
        m.bits = bits;
        m.identity = true;
        return m;
    }

    static Matrix of(const heif_image* image, const heif_color_profile_nclx* declared, int bits)
    {
        if (declared) return of(*declared, bits);
        // libheif 1.15 hands codes it does not know back as an error, with the profile.
        heif_color_profile_nclx* nclx = nullptr;
        const bool known = heif_image_get_nclx_color_profile(image, &nclx).code == heif_error_Ok && nclx != nullptr;
        Matrix m;
        m.bits = bits;
        if (known) m = of(*nclx, bits);
        heif_nclx_color_profile_free(nclx);
        return m;
    }

    static Matrix of(const heif_color_profile_nclx& nclx, int bits)
    {
        Matrix m;
        m.bits = bits;
        m.fullRange = nclx.full_range_flag != 0;
        switch (nclx.matrix_coefficients) {
        case heif_matrix_coefficients_RGB_GBR: m.identity = true; break;
        case heif_matrix_coefficients_ITU_R_BT_709_5: m.kr = 0.2126f, m.kb = 0.0722f; break;
        case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance:
        case heif_matrix_coefficients_ITU_R_BT_2020_2_constant_luminance: m.kr = 0.2627f, m.kb = 0.0593f; break;
        // Other codes keep the BT.601 weights, yet still take the range flag from the profile.
        default: break;
        }
        return m;
    }

    // Full-scale fractions in, R'G'B' as full-scale fractions out.
    std::array<float, 3> rgb(float y, float cb, float cr) const
    {
        // bits must be at least 8, which planesToPicture checks, or the shift would be negative.
        // unit scales the 8-bit limits to the depth: at 10 bits it is 4, so white is 940 and (940
        // - 64) / 876 = 1.
        const float max = float((1 << bits) - 1), unit = float(1 << (bits - 8));
        // Neutral chroma is the middle code, 128 of 255 at 8 bits, and becomes 0 here.
        float luma = y, blue = cb - float(1 << (bits - 1)) / max, red = cr - float(1 << (bits - 1)) / max;
        if (!fullRange) {
            luma = (y * max - 16 * unit) / (219 * unit);
            blue = blue * max / (224 * unit);
            red = red * max / (224 * unit);
        }
        if (identity) return {cr, y, cb};
        // Green is what luma leaves after the red and blue shares, divided by its own weight.
        // Results can leave 0 to 1: luma 0.5 with red 0.5 gives r = 1.201 under BT.601, for
        // pixelOf to clamp.
        const float r = luma + 2 * (1 - kr) * red, b = luma + 2 * (1 - kb) * blue;
        return {r, (luma - kr * r - kb * b) / (1 - kr - kb), b};
    }
};

// Pixels out: 8 bits a sample, or 16 for a deep picture, whose colours are
// then converted at 16 bits and rounded to the display once.
template <typename Pixel>
Pixel pixelOf(const std::array<float, 3>& rgb, float alpha);

template <>
QRgb pixelOf<QRgb>(const std::array<float, 3>& rgb, float alpha)
{
    // Without the clamp a level of 306 would lose its high bits in qRgba and come out as 50.
    const auto level = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return qRgba(level(rgb[0]), level(rgb[1]), level(rgb[2]), level(alpha));
}

template <>
QRgba64 pixelOf<QRgba64>(const std::array<float, 3>& rgb, float alpha)
{
    const auto level = [](float v) { return quint16(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); };
    return QRgba64::fromRgba64(level(rgb[0]), level(rgb[1]), level(rgb[2]), level(alpha));
}

// Rows split in bands, taken by this thread and by the idle threads of the
// pool the process keeps (made once): a busy pool leaves all to this thread.
template <typename Body>
void inParallel(int rows, const Body& body)
{
    // Keeps bands to 16 rows or more where there are that many: 40 rows make at most 2 bands, 0 to
    // 20 and 20 to 40.
    const int bands = std::min(workerCount(), std::max(1, rows / 16));
    std::atomic<int> next{0};
    const auto work = [&] {
        // fetch_add gives each band to one thread, and a band ends where the next begins, so each
        // row is filled once.
        for (int band; (band = next.fetch_add(1)) < bands;) body(rows * band / bands, rows * (band + 1) / bands);
    };
    QSemaphore done;
    int helpers = 0;
    for (int helper = 1; helper < bands; ++helper) {
        if (!QThreadPool::globalInstance()->tryStart([&] {
                work();
                done.release();
            }))
            break;
        ++helpers;
    }
    work();
    // The helpers use next, body and done through references into this call, so it must not return
    // before each one started has released.
    done.acquire(helpers);
}

}  // namespace

std::optional<QImage> planesToPicture(heif_image* image, const QSize& size, const heif_color_profile_nclx* declared)
{
    const heif_colorspace space = heif_image_get_colorspace(image);
    const bool mono = space == heif_colorspace_monochrome;
    // Planar RGB is what libheif makes of Y'CbCr coded with the identity matrix.
    const bool rgb = space == heif_colorspace_RGB && heif_image_get_chroma_format(image) == heif_chroma_444;
    if ((!mono && !rgb && space != heif_colorspace_YCbCr) || size.isEmpty()) return std::nullopt;
    // For RGB the planes go in as G, B, R, the order in which the identity case of Matrix::rgb
    // reads them.
    const std::optional<Plane> y = planeOf(image, rgb ? heif_channel_G : heif_channel_Y);
    const std::optional<Plane> cb = mono ? y : planeOf(image, rgb ? heif_channel_B : heif_channel_Cb);
    const std::optional<Plane> cr = mono ? y : planeOf(image, rgb ? heif_channel_R : heif_channel_Cr);
    if (!y || !cb || !cr || y->bits < 8 || cb->bits != y->bits || cr->bits != y->bits) return std::nullopt;
    std::optional<Plane> alpha;
    // An alpha channel that cannot be read fails the whole picture rather than passing as opaque.
    if (heif_image_has_channel(image, heif_channel_Alpha) && !(alpha = planeOf(image, heif_channel_Alpha)))
        return std::nullopt;
    const Matrix matrix = rgb ? Matrix::identityOf(y->bits) : Matrix::of(image, declared, y->bits);
    const bool premultiplied = alpha && heif_image_is_premultiplied_alpha(image);
    const bool deep = y->bits > 8;
    const QImage::Format format = deep ? (!alpha ? QImage::Format_RGBX64
                                                 : premultiplied ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBA64)
                                       : (!alpha ? QImage::Format_RGB32
                                                 : premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    QImage picture(size, format);
    if (picture.isNull()) return std::nullopt;
    uchar* const bits = picture.bits();  // detached here, once, not by each thread
    const qsizetype bytesPerLine = picture.bytesPerLine();
    // The argument's value is unused; its type alone picks the Pixel that the rows are written as.
    const auto fill = [&](auto sample) {
        using Pixel = decltype(sample);
        inParallel(size.height(), [&](int first, int last) {
            // Made anew for each band, because at() writes to its own buffers and threads must not
            // share them.
            PlaneRow luma(*y, size), blue(*cb, size), red(*cr, size);
            std::optional<PlaneRow> opacity;
            if (alpha) opacity.emplace(*alpha, size);
            for (int row = first; row < last; ++row) {
                const std::vector<float>& ys = luma.at(row);
                const std::vector<float>& cbs = mono ? ys : blue.at(row);
                const std::vector<float>& crs = mono ? ys : red.at(row);
                const std::vector<float>* as = opacity ? &opacity->at(row) : nullptr;
                auto* out = reinterpret_cast<Pixel*>(bits + row * bytesPerLine);
                for (size_t x = 0; x < size_t(size.width()); ++x) {
                    const std::array<float, 3> colour =
                        mono ? std::array<float, 3>{ys[x], ys[x], ys[x]} : matrix.rgb(ys[x], cbs[x], crs[x]);
                    // Without alpha the fourth sample is still written at full scale, as RGB32 and
                    // RGBX64 expect.
                    out[x] = pixelOf<Pixel>(colour, as ? (*as)[x] : 1.0f);
                }
            }
        });
    };
    if (deep)
        fill(QRgba64{});
    else
        fill(QRgb{});
    return picture;
}

}  // namespace qm
