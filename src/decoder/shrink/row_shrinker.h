// Reduces a picture to a smaller size while its rows are read, so a reader
// never holds more than the output, a few sums per output sample and its own
// row: an area average (box filter) in which each source pixel adds its
// samples, weighted by the share of each output pixel it covers, to that
// output pixel. Colours are averaged weighted by alpha, so a transparent
// pixel's colour counts for nothing.
//
//   RowShrinker shrinker({QSize(20000, 10000), 4, 8}, decodeSize(stored, target));
//   for (int y = 0; y < 10000; ++y) shrinker.addRow(y, row(y));  // any order
//   QImage preview = shrinker.take();
//
// Rows (or parts of them: tiles, interlaced passes) may come in any order; a
// pixel that never comes stays transparent black. Output formats: 8-bit
// samples give Grayscale8 (grey), RGB32 (RGB) or ARGB32 (with alpha); 16-bit
// samples give RGBX64 or RGBA64, grey repeated in R, G and B. An output of the
// source's own size copies the samples (premultiplied input then comes out as
// ARGB32_Premultiplied or RGBA64_Premultiplied); a larger output on one side
// repeats source pixels there.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

namespace qm {

struct RowLayout {
    QSize size;                  // the source picture's
    int channels = 3;            // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA, interleaved
    int bits = 8;                // 8: uint8_t samples; 16: uint16_t in the machine's byte order
    bool premultiplied = false;  // the colour samples are already multiplied by alpha
};

class RowShrinker {
public:
    RowShrinker(const RowLayout& source, const QSize& output);

    // The bytes a shrinker of these sizes allocates, for a budget check before
    // one is made; -1 for a layout it does not take.
    static qint64 memoryNeed(const RowLayout& source, const QSize& output);

    bool isValid() const { return !image_.isNull(); }  // false: a layout it does not take, or no memory

    // One whole row of source.size.width() pixels.
    void addRow(int y, const void* samples) { addPixels(y, 0, layout_.size.width(), 1, samples); }
    // count pixels of row y at x, x + step, x + 2 step...: the k-th at first +
    // k * step * channels samples. Pixels outside the picture are ignored.
    void addPixels(int y, int x, int count, int step, const void* first);

    // The output; the shrinker is empty after.
    QImage take();

private:
    // Where each source pixel of one axis goes: pieces_[first_[i] .. first_[i + 1])
    // name the output pixels it overlaps and by how much.
    struct Axis {
        struct Piece {
            int to;
            uint32_t weight;  // in units of 1 / (source length * output length) of the axis
        };
        std::vector<int> first;
        std::vector<Piece> pieces;
        static Axis build(int source, int output);
    };

    template <typename T, int C, bool Alpha, bool Premultiplied>
    void sumSpan(int y, int x, int count, int step, const T* first);
    template <typename T>
    void copySpan(int y, int x, int count, int step, const T* first);
    void finishSums();

    RowLayout layout_;
    QImage image_;
    bool copying_ = false;
    Axis columns_, rows_;
    std::vector<double> sums_;      // output pixels x channels: colour x alpha x weight, alpha x weight
    std::vector<uint64_t> rowSum_;  // one row of output pixels x channels, for the span being added
};

}  // namespace qm
