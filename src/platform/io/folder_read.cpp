/*
 * Lists a folder once on an I/O thread and lets several openers share the result. The window's
 * thread gets a read from of(), which reuses a running or fresh one or starts another; read() then
 * fills entries_ and passes kinds the listing left open to a bounded set of lookup jobs. Results,
 * counters and flags are guarded by mutex_, and changes are announced through changed(), which
 * wakes waiters and releases the completion callbacks. Jobs hold a shared pointer to the read, so
 * it outlives callers that gave up.
 */
#include "platform/io/folder_read.h"

#include "platform/io/io_threads.h"
#include "platform/io/off_loop.h"

#include <QElapsedTimer>
#include <QHash>

#include <array>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace qm::io {

namespace {

// Entries handed over at a time: often enough for the list to fill as the
// folder is read, rarely enough that the lock costs nothing.
constexpr size_t kChunk = 64;
// Lookups of one folder in flight at once: a network share serves them side by side.
constexpr int kLookers = 32;
// A read this recent of a folder unchanged since still describes it: opening
// it again (the folder list, then the scan) costs no second pass.
constexpr qint64 kFreshMs = 2000;
// How long of() waits for the single stat before it starts a new pass instead.
constexpr int kChangeLookMs = 2000;

std::atomic<uint64_t> passes{0};

// Milliseconds since the first call, so only differences mean anything. The clock is never
// destroyed, as an I/O thread may still ask for the time while the program ends.
qint64 nowMs()
{
    static const QElapsedTimer& clock = *[] {
        auto* timer = new QElapsedTimer;
        timer->start();
        return timer;
    }();
    return clock.elapsed();
}

// The inode is compared too, so another folder put under the same name does not pass for the old
// one.
bool sameTimes(const struct stat& a, const struct stat& b)
{
    return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec && a.st_ino == b.st_ino;
}

bool isDots(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }

// Used without a lock, which holds only while of() stays on the window's thread. The map holds
// weak pointers, so it keeps no read alive; the ring of four does.
struct Registry {
    QHash<QByteArray, std::weak_ptr<FolderRead>> byFolder;
    std::array<std::shared_ptr<FolderRead>, 4> recent;  // kept alive between two openers
    size_t next = 0;
};

Registry& registry()
{
    static Registry& instance = *new Registry;
    return instance;
}

}  // namespace

std::shared_ptr<FolderRead> FolderRead::of(const QByteArray& posixFolder)
{
    Registry& r = registry();
    if (std::shared_ptr<FolderRead> known = r.byFolder.value(posixFolder).lock()) {
        const int64_t completed = known->completedAtMs_.load();
        // Still under way: the caller joins it, however long ago it began.
        if (completed < 0) return known;
        // A read that failed to open is never reused, so the next opener tries again.
        if (nowMs() - completed < kFreshMs && known->openError() == 0) {
            // One lookup, in place of a second pass, says nothing was added or removed since.
            const auto now = offLoop(
                [posixFolder] {
                    struct stat st {};
                    return std::make_pair(::stat(posixFolder.constData(), &st) == 0, st);
                },
                {Strand::Browse, false, kChangeLookMs});
            // No answer in time, a failed stat or changed times all lead to a new pass.
            if (now && now->first && sameTimes(now->second, known->times_)) return known;
        }
    }
    std::shared_ptr<FolderRead> read(new FolderRead(posixFolder));
    r.byFolder.insert(posixFolder, read);
    r.recent[r.next++ % r.recent.size()] = read;
    // Forgotten reads leave no key behind.
    for (auto it = r.byFolder.begin(); it != r.byFolder.end();) it = it->expired() ? r.byFolder.erase(it) : ++it;
    // Separate from the constructor because start() calls shared_from_this(), which needs an
    // owning shared pointer first.
    read->start();
    return read;
}

FolderRead::FolderRead(QByteArray posixFolder) : folder_(std::move(posixFolder)) {}

FolderRead::~FolderRead()
{
    if (folderFd_ >= 0) ::close(folderFd_);
}

uint64_t FolderRead::passesBegun() { return passes.load(); }

void FolderRead::start()
{
    ++passes;
    post([self = shared_from_this()] { self->read(); });
}

void FolderRead::read()
{
    const int fd = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The stream gets a duplicate descriptor, since closedir closes its own; the original stays
    // open for the lookups.
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    std::unique_lock lock(mutex_);
    if (dir == nullptr) {
        if (fd >= 0) ::close(fd);
        openError_ = errno != 0 ? errno : EIO;
        listed_ = true;
        changed(lock);
        return;
    }
    folderFd_ = fd;
    ::fstat(fd, &times_);
    lock.unlock();
    std::vector<Entry*> unknown;
    size_t fresh = 0;
    for (;;) {
        const dirent* found = ::readdir(dir);
        lock.lock();
        if (found != nullptr && !isDots(found->d_name)) {
            // A deque keeps its elements in place when it grows at the end, so the pointers given
            // to ready_ and the lookup queue stay valid.
            Entry& entry = entries_.emplace_back();
            entry.name = found->d_name;
            entry.type = found->d_type;
            entry.leadsToFolder = found->d_type == DT_DIR;
            if (found->d_type == DT_UNKNOWN || found->d_type == DT_LNK) {
                unknown.push_back(&entry);
            } else {
                ready_.push_back(&entry);
                ++fresh;
            }
        }
        const bool end = found == nullptr;
        if (end) listed_ = true;
        // With 150 plain files, waiters are told after 64, after 128 and at the end with the last
        // 22.
        if (end || fresh >= kChunk || unknown.size() >= kChunk) {
            fresh = 0;
            if (!unknown.empty()) {
                // Counted before the lock is let go: with listed_ already set, the read would
                // otherwise look complete while these lookups are still to come.
                automaticPending_ += unknown.size();
                lock.unlock();
                queueLookups(unknown, true);
                unknown.clear();
                lock.lock();
            }
            changed(lock);
        }
        lock.unlock();
        if (end) break;
    }
    ::closedir(dir);
}

void FolderRead::lookUp(const std::vector<Entry*>& entries)
{
    std::vector<Entry*> asked;
    for (Entry* entry : entries) {
        int expected = Entry::NotLooked;
        // Only the caller that moves the state from NotLooked queues the entry, so repeated
        // requests cost one lookup.
        if (entry->state.compare_exchange_strong(expected, Entry::Asked)) asked.push_back(entry);
    }
    if (!asked.empty()) queueLookups(asked, false);
}

void FolderRead::queueLookups(const std::vector<Entry*>& entries, bool automatic)
{
    int start = 0;
    {
        const std::lock_guard lock(mutex_);
        for (Entry* entry : entries) lookups_.emplace_back(entry, automatic);
        // From no lookers, 64 entries start 32 jobs; another 64 queued while those run start none,
        // as the running jobs drain the queue.
        start = std::min<int>(kLookers - lookers_, int(lookups_.size()));
        lookers_ += start;
    }
    for (int i = 0; i < start; ++i) {
        post([self = shared_from_this()] {
            std::unique_lock lock(self->mutex_);
            while (!self->lookups_.empty()) {
                const auto [entry, byListing] = self->lookups_.front();
                self->lookups_.pop_front();
                lock.unlock();
                self->lookOne(entry, byListing);
                lock.lock();
            }
            // Lowered under the same lock that found the queue empty, so an entry added later sees
            // the free place and starts a job for itself.
            --self->lookers_;
        });
    }
}

void FolderRead::lookOne(Entry* entry, bool automatic)
{
    struct stat st {};
    const bool looked = ::fstatat(folderFd_, entry->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    bool folder = looked && S_ISDIR(st.st_mode);
    // The stored lstat describes the link itself; a second, following call tells whether it leads
    // to a folder. A dangling link does not.
    if (looked && S_ISLNK(st.st_mode)) {
        struct stat target {};
        folder = ::fstatat(folderFd_, entry->name.c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode);
    }
    std::unique_lock lock(mutex_);
    if (looked) entry->st = std::make_unique<struct stat>(st);
    if (automatic) {
        entry->type = looked ? static_cast<unsigned char>(IFTODT(st.st_mode)) : static_cast<unsigned char>(DT_UNKNOWN);
        entry->leadsToFolder = folder;
        // A failed lookup makes the entry ready as well, else the read would never complete.
        ready_.push_back(entry);
        --automaticPending_;
    }
    // Stored after st is set, with release order, so a reader that loads the state with acquire
    // order and sees Looked also sees st.
    entry->state.store(looked ? Entry::Looked : Entry::LookFailed, std::memory_order_release);
    changed(lock);
}

// Callbacks are swapped out under the lock, so each is handed over once. The lock is held again on
// return, as read() goes on to unlock it.
void FolderRead::changed(std::unique_lock<std::mutex>& lock)
{
    ++version_;
    const bool done = listed_ && automaticPending_ == 0;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> thens;
    if (done) {
        if (completedAtMs_.load() < 0) completedAtMs_.store(nowMs());
        thens.swap(thens_);
    }
    lock.unlock();
    change_.notify_all();
    for (auto& [context, then] : thens) onWindowThread(context, std::move(then));
    lock.lock();
}

void FolderRead::readyFrom(size_t from, std::vector<Entry*>& out) const
{
    const std::lock_guard lock(mutex_);
    // ready_ only grows at its end, so a caller can pass the number it already has; a number at or
    // past the size adds nothing.
    if (from < ready_.size()) out.insert(out.end(), ready_.begin() + qsizetype(from), ready_.end());
}

bool FolderRead::complete() const
{
    const std::lock_guard lock(mutex_);
    return listed_ && automaticPending_ == 0;
}

int FolderRead::openError() const
{
    const std::lock_guard lock(mutex_);
    return openError_;
}

uint64_t FolderRead::version() const
{
    const std::lock_guard lock(mutex_);
    return version_;
}

bool FolderRead::waitBeyond(uint64_t seen, int ms) const
{
    std::unique_lock lock(mutex_);
    return change_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return version_ > seen; });
}

bool FolderRead::waitComplete(int ms) const
{
    std::unique_lock lock(mutex_);
    return change_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return listed_ && automaticPending_ == 0; });
}

void FolderRead::whenComplete(QObject* context, std::function<void()> then)
{
    {
        const std::lock_guard lock(mutex_);
        // Checked and stored under one lock, so the read cannot complete in between and leave the
        // callback waiting.
        if (!(listed_ && automaticPending_ == 0)) {
            thens_.emplace_back(QPointer<QObject>(context), std::move(then));
            return;
        }
    }
    // Queued even when the read is already complete, so the callback never runs inside this call.
    onWindowThread(QPointer<QObject>(context), std::move(then));
}

}  // namespace qm::io
