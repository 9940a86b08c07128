// Test files written by Qt's writers and by the formats' own command-line
// encoders (heif-enc, avifenc, cjxl), in a temporary folder of their own.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace qm::test {

// The image in Qt's writer for the format (its colour space's profile included).
QByteArray encoded(const QImage& image, const char* format);

// A format's own command-line encoder, from a PNG or JPEG input to the output's suffix.
QByteArray byTool(const QString& tool, QStringList options, const QByteArray& input, const char* inputSuffix,
                  const char* outputSuffix);

}  // namespace qm::test
