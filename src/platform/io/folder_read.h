// One pass over a folder's entries, read on I/O threads and shared by whoever
// lists that folder at about the same moment (the folder list's subfolders
// and the file scan), so opening a folder costs one listing. Entries become
// ready as they are read; those whose kind the listing leaves unknown (no
// d_type), and links, are looked at many at a time, and are ready once looked
// at: on a network share a slow lookup holds back no other entry.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qm::io {

class FolderRead : public std::enable_shared_from_this<FolderRead> {
public:
    struct Entry {
        std::string name;
        unsigned char type = 0;     // d_type, or the kind the lstat found (DT_UNKNOWN when it failed)
        bool leadsToFolder = false;  // a folder, or a link to one
        // The lstat, once one was taken: for an unknown kind, or asked for.
        enum State : int { NotLooked, Asked, Looked, LookFailed };
        std::atomic<int> state{NotLooked};
        std::unique_ptr<struct stat> st;  // made by the lookup: most entries never need one
    };

    // The read of posixFolder under way, or finished within the last moment
    // and the folder unchanged since; else a new one. On the window's thread only.
    static std::shared_ptr<FolderRead> of(const QByteArray& posixFolder);

    ~FolderRead();
    FolderRead(const FolderRead&) = delete;
    FolderRead& operator=(const FolderRead&) = delete;

    // The entries ready after the first `from`, appended to out.
    void readyFrom(size_t from, std::vector<Entry*>& out) const;
    // Every entry read and looked at as the listing needs (asked lookups aside).
    bool complete() const;
    // errno of opening the folder; 0 while it opens or once it has.
    int openError() const;
    // Has each entry's lstat taken, side by side; each is Looked or LookFailed when done.
    void lookUp(const std::vector<Entry*>& entries);
    // A number that grows with every change (entries ready, lookups ended).
    uint64_t version() const;
    // True once version() passes seen, waiting at most ms.
    bool waitBeyond(uint64_t seen, int ms) const;
    // True once complete, waiting at most ms.
    bool waitComplete(int ms) const;
    // Runs then on context's thread once the read is complete (at once if it is).
    void whenComplete(QObject* context, std::function<void()> then);

    // Passes over folders begun so far (for tests and benchmarks).
    static uint64_t passesBegun();

private:
    explicit FolderRead(QByteArray posixFolder);
    void start();
    void read();                   // on an I/O thread
    void queueLookups(const std::vector<Entry*>& entries, bool automatic);
    void lookOne(Entry* entry, bool automatic);  // on an I/O thread
    void changed(std::unique_lock<std::mutex>& lock);  // under the lock; may release it

    const QByteArray folder_;
    int folderFd_ = -1;  // kept open for lookups until the read goes
    mutable std::mutex mutex_;
    mutable std::condition_variable change_;
    std::deque<Entry> entries_;       // stays where it is for the pointers to it
    std::vector<Entry*> ready_;
    std::deque<std::pair<Entry*, bool>> lookups_;  // waiting for a thread; true when automatic
    int lookers_ = 0;
    size_t automaticPending_ = 0;
    bool listed_ = false;
    int openError_ = 0;
    struct stat times_ {};  // the folder's as the pass began
    uint64_t version_ = 0;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> thens_;
    std::atomic<int64_t> completedAtMs_{-1};
};

}  // namespace qm::io
