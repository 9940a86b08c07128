// Our readers' previews held against Qt's own reader: the same bytes decoded
// whole by Qt and smoothly scaled (with alpha premultiplied) to the same size.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <gtest/gtest.h>

namespace qm::test {

// A picture smoothly scaled to size with its alpha premultiplied.
QImage scaledReference(const QImage& whole, const QSize& size);

// The file through Qt's reader for the format, whole, then scaled to size.
QImage qtReference(const QByteArray& file, const char* format, const QSize& size);

// How far two pictures of the same size lie apart: the mean of every channel's
// difference (alpha too) and the share of pixels off by more than 16 levels.
::testing::AssertionResult closeTo(const QImage& got, const QImage& want, double meanLevels, double farShare);

}  // namespace qm::test
