#include "support/fixture.h"
#include "support/netpbm.h"

#include <QColor>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::test {

Sandbox::Sandbox() : root_(QFile::encodeName(dir_.path())) {}

Sandbox::Sandbox(std::initializer_list<const char*> paths) : Sandbox()
{
    for (const char* p : paths) {
        QByteArray rel(p);
        if (rel.endsWith('/'))
            addDir(rel.chopped(1));
        else
            add(rel);
    }
}

QByteArray Sandbox::path(const QByteArray& relative) const { return root_ + '/' + relative; }

void Sandbox::addDir(const QByteArray& relative)
{
    QByteArray full = path(relative);
    // Make every missing parent too.
    for (qsizetype i = root_.size() + 1; i <= full.size(); ++i) {
        if (i == full.size() || full[i] == '/') {
            QByteArray part = full.left(i);
            if (::mkdir(part.constData(), 0755) != 0 && errno != EEXIST) ADD_FAILURE() << "mkdir " << part.constData();
        }
    }
}

void Sandbox::add(const QByteArray& relative, const QByteArray& contents)
{
    const qsizetype slash = relative.lastIndexOf('/');
    if (slash > 0) addDir(relative.left(slash));
    const QByteArray full = path(relative);
    const int fd = ::open(full.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << "create " << full.constData();
    if (!contents.isEmpty()) {
        ASSERT_EQ(::write(fd, contents.constData(), static_cast<size_t>(contents.size())), contents.size());
    }
    ::close(fd);
}

int& lastFatal()
{
    static int number = 0;
    return number;
}

void writePicture(const QByteArray& posixPath, const char* format, int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.setPixelColor(x, y, QColor((x * 40) % 256, (y * 40) % 256, 128));
    if (qstrcmp(format, "gif") == 0) {
        // Qt reads GIF but does not write it: netpbm's encoder does.
        QFile file(QFile::decodeName(posixPath));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(convertPpm(QStringLiteral("ppmtogif"), {QStringLiteral("-quiet")}, img));
        return;
    }
    QImageWriter writer(QFile::decodeName(posixPath), format);
    ASSERT_TRUE(writer.write(img)) << writer.errorString().toStdString();
}

}  // namespace qm::test
