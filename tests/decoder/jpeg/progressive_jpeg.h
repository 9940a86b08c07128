// JPEG files written with libjpeg's own encoder under a chosen scan script (and
// CMYK ones), and
// libjpeg's own decode of a whole file at 1/8 scale: what the loader's pictures
// are held against.
#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

namespace qm::test {

struct Scan {
    std::vector<int> components;  // indexes: 0 luma (or grey), 1 Cb, 2 Cr
    int ss, se, ah, al;           // spectral band and successive approximation
};

// Rgb: three components stored as RGB, not YCbCr (an Adobe marker says so).
enum class Sampling { Yuv420, Yuv422, Yuv440, Yuv444, Rgb, Grey };

// An empty script writes a baseline file; a restart interval counts MCUs.
QByteArray encodeJpeg(const QImage& image, Sampling sampling, const std::vector<Scan>& script, int restartInterval = 0);

// Ink values (four bytes a pixel, C, M, Y, K in memory) as a CMYK JPEG: plain,
// or as Adobe writes them, inverted (255 for no ink) after its marker, as CMYK
// or YCCK.
enum class InkFile { Plain, Adobe, AdobeYcck };
QByteArray encodeInkJpeg(const QImage& ink, InkFile kind);

// libjpeg's default progressive script for the sampling's component count.
std::vector<Scan> defaultScript(Sampling sampling);

// libjpeg's 1/8 decode with its default settings: RGB32, or Grayscale8 for grey.
QImage libjpegEighth(const QByteArray& jpeg);

// Offset of the index-th scan's SOS marker (-1: fewer scans).
qsizetype scanOffset(const QByteArray& jpeg, int index);

// Photo-like content: gradients, edges and a little noise in every channel.
QImage photoLike(int width, int height);

}  // namespace qm::test
