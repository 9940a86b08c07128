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

// Lookups still under way, by path ("L" or "F" for lstat or stat, then the
// path): asking again joins the one in flight, so a path whose drive stalls
// costs one stalled call, however often it is asked for.
QHash<QByteArray, std::shared_ptr<Lookup>>& underWay()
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
    const QByteArray asked = (follow ? "F" : "L") + path;
    std::shared_ptr<Lookup> lookup = underWay().value(asked);
    if (!lookup || lookup->completion.waitFor(0)) {
        lookup = std::make_shared<Lookup>();
        underWay().insert(asked, lookup);
        io::post([lookup, path, follow] {
            lookup->result = follow ? ::stat(path.constData(), &lookup->st) : ::lstat(path.constData(), &lookup->st);
            lookup->completion.finish();
        });
    }
    const io::Waited waited = io::waitFor(lookup->completion, {io::Strand::Browse, false, kDriveDeadlineMs});
    // A lookup cut short by AtOnceOnly says nothing of the drive.
    if (waited == io::Waited::TimedOut && !io::AtOnceOnly::active()) stalled().insert(key, lookup);
    if (waited == io::Waited::Done && underWay().value(asked) == lookup) underWay().remove(asked);
    if (waited != io::Waited::Done || lookup->result != 0) return std::nullopt;
    return lookup->st;
}

}  // namespace qm::drives
