#include "platform/picture/load_picture.h"

#include "platform/core/failure.h"
#include "platform/drives/drives.h"
#include "platform/io/off_loop.h"
#include "platform/picture/decoder_client.h"
#include "platform/picture/format_hint.h"
#include "platform/picture/read_ahead.h"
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

}  // namespace

Picture LoadPicture() { return Picture(); }

Picture LoadPicture(const QString& windowsPath)
{
    if (windowsPath.isEmpty()) return Picture();
    // A new picture overtakes one still waiting for its file.
    io::moveOn(io::Strand::Preview);
    const std::optional<QByteArray> posix = drives::toPosix(windowsPath);
    if (!posix) raiseUnmapped(windowsPath);
    return LoadPictureFile(*posix);
}

void SetPictureTargetSize(const QSize& pixels) { targetSize() = pixels; }

QSize PictureTargetSize() { return targetSize(); }

namespace {

int loadsUnderway = 0;  // more than one while a wait runs another event's load

struct Underway {
    Underway() { ++loadsUnderway; }
    ~Underway() { --loadsUnderway; }
    Underway(const Underway&) = delete;
    Underway& operator=(const Underway&) = delete;
};

}  // namespace

bool PictureLoading() { return loadsUnderway > 0; }

Picture LoadPictureFile(const QByteArray& posixPath)
{
    const Underway underway;
    // The user may choose another entry meanwhile: that one wins, and this
    // load ends without a picture (18), leaving the preview as it is.
    constexpr io::WaitRules kRules{io::Strand::Preview, true, -1};
    const std::optional<std::shared_ptr<OpenFile>> opened =
        io::offLoop([posixPath] { return openRegularFile(posixPath); }, kRules);
    if (!opened) Raise(kErrInterrupted);
    const std::shared_ptr<OpenFile>& file = *opened;
    if (file->failure != 0) Raise(file->failure);
    std::optional<QImage> image = decoder::decodedBefore(file->st, targetSize());
    if (!image) {
        if (!decoder::decodingAhead(file->st, targetSize())) {
            const bool read = io::offLoop([file] { readWhole(*file); return file->failure == 0; }, kRules).has_value();
            if (!read) Raise(kErrInterrupted);
            if (file->failure != 0) Raise(file->failure);
        }
        image = decoder::decodeShown(file->fd, file->st, targetSize(), pictureFormatHint(posixPath));
    }
    decoder::readAheadWhenIdle();
    if (!image || image->isNull()) Raise(kErrInvalidPicture);
    return Picture(std::move(*image));
}

}  // namespace qm
