#include "platform/picture/load_picture.h"

#include "platform/core/failure.h"
#include "platform/drives/drives.h"
#include "platform/picture/decode_picture.h"
#include "platform/picture/regular_file.h"

namespace qm {

namespace {

QSize& targetSize()
{
    static QSize size;
    return size;
}

// A path on a known drive that is not ready: the device is unavailable;
// anything else that maps nowhere: the path is not found.
[[noreturn]] void raiseUnmapped(const QString& windowsPath)
{
    const bool hasDrive = windowsPath.size() >= 2 && windowsPath[1] == QLatin1Char(':');
    const drives::Drive* drive = hasDrive ? drives::find(windowsPath[0].toUpper()) : nullptr;
    Raise(drive != nullptr && !drive->ready() ? kErrDeviceUnavailable : kErrPathNotFound);
}

// What follows the last dot of the file name, lower-cased: a format hint.
QByteArray suffixOf(const QByteArray& posixPath)
{
    const qsizetype dot = posixPath.lastIndexOf('.');
    return dot > posixPath.lastIndexOf('/') ? posixPath.mid(dot + 1).toLower() : QByteArray();
}

}  // namespace

Picture LoadPicture() { return Picture(); }

Picture LoadPicture(const QString& windowsPath)
{
    if (windowsPath.isEmpty()) return Picture();
    const std::optional<QByteArray> posix = drives::toPosix(windowsPath);
    if (!posix) raiseUnmapped(windowsPath);
    return LoadPictureFile(*posix);
}

void SetPictureTargetSize(const QSize& pixels) { targetSize() = pixels; }

Picture LoadPictureFile(const QByteArray& posixPath)
{
    const std::unique_ptr<QFile> file = openRegularFile(posixPath);
    QImage image = decodePicture(file.get(), targetSize(), suffixOf(posixPath));
    if (image.isNull()) Raise(kErrInvalidPicture);
    return Picture(std::move(image));
}

}  // namespace qm
