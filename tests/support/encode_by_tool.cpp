/*
 * Encodes pictures for tests, either in memory through QImageWriter or by running a command-line
 * encoder on files in a temporary folder that goes away on return.
 */
#include "support/encode_by_tool.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::test {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return bytes;
}

QByteArray byTool(const QString& tool, QStringList options, const QByteArray& input, const char* inputSuffix,
                  const char* outputSuffix)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.") + QLatin1String(inputSuffix));
    const QString out = dir.filePath(QStringLiteral("out.") + QLatin1String(outputSuffix));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size()) return {};
    // Closing flushes the buffered input to disk before the tool opens it.
    file.close();
    QProcess process;
    // Argument order differs: heif-enc gets the output before the input, cwebp the input first,
    // other tools both as plain arguments at the end.
    if (tool == QLatin1String("heif-enc")) options << QStringLiteral("-o") << out << in;
    else if (tool == QLatin1String("cwebp")) options << in << QStringLiteral("-o") << out;
    else options << in << out;
    process.start(tool, options);
    process.waitForFinished(60000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    QFile result(out);
    // A tool that reports success but leaves no output file gives empty bytes.
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
}

}  // namespace qm::test
