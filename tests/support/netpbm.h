// Pictures written by netpbm, an encoder independent of ours, from PPM images
// that the tests make.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QStringList>

namespace qm::test {

QByteArray toPpm(const QImage& image);  // binary P6, alpha dropped

// Runs a netpbm converter on a PPM image and returns what it writes; fails the
// current test (and returns empty) when the tool fails.
QByteArray convertPpm(const QString& tool, const QStringList& options, const QImage& image);

}  // namespace qm::test
