/*
 * Decodes a BMP in one pass over its stored rows, without ever holding the full picture. decodeBmp
 * has the header parsed first, which also leaves the device at the pixels, then checks the memory
 * budget and picks one of two row loops by the header's coding. Both loops turn a row into 8-bit
 * RGB or RGBA samples through RowConverter and pass it, with its place in the picture, to a
 * BackgroundShrinker, which gives the result at the end. The loops return how many rows they
 * passed on, and zero becomes a null image. The converter refers to the header, so the header must
 * outlive it.
 */
#include "decoder/bmp/bmp_decoder.h"

#include "decoder/bmp/bmp_header.h"
#include "decoder/process/declared_size.h"
#include "decoder/shrink/background_shrinker.h"
#include "decoder/target_size.h"
#include "decoder_protocol/decode_budget.h"

#include <QIODevice>
#include <QtEndian>

#include <bit>
#include <vector>

namespace qm {

namespace {

using bmp::Header;

// The bytes of the device in blocks, for the run-length codes' byte-wise reads.
class Bytes {
public:
    explicit Bytes(QIODevice* device) : device_(device) {}
    // -1 at the end.
    int next()
    {
        if (at_ == block_.size()) {
            // Reads up to 64 KiB ahead, so the device's position is past the byte handed out;
            // nothing else may read the device while this is in use.
            block_ = device_->read(1 << 16);
            at_ = 0;
            // The block is then empty and at_ is 0, so a further call comes back here and gives -1
            // again; callers may read two bytes and test just the second.
            if (block_.isEmpty()) return -1;
        }
        return uchar(block_[at_++]);
    }

private:
    QIODevice* device_;
    QByteArray block_;
    qsizetype at_ = 0;
};

// One channel of a masked pixel, to 8 bits.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    quint32 max = 0;

    // max uses shift, so shift must stay declared before it. An empty mask gets shift 0, since
    // countr_zero would give 32 and shifting a 32-bit value by that is undefined.
    explicit Channel(quint32 m) : mask(m), shift(m ? std::countr_zero(m) : 0), max(m >> shift) {}
    uint8_t operator()(quint32 pixel) const
    {
        // A channel without a mask reads as full, which also avoids a division by zero.
        if (max == 0) return 255;
        // Adding half of max rounds to nearest: a 5-bit 16 gives (16 * 255 + 15) / 31 = 132.
        return uint8_t((((pixel & mask) >> shift) * 255 + max / 2) / max);
    }
};

// Rows of one layout to RGB or RGBA samples.
class RowConverter {
public:
    explicit RowConverter(const Header& h)
        : h_(h), red_(h.masks[0]), green_(h.masks[1]), blue_(h.masks[2]), alpha_(h.masks[3])
    {
    }
    // The header sets masks just for 16 and 32 bits, so palette and 24-bit rows have three
    // channels; the fixed steps of 3 in those branches rely on it.
    int channels() const { return h_.masks[3] != 0 ? 4 : 3; }

    void convert(const uchar* in, uint8_t* out) const
    {
        const int w = h_.size.width(), c = channels();
        if (h_.bits <= 8) {
            const int perByte = 8 / h_.bits, mask = (1 << h_.bits) - 1;
            for (int x = 0; x < w; ++x) {
                // The leftmost pixel is in the highest bits: at 4 bits x = 0 shifts by 4 and x = 1
                // by 0; at 1 bit x = 0 shifts by 7.
                const int shift = 8 - h_.bits * (x % perByte + 1);
                indexed(size_t((in[x / perByte] >> shift) & mask), out + qsizetype(x) * 3);
            }
        } else if (h_.bits == 24) {
            for (int x = 0; x < w; ++x, in += 3, out += 3) out[0] = in[2], out[1] = in[1], out[2] = in[0];
        } else {
            const int bytes = h_.bits / 8;
            for (int x = 0; x < w; ++x, in += bytes, out += c) {
                const quint32 p = bytes == 2 ? qFromLittleEndian<quint16>(in) : qFromLittleEndian<quint32>(in);
                out[0] = red_(p), out[1] = green_(p), out[2] = blue_(p);
                if (c == 4) out[3] = alpha_(p);
            }
        }
    }

    void indexed(size_t index, uint8_t* out) const
    {
        // No range check is needed: readHeader fills the palette to 2^bits entries, and an index
        // has at most that many bits.
        const QRgb c = h_.palette[index];
        out[0] = uint8_t(qRed(c)), out[1] = uint8_t(qGreen(c)), out[2] = uint8_t(qBlue(c));
    }

private:
    const Header& h_;
    Channel red_, green_, blue_, alpha_;
};

// The file's n-th stored row is this row of the picture.
int pictureRow(const Header& h, int n) { return h.topDown ? n : h.size.height() - 1 - n; }

int plainRows(QIODevice* device, const Header& h, const RowConverter& convert, BackgroundShrinker* shrinker)
{
    QByteArray row(h.rowBytes(), Qt::Uninitialized);
    std::vector<uint8_t> samples(size_t(h.size.width()) * size_t(convert.channels()));
    int n = 0;
    for (; n < h.size.height(); ++n) {
        // The row includes its padding to four bytes. A short read or an error ends the loop, and
        // the incomplete row is not passed on.
        if (device->read(row.data(), row.size()) != row.size()) break;
        convert.convert(reinterpret_cast<const uchar*>(row.constData()), samples.data());
        shrinker->addRow(pictureRow(h, n), samples.data());
    }
    return n;
}

// Run-length rows: a pixel the codes skip (a delta, a line ended early) is
// black; rows after the end of the codes are not given.
int runLengthRows(QIODevice* device, const Header& h, const RowConverter& convert, BackgroundShrinker* shrinker)
{
    const int w = h.size.width(), height = h.size.height();
    const bool four = h.coding == bmp::Coding::Rle4;
    std::vector<uint8_t> samples(size_t(w) * 3);
    Bytes bytes(device);
    int n = 0, x = 0;
    const auto put = [&](int index) {
        // Pixels past the right edge are dropped but still counted, so an overlong run cannot
        // write outside the row.
        if (x < w) convert.indexed(size_t(index), &samples[size_t(x) * 3]);
        ++x;
    };
    const auto endRow = [&] {
        shrinker->addRow(pictureRow(h, n++), samples.data());
        std::fill(samples.begin(), samples.end(), 0);
        x = 0;
    };
    while (n < height) {
        const int count = bytes.next(), value = bytes.next();
        if (value < 0) break;
        if (count > 0) {
            // In the 4-bit coding the two halves alternate, high one first: a count of 3 with 0x5A
            // gives 5, 10, 5.
            for (int i = 0; i < count; ++i) put(four ? (i % 2 ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            endRow();
        } else if (value == 1) {
            endRow();
            break;
        } else if (value == 2) {
            const int dx = bytes.next(), dy = bytes.next();
            if (dy < 0) break;
            for (int i = 0; i < dy && n < height; ++i) endRow();
            x += dx;  // pixels before it in the new row stay black
        } else {  // a literal run, padded to whole 16-bit words
            // Five 4-bit pixels are stored in (5 + 1) / 2 = 3 bytes. The low half of the third is
            // not a pixel, and one padding byte follows to make the length even.
            const int stored = four ? (value + 1) / 2 : value;
            for (int i = 0; i < stored; ++i) {
                const int b = bytes.next();
                if (b < 0) return n;
                if (four) {
                    put(b >> 4);
                    if (2 * i + 1 < value) put(b & 15);
                } else {
                    put(b);
                }
            }
            if (stored % 2 == 1) bytes.next();
        }
    }
    if (x > 0 && n < height) endRow();  // a cut file's last, partial row
    return n;
}

}  // namespace

std::optional<QImage> decodeBmp(QIODevice* device, const QSize& target)
{
    const qint64 start = device->pos();
    const std::optional<Header> h = bmp::readHeader(device);
    if (!h) {
        device->seek(start);
        return std::nullopt;
    }
    const RowConverter convert(*h);
    const RowLayout layout{h->size, convert.channels(), 8, false};
    const QSize size = decodeSize(h->size, target);
    const qint64 need = BackgroundShrinker::memoryNeed(layout, size);
    // The two additions cover the row loops' own buffers, one stored row and up to four samples
    // per pixel. They are computed in 64 bits, so a huge declared width cannot overflow before the
    // check.
    if (need < 0 || !withinDecodeBudget(need + h->rowBytes() + qint64(h->size.width()) * 4)) return QImage();
    declareSize(h->size);
    BackgroundShrinker shrinker(layout, size);
    if (!shrinker.isValid()) return QImage();
    const int rows = h->coding == bmp::Coding::Plain ? plainRows(device, *h, convert, &shrinker)
                                                      : runLengthRows(device, *h, convert, &shrinker);
    if (rows == 0) return QImage();
    return shrinker.take();
}

}  // namespace qm
