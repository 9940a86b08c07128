// Colours held against the ones wanted, within a few levels of each channel:
// the codecs' and the colour engine's own rounding.
#pragma once

#include <QRgb>

#include <gtest/gtest.h>

#include <cstdlib>

namespace qm::test {

inline ::testing::AssertionResult near(QRgb got, QRgb want, int levels = 2)
{
    if (std::abs(qRed(got) - qRed(want)) <= levels && std::abs(qGreen(got) - qGreen(want)) <= levels &&
        std::abs(qBlue(got) - qBlue(want)) <= levels)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << qRed(got) << ", " << qGreen(got) << ", " << qBlue(got) << "), want (" << qRed(want)
           << ", " << qGreen(want) << ", " << qBlue(want) << ")";
}

}  // namespace qm::test
