#include "platform/drives/drive_calls.h"

#include "platform/io/off_loop.h"

#include <QHash>

#include <memory>

namespace qm::drives {

namespace {

struct Lookup {
    io::Completion completion;
    int result = -1;
    struct stat st {};
};

// The first component below "/" stands for the drive: mounts sit there or one
// level down (/media/usb, /mnt/share), and a stall there holds back every path under it.
QByteArray stallKey(const QByteArray& path)
{
    qsizetype cut = path.indexOf('/', 1);
    if (cut > 0) {
        const qsizetype second = path.indexOf('/', cut + 1);
        if (second > 0) cut = second;
    }
    return cut > 0 ? path.left(cut) : path;
}

QHash<QByteArray, std::shared_ptr<Lookup>>& stalled()
{
    static auto& table = *new QHash<QByteArray, std::shared_ptr<Lookup>>;
    return table;
}

}  // namespace

std::optional<struct stat> lookUp(const QByteArray& path, bool follow)
{
    const QByteArray key = stallKey(path);
    if (const auto pending = stalled().value(key)) {
        if (!pending->completion.waitFor(0)) return std::nullopt;
        stalled().remove(key);
    }
    auto lookup = std::make_shared<Lookup>();
    io::post([lookup, path, follow] {
        lookup->result = follow ? ::stat(path.constData(), &lookup->st) : ::lstat(path.constData(), &lookup->st);
        lookup->completion.finish();
    });
    const io::Waited waited = io::waitFor(lookup->completion, {io::Strand::Browse, false, kDriveDeadlineMs});
    // A lookup cut short by AtOnceOnly says nothing of the drive.
    if (waited == io::Waited::TimedOut && !io::AtOnceOnly::active()) stalled().insert(key, lookup);
    if (waited != io::Waited::Done || lookup->result != 0) return std::nullopt;
    return lookup->st;
}

}  // namespace qm::drives
