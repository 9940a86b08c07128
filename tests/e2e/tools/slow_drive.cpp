// A drive that answers slowly, stalls and counts what it is asked: a FUSE file
// system standing in for a network share, a sleeping disk or a dead server.
//
//   slow_drive TREE MOUNTPOINT COUNTS
//
// Mounts read-only at MOUNTPOINT and serves there until it is killed (kill it,
// then `umount -l MOUNTPOINT`: a killed drive fails every call still waiting on
// it). A call that waits ends early only when its caller is being killed or
// traced (a leak checker at exit), failing with EINTR. Exits 77, saying why, where it cannot mount (not root, no /dev/fuse).
// libfuse3, not Debian's python3-fuse: that one is built on libfuse2, which
// never asks the kernel for parallel directory operations. Even so, the kernel
// here (7.x) serves the first lookups of names in one folder one after another;
// lookups across folders, repeated lookups of known names and attribute reads
// run side by side.
//
// TREE is a JSON file:
//   {"cache": 0.1,            kernel entry and attribute timeouts, s (default 1)
//    "stalled": 3600,         every call waits this long: a drive that stopped answering
//    "entries": [
//      {"path": "lento", "list_delay": 6, "lookup_delay": 0.01, "types": false},
//      {"path": "lento/a.jpg", "from": "/tmp/a.jpg", "rate": 160000,
//       "lookup_stall": 20, "read_stall": 20},
//      {"path": "nas/f%04d.jpg", "count": 2000, "text": "x"}]}
// A folder (an entry without "from" or "text", or the parent of one) may have
// list_delay (s per listing pass), lookup_delay (s per lookup of an entry in it)
// and types (false: its listing gives no entry's type, d_type DT_UNKNOWN, as on
// drives where every entry needs a lookup; default true). A file has its bytes
// "from" a file (read once at start) or a "text", and may have rate (bytes/s:
// reads pass one after another, each waiting in proportion to the size asked,
// and are never short: the kernel would take a short read for the end of the
// file), lookup_stall (s each lookup of it waits) and read_stall (s each read
// waits). "count" makes that many entries, the path a printf format of the number.
//
// COUNTS is rewritten whole (atomically) within 50 ms of any call, and first
// once mounted, as lines "KIND COUNT PATH" (PATH from the drive's root, "/"):
//   listings  listing passes of a folder      listing  passes under way now
//   lookups   lookups and attribute reads     statfs   free-space queries
//   opens     opens of a file                 reads    reads of a file
//   bytes     bytes read
// and "first KIND SECONDS PATH" and "last KIND SECONDS PATH": when the first and
// the last call of KIND reached PATH, on the CLOCK_MONOTONIC clock, which every
// process shares (python's time.monotonic).
#define FUSE_USE_VERSION 312
#include <fuse3/fuse.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kSkip = 77;  // the test runner's "skipped"

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A number field ("Tgid:", "TracerPid:") of a task's /proc status, or -1.
long statusField(const std::string& status, const char* field)
{
    FILE* f = std::fopen(status.c_str(), "r");
    if (f == nullptr) return -1;
    char line[256];
    long value = -1;
    const size_t length = std::strlen(field);
    while (value < 0 && std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, field, length) == 0) value = std::strtol(line + length, nullptr, 10);
    }
    std::fclose(f);
    return value;
}

// Whether the thread that made the call being served is to be let go: it is
// being killed (SIGKILL pending, as every thread of a process that exits has),
// it is gone, or a tracer holds one of its process's threads (the sanitizers'
// leak check stops every thread at the process's exit, one after another, and
// waits for each: also for one waiting on a page this call is to fill).
bool callerLetGo()
{
    const std::string task = "/proc/" + std::to_string(fuse_get_context()->pid);
    FILE* f = std::fopen((task + "/status").c_str(), "r");
    if (f == nullptr) return true;
    char line[256];
    bool killed = false;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "SigPnd:", 7) == 0 || std::strncmp(line, "ShdPnd:", 7) == 0)
            killed = killed || (std::strtoull(line + 7, nullptr, 16) & (1ULL << (SIGKILL - 1))) != 0;
    }
    std::fclose(f);
    if (killed) return true;
    const std::string tasks = "/proc/" + std::to_string(statusField(task + "/status", "Tgid:")) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr) return true;
    bool traced = false;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] != '.')
            traced = traced || statusField(tasks + '/' + entry->d_name + "/status", "TracerPid:") > 0;
    }
    closedir(folder);
    return traced;
}

// Waits as the call's delay or stall; false when the caller is let go
// meanwhile. Like a hard network mount, signals do not end the wait, but a
// killed process is let go, so it can end. Looked at without waiting for
// the kernel's interrupt, which reads ahead of the caller never get.
bool waitSeconds(double seconds)
{
    const double until = monotonicSeconds() + seconds;
    for (double left = seconds; left > 0; left = until - monotonicSeconds()) {
        if (callerLetGo()) return false;
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, 0.02)));
    }
    return true;
}

struct Node {
    bool folder = true;
    std::map<std::string, std::unique_ptr<Node>> children;
    std::shared_ptr<const QByteArray> data = std::make_shared<QByteArray>();
    double listDelay = 0, lookupDelay = 0, lookupStall = 0, readStall = 0, rate = 0;
    bool types = true;
    std::mutex link;       // one link per file: reads asked side by side pass in turn
    double linkFree = 0;   // when the link has passed every byte asked so far
};

class Counts {
public:
    explicit Counts(std::string path) : path_(std::move(path)) {}

    void add(const char* kind, const std::string& path, long n = 1)
    {
        {
            const std::lock_guard lock(mutex_);
            counts_[{kind, path}] += n;
            const double now = monotonicSeconds();
            first_.try_emplace({kind, path}, now);
            last_[{kind, path}] = now;
            dirty_ = true;
        }
        wake_.notify_one();
    }

    void write()
    {
        std::string text;
        {
            const std::lock_guard lock(mutex_);
            for (const auto& [key, n] : counts_) text += key.first + ' ' + std::to_string(n) + ' ' + key.second + '\n';
            char seconds[32];
            for (const auto& [name, stamps] : {std::pair{"first ", &first_}, std::pair{"last ", &last_}}) {
                for (const auto& [key, t] : *stamps) {
                    std::snprintf(seconds, sizeof seconds, "%.6f", t);
                    text += name + key.first + ' ' + seconds + ' ' + key.second + '\n';
                }
            }
            dirty_ = false;
        }
        const std::string temporary = path_ + ".new";
        if (FILE* f = std::fopen(temporary.c_str(), "w")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
            std::rename(temporary.c_str(), path_.c_str());
        }
    }

    [[noreturn]] void keepWritten()
    {
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return dirty_; });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a burst of calls, one write
            write();
        }
    }

private:
    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool dirty_ = false;
    std::map<std::pair<std::string, std::string>, long> counts_;
    std::map<std::pair<std::string, std::string>, double> first_, last_;
};

struct Drive {
    Node root;
    double stalled = 0, cache = 1;
    time_t started = time(nullptr);
    std::unique_ptr<Counts> counts;

    Node* find(const std::string& path)
    {
        Node* node = &root;
        size_t at = 1;
        while (at < path.size()) {
            const size_t end = std::min(path.find('/', at), path.size());
            const auto child = node->children.find(path.substr(at, end - at));
            if (!node->folder || child == node->children.end()) return nullptr;
            node = child->second.get();
            at = end + 1;
        }
        return node;
    }
};

Drive* drive;

Node& place(const std::string& path)
{
    Node* node = &drive->root;
    size_t at = 0;
    while (at < path.size()) {
        size_t end = std::min(path.find('/', at), path.size());
        if (end > at) {
            auto& child = node->children[path.substr(at, end - at)];
            if (!child) child = std::make_unique<Node>();
            node = child.get();
        }
        at = end + 1;
    }
    return *node;
}

bool load(const char* specPath)
{
    QFile file(QString::fromLocal8Bit(specPath));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QJsonObject tree = QJsonDocument::fromJson(file.readAll()).object();
    drive->stalled = tree.value(QStringLiteral("stalled")).toDouble(0);
    drive->cache = tree.value(QStringLiteral("cache")).toDouble(1);
    std::map<QString, std::shared_ptr<const QByteArray>> sources;  // one read per source
    for (const auto& value : tree.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString from = entry.value(QStringLiteral("from")).toString();
        std::shared_ptr<const QByteArray> data;
        if (!from.isEmpty()) {
            auto& source = sources[from];
            if (!source) {
                QFile bytes(from);
                if (!bytes.open(QIODevice::ReadOnly)) {
                    std::fprintf(stderr, "slow_drive: cannot read %s\n", qPrintable(from));
                    return false;
                }
                source = std::make_shared<QByteArray>(bytes.readAll());
            }
            data = source;
        } else if (entry.contains(QStringLiteral("text"))) {
            data = std::make_shared<QByteArray>(entry.value(QStringLiteral("text")).toString().toUtf8());
        }
        const QByteArray format = entry.value(QStringLiteral("path")).toString().toUtf8();
        const int count = entry.value(QStringLiteral("count")).toInt(0);
        for (int n = 0; n < std::max(count, 1); ++n) {
            char path[4096];
            if (count > 0)
                std::snprintf(path, sizeof path, format.constData(), n);
            else
                std::snprintf(path, sizeof path, "%s", format.constData());
            Node& node = place(path);
            if (data) {
                node.folder = false;
                node.data = data;
            }
            auto number = [&](const char* key, double& into) {
                into = entry.value(QLatin1String(key)).toDouble(into);
            };
            number("list_delay", node.listDelay);
            number("lookup_delay", node.lookupDelay);
            number("lookup_stall", node.lookupStall);
            number("read_stall", node.readStall);
            number("rate", node.rate);
            node.types = entry.value(QStringLiteral("types")).toBool(node.types);
        }
    }
    return true;
}

std::string parentOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

void* init(fuse_conn_info* conn, fuse_config* config)
{
    // Lookups side by side, as a network share serves them; a listing without
    // the attributes, so entries need lookups unless their type is given.
    conn->want |= FUSE_CAP_PARALLEL_DIROPS;
    conn->want &= ~unsigned(FUSE_CAP_READDIRPLUS | FUSE_CAP_READDIRPLUS_AUTO);
    config->entry_timeout = config->attr_timeout = drive->cache;
    config->negative_timeout = 0;
    drive->counts->write();  // the test's sign that the drive is mounted
    std::thread([] { drive->counts->keepWritten(); }).detach();
    return nullptr;
}

int getattr(const char* path, struct stat* st, fuse_file_info*)
{
    drive->counts->add("lookups", path);
    if (!waitSeconds(drive->stalled)) return -EINTR;
    const Node* node = drive->find(path);
    if (node == nullptr) return -ENOENT;
    if (std::strcmp(path, "/") != 0 && !waitSeconds(drive->find(parentOf(path))->lookupDelay + node->lookupStall))
        return -EINTR;
    *st = {};
    st->st_mode = node->folder ? S_IFDIR | 0755 : S_IFREG | 0644;
    st->st_nlink = node->folder ? 2 : 1;
    st->st_size = node->data->size();
    st->st_atime = st->st_mtime = st->st_ctime = drive->started;
    return 0;
}

int statfs(const char*, struct statvfs* st)
{
    drive->counts->add("statfs", "/");
    if (!waitSeconds(drive->stalled)) return -EINTR;
    *st = {};
    st->f_bsize = st->f_frsize = 4096;
    st->f_blocks = 1 << 20;
    st->f_bfree = st->f_bavail = 1 << 19;
    st->f_files = 1 << 16;
    st->f_ffree = st->f_favail = 1 << 15;
    st->f_namemax = 255;
    return 0;
}

int readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    drive->counts->add("listings", path);
    drive->counts->add("listing", path);
    int result = 0;
    if (const Node* node = drive->find(path); node == nullptr || !node->folder) {
        result = -ENOTDIR;
    } else if (!waitSeconds(drive->stalled + node->listDelay)) {
        result = -EINTR;
    } else {
        struct stat type {};
        const struct stat* given = node->types ? &type : nullptr;
        type.st_mode = S_IFDIR;
        fill(buffer, ".", given, 0, fuse_fill_dir_flags{});
        fill(buffer, "..", given, 0, fuse_fill_dir_flags{});
        for (const auto& [name, child] : node->children) {
            type.st_mode = child->folder ? S_IFDIR : S_IFREG;
            fill(buffer, name.c_str(), given, 0, fuse_fill_dir_flags{});
        }
    }
    drive->counts->add("listing", path, -1);
    return result;
}

int open(const char* path, fuse_file_info* fi)
{
    drive->counts->add("opens", path);
    if (!waitSeconds(drive->stalled)) return -EINTR;
    const Node* node = drive->find(path);
    if (node == nullptr) return -ENOENT;
    if (node->folder) return -EISDIR;
    return (fi->flags & O_ACCMODE) == O_RDONLY ? 0 : -EROFS;
}

int read(const char* path, char* into, size_t size, off_t offset, fuse_file_info*)
{
    drive->counts->add("reads", path);
    if (!waitSeconds(drive->stalled)) return -EINTR;
    Node* node = drive->find(path);
    if (node == nullptr) return -ENOENT;
    const QByteArray& data = *node->data;
    const size_t n = offset >= data.size() ? 0 : std::min(size, size_t(data.size() - offset));
    std::memcpy(into, data.constData() + offset, n);
    if (!waitSeconds(node->readStall)) return -EINTR;
    if (node->rate > 0) {
        double until = 0;
        {
            const std::lock_guard lock(node->link);
            node->linkFree = std::max(node->linkFree, monotonicSeconds()) + double(n) / node->rate;
            until = node->linkFree;
        }
        if (!waitSeconds(until - monotonicSeconds())) return -EINTR;
    }
    drive->counts->add("bytes", path, long(n));
    return int(n);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s TREE MOUNTPOINT COUNTS\n", argv[0]);
        return 2;
    }
    const char* why = nullptr;
    if (geteuid() != 0) {
        why = "not root (the drive is mounted for every user, which needs root here)";
    } else if (const int fd = ::open("/dev/fuse", O_RDWR); fd < 0) {
        why = "/dev/fuse cannot be opened";
    } else {
        ::close(fd);
    }
    if (why != nullptr) {
        std::fprintf(stderr, "slow_drive: cannot mount a test drive here: %s; skipped\n", why);
        return kSkip;
    }
    drive = new Drive;
    // Absolute: the file system's loop serves from the root folder.
    std::string counts = argv[3];
    if (counts.front() != '/') {
        char here[PATH_MAX];
        counts = std::string(getcwd(here, sizeof here) ? here : "") + '/' + counts;
    }
    drive->counts = std::make_unique<Counts>(counts);
    if (!load(argv[1])) {
        std::fprintf(stderr, "slow_drive: cannot read the tree %s\n", argv[1]);
        return 2;
    }
    fuse_operations operations{};
    operations.init = init;
    operations.getattr = getattr;
    operations.statfs = statfs;
    operations.readdir = readdir;
    operations.open = open;
    operations.read = read;
    char program[] = "slow_drive", o[] = "-o", options[] = "ro,allow_other,default_permissions,fsname=slow_drive";
    char* args[] = {program, o, options, nullptr};
    fuse_args arguments = FUSE_ARGS_INIT(3, args);
    fuse* fs = fuse_new(&arguments, &operations, sizeof operations, nullptr);
    if (fs == nullptr || fuse_mount(fs, argv[2]) != 0) return 1;
    // Many calls side by side, each in a thread of its own that stays for the next.
    fuse_loop_config* loop = fuse_loop_cfg_create();
    fuse_loop_cfg_set_max_threads(loop, 200);
    fuse_loop_cfg_set_idle_threads(loop, 200);
    return fuse_loop_mt(fs, loop) == 0 ? 0 : 1;
}
