#include "support/netpbm.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace qm::test {

QByteArray toPpm(const QImage& image)
{
    QByteArray out = "P6\n" + QByteArray::number(image.width()) + ' ' + QByteArray::number(image.height()) + "\n255\n";
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            out += char(qRed(p));
            out += char(qGreen(p));
            out += char(qBlue(p));
        }
    }
    return out;
}

QByteArray convertPpm(const QString& tool, const QStringList& options, const QImage& image)
{
    QProcess process;
    process.start(tool, options);
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "cannot start " << tool.toStdString();
        return {};
    }
    process.write(toPpm(image));
    process.closeWriteChannel();
    process.waitForFinished();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

}  // namespace qm::test
