/*
 * Decodes the entropy-coded scans of a progressive JPEG into one DC value a block and, for
 * components whose blocks come out two pixels a side, the low AC coefficients that have a slot.
 * run() takes segments in file order: segment() stores tables and the frame, scanHeader()
 * describes a scan, and decodeScan() chooses a block decoder. The block decoders share
 * forEachBlock(), which handles block order, predictors, restarts and the end-of-band run. Each
 * component's bits record how far its coefficients are refined, and run() hands over the frame
 * once complete() finds them done. A failure at any step gives up the whole file.
 */
#include "decoder/jpeg/progressive_scans.h"

#include "decoder/jpeg/bit_reader.h"
#include "decoder/jpeg/huffman_table.h"
#include "decoder/jpeg/memory_need.h"
#include "decoder/jpeg/stream.h"
#include "decoder_protocol/decode_budget.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

namespace qm {

namespace {

constexpr int kMaxBlocksInMcu = 10;
// Limit on one scan's data after unstuffing, since forEachBlock() holds a whole scan in memory.
constexpr size_t kMaxScanBytes = size_t{256} << 20;
constexpr int kMaxDimension = 65500;

int divideUp(int a, int b) { return (a + b - 1) / b; }
int bigEndian16(const uchar* p) { return p[0] << 8 | p[1]; }

// Lives for one scan only: the table pointers lead into the Reader's own arrays, whose contents a
// later segment may replace.
struct Scan {
    std::vector<int> components;                 // frame indexes, in the scan's order
    std::array<const JpegHuffmanTable*, 4> dc{};  // by place in the scan
    const JpegHuffmanTable* ac = nullptr;
    int ss = 0, se = 0, ah = 0, al = 0;
};

// Good for one run(), which moves frame_ out when it succeeds.
class Reader {
public:
    Reader(QIODevice* device, const QSize& wanted) : stream_(device), wanted_(wanted) {}
    std::optional<JpegEighthFrame> run();

private:
    bool segment(int marker);
    bool frameHeader(const uchar* p, int length);
    bool quantTables(const uchar* p, int length);
    bool huffmanTables(const uchar* p, int length);
    bool application(int marker, const uchar* p, int length);
    bool colourSupported() const;
    bool scanHeader(const uchar* p, int length, Scan* scan);
    bool decodeScan(const Scan& scan);
    bool acFirst(const Scan& scan, const JpegHuffmanTable& ac);
    bool acRefine(const Scan& scan, const JpegHuffmanTable& ac);
    template <typename Block>
    bool forEachBlock(const Scan& scan, Block block);
    bool complete() const;

    JpegStream stream_;
    QSize wanted_;
    // Kept in natural order, though the file sends zigzag order. A component copies its table at
    // its first decoded scan, so a later redefinition does not reach it.
    std::array<std::array<uint16_t, 64>, 4> quant_{};
    std::array<bool, 4> quantDefined_{};
    std::array<JpegHuffmanTable, 4> dcTables_, acTables_;
    int restartInterval_ = 0;
    bool jfif_ = false;
    bool adobe_ = false;
    int adobeTransform_ = 0;
    bool haveFrame_ = false;
    bool scanned_ = false;
    JpegEighthFrame frame_;
};

std::optional<JpegEighthFrame> Reader::run()
{
    if (!stream_.ensure(2) || stream_.data()[0] != 0xFF || stream_.data()[1] != 0xD8) return std::nullopt;
    stream_.skip(2);
    for (;;) {
        const int marker = stream_.nextMarker();
        if (marker == 0xDA) {
            // Colours are judged at the first scan because the application segments that decide
            // them may come before or after the frame header.
            if (!haveFrame_ || (!scanned_ && !colourSupported())) return std::nullopt;
            scanned_ = true;
            if (!stream_.ensure(2)) return std::nullopt;
            const int length = bigEndian16(stream_.data());
            Scan scan;
            // The whole header must be buffered before data() is taken, as ensure() may move the
            // buffer.
            if (length < 2 || !stream_.ensure(size_t(length)) || !scanHeader(stream_.data() + 2, length - 2, &scan))
                return std::nullopt;
            stream_.skip(size_t(length));
            // An AC scan has one component, so looking at the first is enough. DC scans are needed
            // by every component.
            const bool needed = scan.ss == 0 || frame_.components[size_t(scan.components[0])].pixelsPerBlock > 1;
            if (!needed) {
                if (!stream_.skipEntropyData()) return std::nullopt;
                continue;
            }
            if (!decodeScan(scan)) return std::nullopt;
            if (complete()) return std::move(frame_);
            continue;
        }
        if (!segment(marker)) return std::nullopt;
    }
}

// Handles one segment that is not a scan. The length field counts its own two bytes, so the body
// is length - 2 long, and it is read in place before skip() passes it.
bool Reader::segment(int marker)
{
    const bool known = marker == 0xC2 || marker == 0xC4 || marker == 0xDB || marker == 0xDD || marker == 0xFE ||
                       (marker >= 0xE0 && marker <= 0xEF);
    if (!known || !stream_.ensure(2)) return false;  // other frames, EOI, restarts out of place, the end of the file
    const int length = bigEndian16(stream_.data());
    if (length < 2 || !stream_.ensure(size_t(length))) return false;
    const uchar* body = stream_.data() + 2;
    bool ok = true;
    switch (marker) {
    case 0xC2: ok = frameHeader(body, length - 2); break;
    case 0xC4: ok = huffmanTables(body, length - 2); break;
    case 0xDB: ok = quantTables(body, length - 2); break;
    case 0xDD:
        ok = length == 4;
        if (ok) restartInterval_ = bigEndian16(body);
        break;
    case 0xFE: break;
    default: ok = application(marker, body, length - 2); break;
    }
    stream_.skip(size_t(length));
    return ok;
}

// Checks run from cheap to costly: field sizes, output scale, components, memory budget, and only
// then the allocations.
bool Reader::frameHeader(const uchar* p, int length)
{
    if (haveFrame_ || length < 6) return false;
    const int precision = p[0];
    frame_.height = bigEndian16(p + 1);
    frame_.width = bigEndian16(p + 3);
    const int count = p[5];
    if (precision != 8 || (count != 1 && count != 3) || length != 6 + 3 * count) return false;
    if (frame_.width <= 0 || frame_.height <= 0 || frame_.width > kMaxDimension || frame_.height > kMaxDimension)
        return false;
    if (jpegScaleReaching(QSize(frame_.width, frame_.height), wanted_) != 1) return false;
    for (int i = 0; i < count; ++i) {
        JpegEighthComponent c;
        c.id = p[6 + 3 * i];
        c.h = p[7 + 3 * i] >> 4;
        c.v = p[7 + 3 * i] & 15;
        c.quantTable = p[8 + 3 * i];
        // -1 marks a coefficient that no scan has sent yet; later the entry holds the lowest bit
        // position received so far, and 0 means full precision.
        c.bits.fill(-1);
        if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.quantTable > 3) return false;
        for (const JpegEighthComponent& other : frame_.components)
            if (other.id == c.id) return false;
        frame_.hMax = std::max(frame_.hMax, c.h);
        frame_.vMax = std::max(frame_.vMax, c.v);
        frame_.components.push_back(std::move(c));
    }
    // An MCU spans 8 * hMax by 8 * vMax pixels, and a partly covered one counts whole: 100 pixels
    // at hMax 2 need (100 + 15) / 16 = 7.
    frame_.mcusWide = divideUp(frame_.width, 8 * frame_.hMax);
    frame_.mcusHigh = divideUp(frame_.height, 8 * frame_.vMax);
    // What the blocks will hold, checked before anything is allocated.
    qint64 need = qint64(divideUp(frame_.width, 8)) * divideUp(frame_.height, 8) * 4;  // the output
    // Counts a low block for every component, including those that will keep only DC, because
    // pixelsPerBlock is not worked out until the loop below.
    for (const JpegEighthComponent& c : frame_.components)
        need += qint64(frame_.mcusWide) * c.h * frame_.mcusHigh * c.v * qint64(sizeof(int16_t) + sizeof(JpegLowBlock));
    if (!withinDecodeBudget(need)) return false;
    for (JpegEighthComponent& c : frame_.components) {
        // libjpeg lets the inverse DCT do what 2:1 upsampling would, as far as the sampling allows.
        int s = 1;
        while (s < 8 && frame_.hMax % (c.h * s * 2) == 0 && frame_.vMax % (c.v * s * 2) == 0) s *= 2;
        // In a 4:2:0 file hMax and vMax are 2: luma (2x2) stays at s = 1, as 2 % 4 is not 0, and
        // chroma (1x1) reaches s = 2. Chroma at a quarter of the luma in both directions would
        // reach 4 and is refused, as are ratios that do not divide evenly.
        if (s > 2 || frame_.hMax % (c.h * s) != 0 || frame_.vMax % (c.v * s) != 0) return false;
        c.pixelsPerBlock = s;
        // Storage covers whole MCUs, while widthInBlocks counts only blocks that touch the
        // picture. With a width of 100 and hMax 2, luma stores 7 * 2 = 14 blocks a row but has 13
        // of its own.
        c.blocksWide = frame_.mcusWide * c.h;
        c.blocksHigh = frame_.mcusHigh * c.v;
        c.widthInBlocks = divideUp(frame_.width * c.h, 8 * frame_.hMax);
        c.heightInBlocks = divideUp(frame_.height * c.v, 8 * frame_.vMax);
        const size_t blocks = size_t(c.blocksWide) * size_t(c.blocksHigh);
        c.dc.assign(blocks, 0);
        if (s == 2) {
            // Zeroed memory is the right starting state: no value set and no bit in the nonzero
            // mask.
            c.low.reset(static_cast<JpegLowBlock*>(std::calloc(blocks, sizeof(JpegLowBlock))));
            if (!c.low) return false;
        }
    }
    haveFrame_ = true;
    return true;
}

// One segment may hold several tables, each a precision and index byte followed by 64 entries of
// one or two bytes, so 65 or 129 bytes in all.
bool Reader::quantTables(const uchar* p, int length)
{
    while (length > 0) {
        const int precision = p[0] >> 4;
        const int index = p[0] & 15;
        const int size = 1 + 64 * (precision == 0 ? 1 : 2);
        if (precision > 1 || index > 3 || length < size) return false;
        for (int i = 0; i < 64; ++i)
            quant_[size_t(index)][kJpegNatural[size_t(i)]] = precision == 0 ? p[1 + i] : uint16_t(bigEndian16(p + 1 + ptrdiff_t{2} * i));
        quantDefined_[size_t(index)] = true;
        p += size;
        length -= size;
    }
    return true;
}

bool Reader::huffmanTables(const uchar* p, int length)
{
    while (length > 0) {
        // One byte for kind and index and 16 code counts come before the symbols, whose number is
        // the sum of the counts. Both lengths are checked before the bytes are read.
        if (length < 17) return false;
        const int kind = p[0] >> 4;
        const int index = p[0] & 15;
        uint8_t counts[16];
        std::memcpy(counts, p + 1, sizeof counts);
        int total = 0;
        for (const uint8_t c : counts) total += c;
        if (kind > 1 || index > 3 || total > 256 || length < 17 + total) return false;
        JpegHuffmanTable& table = kind == 0 ? dcTables_[size_t(index)] : acTables_[size_t(index)];
        if (!table.build(counts, p + 17, kind == 0)) return false;
        p += 17 + total;
        length -= 17 + total;
    }
    return true;
}

bool Reader::application(int marker, const uchar* p, int length)
{
    // Application segments of other kinds are passed over without failing. The length tests come
    // first so that the compared bytes and p[11] lie inside the segment.
    if (marker == 0xE0 && length >= 14 && std::memcmp(p, "JFIF\0", 5) == 0) jfif_ = true;
    if (marker == 0xEE && length >= 12 && std::memcmp(p, "Adobe", 5) == 0) {
        adobe_ = true;
        adobeTransform_ = p[11];
    }
    return true;
}

// libjpeg's reading of three components' colours; only YCbCr is ours.
bool Reader::colourSupported() const
{
    if (frame_.components.size() == 1 || jfif_) return true;
    // JFIF has already won over an Adobe segment here; of the Adobe transforms only 1 means YCbCr.
    // With neither segment, the component ids decide.
    if (adobe_) return adobeTransform_ == 1;
    const auto& c = frame_.components;
    return !(c[0].id == 'R' && c[1].id == 'G' && c[2].id == 'B');
}

bool Reader::scanHeader(const uchar* p, int length, Scan* scan)
{
    const int count = length > 0 ? p[0] : 0;
    // One count byte, two bytes a component and three closing bytes make 4 + 2 * count.
    if (count < 1 || count > 4 || length != 4 + 2 * count) return false;
    int blocksInMcu = 0;
    for (int i = 0; i < count; ++i) {
        const int id = p[1 + 2 * i];
        const auto found = std::find_if(frame_.components.begin(), frame_.components.end(),
                                        [id](const JpegEighthComponent& c) { return c.id == id; });
        if (found == frame_.components.end()) return false;
        const int index = int(found - frame_.components.begin());
        // A component listed twice would have its blocks decoded twice in each MCU.
        if (std::find(scan->components.begin(), scan->components.end(), index) != scan->components.end()) return false;
        scan->components.push_back(index);
        blocksInMcu += found->h * found->v;
        const int tables = p[2 + 2 * i];
        if ((tables >> 4) > 3 || (tables & 15) > 3) return false;
        // The table may still be undefined here. decodeScan() checks just those that the scan will
        // use, since a DC refinement needs none.
        scan->dc[size_t(i)] = &dcTables_[size_t(tables >> 4)];
        scan->ac = &acTables_[size_t(tables & 15)];  // an AC scan has one component
    }
    const uchar* tail = p + 1 + ptrdiff_t{2} * count;
    scan->ss = tail[0];
    scan->se = tail[1];
    scan->ah = tail[2] >> 4;
    scan->al = tail[2] & 15;
    const bool dcBand = scan->ss == 0;
    // DC travels alone, possibly for several components at once; an AC band stays within 1 to 63
    // and belongs to a single component.
    if (dcBand ? scan->se != 0 : (scan->ss > scan->se || scan->se > 63 || count != 1)) return false;
    // A refinement adds exactly one bit of precision, so a scan with ah 2 must have al 1.
    if ((scan->ah != 0 && scan->al != scan->ah - 1) || scan->al > 13) return false;
    if (count > 1 && blocksInMcu > kMaxBlocksInMcu) return false;
    return true;
}

// Calls block once for each block of the scan in coded order, with its storage index, its
// component's place in the scan, that place's DC predictor and the shared end-of-band run. It
// stops at the first false.
template <typename Block>
bool Reader::forEachBlock(const Scan& scan, Block block)
{
    std::vector<uint8_t> data;
    std::vector<size_t> restarts;
    // The scan is read whole before decoding, which leaves the stream at the marker that follows
    // it.
    if (!stream_.readEntropyData(&data, &restarts, kMaxScanBytes)) return false;
    JpegBitReader bits(std::move(data), std::move(restarts));
    std::array<int32_t, 4> lastDc{};
    int eobRun = 0;
    const bool interleaved = scan.components.size() > 1;
    const JpegEighthComponent& single = frame_.components[size_t(scan.components[0])];
    // A scan of one component codes just the blocks that touch the picture, without the padding
    // that fills up interleaved MCUs.
    const int mcusWide = interleaved ? frame_.mcusWide : single.widthInBlocks;
    const int mcusHigh = interleaved ? frame_.mcusHigh : single.heightInBlocks;
    // Where each block of an MCU is stored, one after the other.
    struct McuBlock {
        JpegEighthComponent* component;
        // The storage index is my * mcuRow + mx * mcuColumn + offset. For 2x2 luma stored 14
        // blocks wide, mcuRow is 28 and mcuColumn 2; the last block of MCU (3, 1) has offset 15
        // and lands at 28 + 6 + 15 = 49, which is row 3, column 7.
        size_t place, mcuRow, mcuColumn, offset;
    };
    std::vector<McuBlock> blocks;
    for (size_t i = 0; i < scan.components.size(); ++i) {
        JpegEighthComponent& c = frame_.components[size_t(scan.components[i])];
        const int h = interleaved ? c.h : 1;
        const int v = interleaved ? c.v : 1;
        const auto row = size_t(c.blocksWide);
        for (int by = 0; by < v; ++by)
            for (int bx = 0; bx < h; ++bx) blocks.push_back({&c, i, size_t(v) * row, size_t(h), size_t(by) * row + size_t(bx)});
    }
    int toRestart = restartInterval_;
    for (int my = 0; my < mcusHigh; ++my) {
        for (int mx = 0; mx < mcusWide; ++mx) {
            // The restart is taken before the MCU that needs it, so none is expected after the
            // last MCU. Predictors and the end-of-band run do not carry across it.
            if (restartInterval_ > 0) {
                if (toRestart == 0) {
                    if (!bits.restart()) return false;
                    toRestart = restartInterval_;
                    lastDc.fill(0);
                    eobRun = 0;
                }
                --toRestart;
            }
            for (const McuBlock& b : blocks) {
                const size_t index = size_t(my) * b.mcuRow + size_t(mx) * b.mcuColumn + b.offset;
                if (!block(bits, *b.component, index, b.place, &lastDc[b.place], &eobRun) || !bits.within()) return false;
            }
        }
    }
    return bits.endedCleanly();
}

// Checks and records the progression for each component, then picks the decoder: DC or AC by ss,
// first pass or refinement by ah.
bool Reader::decodeScan(const Scan& scan)
{
    for (const int index : scan.components) {
        JpegEighthComponent& c = frame_.components[size_t(index)];
        // libjpeg's checks of the progression, which it only warns about.
        if (scan.ss > 0 && c.bits[0] < 0) return false;
        for (int k = scan.ss; k <= scan.se; ++k) {
            // ah must match the position the last scan left: after a first scan with al 1, the
            // next must have ah 1. A coefficient not yet sent counts as 0.
            if (scan.ah != std::max<int>(c.bits[size_t(k)], 0)) return false;
            c.bits[size_t(k)] = int8_t(scan.al);
        }
        if (!c.quantLatched) {
            if (!quantDefined_[size_t(c.quantTable)]) return false;
            c.quant = quant_[size_t(c.quantTable)];
            c.quantLatched = true;
        }
    }
    const int al = scan.al;
    if (scan.ss == 0 && scan.ah == 0) {
        for (size_t i = 0; i < scan.components.size(); ++i)
            if (!scan.dc[i]->defined()) return false;
        return forEachBlock(scan, [&](JpegBitReader& bits, JpegEighthComponent& c, size_t block, size_t place,
                                      int32_t* lastDc, int*) {
            int32_t difference = 0;
            if (!scan.dc[place]->decodeDifference(bits, &difference)) return false;
            // Added in 64 bits so that the range test sees an overflow instead of causing one.
            const long long value = (long long)*lastDc + difference;
            if (value > INT_MAX || value < INT_MIN) return false;
            *lastDc = int32_t(value);
            // The predictor stays unshifted while the stored value is scaled: with predictor 5,
            // difference -2 and al 1, the predictor becomes 3 and the block holds 6.
            c.dc[block] = int16_t(uint32_t(value) << al);
            return true;
        });
    }
    if (scan.ss == 0) {
        return forEachBlock(scan, [&](JpegBitReader& bits, JpegEighthComponent& c, size_t block, size_t, int32_t*, int*) {
            // Refinement is one plain bit a block, with no Huffman code. OR suits negative values
            // too, as they are in two's complement: -6 with bit 0 set becomes -5.
            c.dc[block] = int16_t(c.dc[block] | int(bits.take(1) << al));
            return true;
        });
    }
    const JpegHuffmanTable& ac = *scan.ac;
    if (!ac.defined()) return false;
    return scan.ah == 0 ? acFirst(scan, ac) : acRefine(scan, ac);
}

namespace {

// A coefficient libjpeg stores at a zigzag position: past 63 a corrupt run lands on 63.
void store(JpegLowBlock& b, int zigzag, int16_t value)
{
    const int z = std::min(zigzag, 63);
    // Positions without a slot lose their value but still count in the nonzero mask, because
    // acRefine() must know which coefficients have a correction bit in the stream.
    const int slot = kJpegLowSlotOfZigzag[size_t(z)];
    if (slot >= 0) b.values[size_t(slot)] = value;
    if (value != 0) {
        b.nonzero |= uint64_t{1} << z;
    } else {
        b.nonzero &= ~(uint64_t{1} << z);
    }
}

// Zigzag positions from to last (none when from is past last).
uint64_t band(int from, int last)
{
    if (from > last) return 0;
    // band(1, 5) is 0x3F & ~1 = 0x3E. The test above also keeps from below 64, where the shift
    // would be undefined.
    return (~uint64_t{0} >> (63 - last)) & (~uint64_t{0} << from);
}

}  // namespace

bool Reader::acFirst(const Scan& scan, const JpegHuffmanTable& ac)
{
    const int ss = scan.ss, se = scan.se, al = scan.al;
    return forEachBlock(scan, [&](JpegBitReader& bits, JpegEighthComponent& c, size_t block, size_t, int32_t*,
                                  int* eobRun) {
        // The run covers this block, so its band is all zero and no bits are read for it.
        if (*eobRun > 0) {
            --*eobRun;
            return true;
        }
        JpegLowBlock& b = c.low[block];
        for (int k = ss; k <= se; ++k) {
            const int symbol = ac.decode(bits);
            if (symbol < 0) return false;
            const int run = symbol >> 4;
            const int size = symbol & 15;
            if (size != 0) {
                // Symbol 0x23 at k = 1 skips two zeros and puts a 3-bit value at position 3.
                k += run;
                store(b, k, int16_t(uint32_t(bits.extended(size)) << al));
            } else if (run == 15) {
                // Sixteen zeros in all: 15 here and one from the loop's own step.
                k += 15;
            } else {
                *eobRun = (1 << run) - 1;
                // The count leaves out this block, which ends here. With run 3 and extra bits
                // worth 2 it is 7 + 2 = 9 further blocks.
                if (run > 0) *eobRun += int(bits.take(run));
                break;
            }
        }
        return true;
    });
}

bool Reader::acRefine(const Scan& scan, const JpegHuffmanTable& ac)
{
    const int ss = scan.ss, se = scan.se;
    const int plus = 1 << scan.al;
    const int minus = -1 * (1 << scan.al);
    return forEachBlock(scan, [&](JpegBitReader& bits, JpegEighthComponent& c, size_t block, size_t, int32_t*,
                                  int* eobRun) {
        JpegLowBlock& b = c.low[block];
        // A correction bit for every coefficient already nonzero that the block passes.
        // Without branches on the bit, which is as good as random.
        const auto correct = [&](int zigzag) {
            // The bit is taken before the slot is looked up, since it is in the stream whether or
            // not the coefficient is kept. Returning earlier would shift all later reads.
            const bool set = bits.take(1) != 0;
            const int slot = kJpegLowSlotOfZigzag[size_t(zigzag)];
            if (slot < 0) return;
            int16_t& v = b.values[size_t(slot)];
            // The correction moves away from zero: with al 1, 4 becomes 6 and -4 becomes -6. A
            // value that already has this bit set is left alone.
            const int step = v >= 0 ? plus : minus;
            v = int16_t(v + (set && (v & plus) == 0 ? step : 0));
        };
        // k outlives the loop: after an end-of-band code, the tail below corrects from where the
        // codes stopped.
        int k = ss;
        if (*eobRun == 0) {
            for (; k <= se; ++k) {
                const int symbol = ac.decode(bits);
                if (symbol < 0) return false;
                int run = symbol >> 4;
                const int size = symbol & 15;
                int value = 0;
                if (size != 0) {
                    if (size != 1) return false;
                    // The sign bit comes right after the symbol, ahead of the correction bits, so
                    // it must be read now although the value is stored last.
                    value = bits.take(1) != 0 ? plus : minus;
                } else if (run != 15) {
                    *eobRun = 1 << run;
                    // Unlike in acFirst(), the count includes this block, because the tail below
                    // still has to correct it before counting it off.
                    if (run > 0) *eobRun += int(bits.take(run));
                    break;
                }
                // Past the run's zero coefficients to the one the code is for, correcting
                // the nonzero ones on the way; past the band when it has too few zeros.
                uint64_t zeros = ~b.nonzero & band(k, se);
                // Each step clears the lowest set bit, dropping one zero position. With run 2 from
                // k = 1 and only position 2 nonzero, 1 and 3 are dropped and the target is 4;
                // position 2 is corrected on the way.
                for (; run > 0 && zeros != 0; --run) zeros &= zeros - 1;
                const int target = zeros != 0 ? std::countr_zero(zeros) : se + 1;
                for (uint64_t passed = b.nonzero & band(k, target - 1); passed != 0; passed &= passed - 1)
                    correct(std::countr_zero(passed));
                k = target;
                // Stored after the corrections, so that a new coefficient does not take a
                // correction bit in the scan that brings it. A run of 16 zeros has value 0 and
                // stores nothing.
                if (value != 0) store(b, k, int16_t(value));
            }
        }
        // Blocks inside an end-of-band run gain no new coefficients, but their nonzero ones still
        // have correction bits to read.
        if (*eobRun > 0) {
            for (uint64_t pending = b.nonzero & band(k, se); pending != 0; pending &= pending - 1)
                correct(std::countr_zero(pending));
            --*eobRun;
        }
        return true;
    });
}

bool Reader::complete() const
{
    return std::all_of(frame_.components.begin(), frame_.components.end(), [](const JpegEighthComponent& c) {
        // A component at one pixel a block needs only its DC at full precision; at two, its whole
        // bits array must be 0. A coefficient never sent stays at -1 and keeps the frame
        // incomplete.
        const auto used = c.pixelsPerBlock == 1 ? c.bits.begin() + 1 : c.bits.end();
        return std::all_of(c.bits.begin(), used, [](int8_t b) { return b == 0; });
    });
}

}  // namespace

std::optional<JpegEighthFrame> readJpegEighthScans(QIODevice* device, const QSize& wanted)
{
    return Reader(device, wanted).run();
}

}  // namespace qm
