#include "platform/picture/read_ahead.h"

#include "platform/core/failure.h"
#include "platform/drives/drives.h"
#include "platform/io/io_threads.h"
#include "platform/io/off_loop.h"
#include "platform/picture/decoder_client.h"
#include "platform/picture/format_hint.h"
#include "platform/picture/load_picture.h"
#include "platform/picture/regular_file.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QSet>

namespace qm {

namespace {

// Beyond the next and the previous entry, two more in the direction of travel.
constexpr int kFurther = 2;

struct ReadAhead {
    ReadAheadSource source;
    bool wanted = false;
    int lastSelected = 0;
    int travel = 1;
    QPointer<QObject> watcher;  // lives with the application

    void run()
    {
        wanted = false;
        if (!source.selected) return;
        const int selected = source.selected();
        if (selected <= 0) return;
        if (lastSelected > 0 && selected != lastSelected) travel = selected > lastSelected ? 1 : -1;
        lastSelected = selected;
        // A path that its drive does not resolve at once is not read ahead.
        const io::AtOnceOnly atOnce;
        for (int index : decoder::readAheadOrder(selected, source.count(), travel)) {
            try {
                const std::optional<QByteArray> posix = drives::toPosix(source.pathAt(index));
                if (posix && !opening.contains(*posix)) open(*posix);
            } catch (const Failure&) {
                // Missing, unreadable or not a regular file: nothing to read ahead.
            }
        }
    }

    // Opened, then read, on I/O threads: the window never waits for a picture
    // it has not been asked to show. Missing, unreadable or not a regular file:
    // nothing to read ahead.
    void open(const QByteArray& posix)
    {
        opening.insert(posix);
        const QSize target = PictureTargetSize();
        io::post([this, posix, target, context = QPointer<QObject>(watcher)] {
            std::shared_ptr<OpenFile> file = openRegularFile(posix);
            io::onWindowThread(context, [this, posix, target, file] { opened(posix, target, file); });
        });
    }

    // Read only when the picture is neither decoded nor being decoded.
    void opened(const QByteArray& posix, const QSize& target, const std::shared_ptr<OpenFile>& file)
    {
        if (file->failure != 0 || target != PictureTargetSize() || !decoder::wantedAhead(file->st, target)) {
            opening.remove(posix);
            return;
        }
        io::post([this, posix, target, file, context = QPointer<QObject>(watcher)] {
            readWhole(*file);
            io::onWindowThread(context, [this, posix, target, file] {
                opening.remove(posix);
                if (file->failure == 0 && target == PictureTargetSize())
                    decoder::decodeAhead(file->fd, file->st, target, pictureFormatHint(posix));
            });
        });
    }

    QSet<QByteArray> opening;  // paths being opened or read
};

ReadAhead& readAhead()
{
    static ReadAhead instance;
    return instance;
}

}  // namespace

void SetReadAheadSource(ReadAheadSource source) { readAhead().source = std::move(source); }

namespace decoder {

void readAheadWhenIdle()
{
    ReadAhead& state = readAhead();
    state.wanted = true;
    if (state.watcher || QAbstractEventDispatcher::instance() == nullptr) return;
    state.watcher = new QObject(QCoreApplication::instance());
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, state.watcher,
                     [] {
                         if (readAhead().wanted) readAhead().run();
                     });
}

std::vector<int> readAheadOrder(int selected, int count, int travel)
{
    std::vector<int> order;
    for (int index : {selected + 1, selected - 1})
        if (index >= 1 && index <= count) order.push_back(index);
    for (int step = 2; step < 2 + kFurther; ++step) {
        const int index = selected + travel * step;
        if (index >= 1 && index <= count) order.push_back(index);
    }
    return order;
}

}  // namespace decoder

}  // namespace qm
