// The drive table: from QUELMARO_DRIVES, or C: = "/" plus the mounted external
// volumes found in /proc/self/mounts.
#include "platform/drives/drives.h"

#include "platform/core/ansi.h"
#include "platform/drives/drive_calls.h"
#include "platform/drives/windows_names.h"

#include <QFile>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::drives {

namespace {

// Stops at one character, so "/" stays "/", while "/mnt/usb//" becomes "/mnt/usb". holds() and
// toWindows() count on roots in this form.
QByteArray withoutTrailingSlash(QByteArray root)
{
    while (root.size() > 1 && root.endsWith('/')) root.chop(1);
    return root;
}

// Mount points in /proc/self/mounts escape blanks, tabs, newlines and
// backslashes as three octal digits.
QByteArray unescapeMountField(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Near the end of the field mid() gives fewer than three bytes, so a backslash there is
        // copied as it stands.
        const QByteArray digits = field.mid(i + 1, 3);
        const bool octal = digits.size() == 3 && std::all_of(digits.begin(), digits.end(), [](char c) {
            return c >= '0' && c <= '7';
        });
        if (field[i] == '\\' && octal) {
            // "\040" gives 32, a blank. Skipping three digits here and the backslash in the loop's
            // own step lands on the next character.
            out += char(digits.toInt(nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The closing slash in each prefix keeps out "/mnt" itself and names such as "/mnt2".
bool isExternalMountPoint(const QByteArray& point)
{
    for (const char* base : {"/media/", "/run/media/", "/mnt/"})
        if (point.startsWith(base)) return true;
    return false;
}

// A block device whose disk the kernel marks removable ("/dev/sdb1" -> sdb).
bool isRemovableDevice(const QByteArray& device)
{
    if (!device.startsWith("/dev/")) return false;
    QByteArray disk = device.mid(5);
    // The name must be a single folder under /sys/class/block, so "/dev/mapper/x" counts as not
    // removable.
    if (disk.contains('/')) return false;
    QFile flag(QStringLiteral("/sys/class/block/%1/removable").arg(QString::fromLatin1(disk)));
    if (!flag.exists()) {
        // A partition: its disk's flag sits one folder up.
        QFile partition(QStringLiteral("/sys/class/block/%1/../removable").arg(QString::fromLatin1(disk)));
        if (!partition.open(QIODevice::ReadOnly)) return false;
        return partition.readAll().trimmed() == "1";
    }
    return flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1";
}

void addMountedVolumes(std::vector<Drive>& table)
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly)) return;
    char next = 'D';
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The empty piece after the last newline has too few fields. Once Z is given out, further
        // mounts get no letter.
        if (fields.size() < 2 || next > 'Z') continue;
        // Unescaping comes after the split at blanks; the other way round, a blank inside a folder
        // name would cut it in two.
        const QByteArray point = withoutTrailingSlash(unescapeMountField(fields[1]));
        if (point == "/" || !(isExternalMountPoint(point) || isRemovableDevice(fields[0]))) continue;
        // A folder mounted over twice is listed twice but keeps one letter. The letter advances
        // only when a drive is added, so there are no gaps.
        bool seen = false;
        for (const Drive& d : table) seen = seen || d.root == point;
        if (seen) continue;
        // udisks names the mount folder after the volume label.
        const QString label = FromAnsi(point.mid(point.lastIndexOf('/') + 1));
        table.push_back({QChar(QLatin1Char(next++)), point, label});
    }
}

QByteArray workingFolder()
{
    QByteArray buffer(4096, '\0');
    // Empty when the call fails, for instance when the path does not fit the buffer.
    if (::getcwd(buffer.data(), static_cast<size_t>(buffer.size())) == nullptr) return {};
    return QByteArray(buffer.constData());
}

// "C=/folder;D=/other": letters in any case, empty items skipped.
std::vector<Drive> parseSpec(const QByteArray& spec)
{
    std::vector<Drive> table;
    for (const QByteArray& item : spec.split(';')) {
        const qsizetype eq = item.indexOf('=');
        // The "=" must be the second character, which also proves item[0] exists before it is
        // read. "C=" without a folder is skipped.
        if (eq != 1 || !QChar::isLetter(uchar(item[0])) || item.size() < 3) continue;
        const QChar letter = QChar(QLatin1Char(item[0])).toUpper();
        // The last item for a letter wins: "C=/a;c=/b" leaves C: at /b.
        std::erase_if(table, [&](const Drive& d) { return d.letter == letter; });
        QByteArray root = item.mid(2);
        // Roots are absolute, so every path made from them is too.
        if (!root.startsWith('/')) root = workingFolder() + '/' + root;
        table.push_back({letter, withoutTrailingSlash(root), QString()});
    }
    std::sort(table.begin(), table.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return table;
}

std::vector<Drive> load()
{
    // A variable that is set but empty still counts as set and gives a table without drives.
    if (qEnvironmentVariableIsSet("QUELMARO_DRIVES")) return parseSpec(qgetenv("QUELMARO_DRIVES"));
    std::vector<Drive> table{{QChar(u'C'), QByteArrayLiteral("/"), QString()}};
    addMountedVolumes(table);
    return table;
}

// Filled on first use. The pointers that find() and holder() return point into this vector, so
// they must not be kept across reload().
std::vector<Drive>& cached()
{
    static std::vector<Drive> table = load();
    return table;
}

bool holds(const QByteArray& root, const QByteArray& path)
{
    if (root == "/") return path.startsWith('/');
    // The byte after the root must be a slash: "/mnt/usb" holds "/mnt/usb/a" but not "/mnt/usb2".
    // The index is in range because a path that starts with the root and differs from it is
    // longer.
    return path == root || (path.startsWith(root) && path[root.size()] == '/');
}

// The drive whose root holds the path, the deepest root winning.
const Drive* holder(const QByteArray& posixPath)
{
    const Drive* best = nullptr;
    for (const Drive& d : cached())
        if (holds(d.root, posixPath) && (!best || d.root.size() > best->root.size())) best = &d;
    return best;
}

}  // namespace

bool Drive::ready() const
{
    // Follows links, so a root may be a link to a folder. This can wait up to kDriveDeadlineMs,
    // and a drive that does not answer reads as not ready.
    const std::optional<struct stat> st = lookUp(root, true);
    return st && S_ISDIR(st->st_mode);
}

QString Drive::displayText() const
{
    QString text = letter.toLower() + QLatin1Char(':');
    if (!label.isEmpty()) text += QStringLiteral(" [") + label + QLatin1Char(']');
    return text;
}

const std::vector<Drive>& table() { return cached(); }

void reload() { cached() = load(); }

const Drive* find(QChar letter)
{
    const QChar upper = letter.toUpper();
    for (const Drive& d : cached())
        if (d.letter == upper) return &d;
    return nullptr;
}

QString currentFolder(QChar letter)
{
    const Drive* drive = find(letter);
    if (!drive) return {};
    const QByteArray cwd = workingFolder();
    // Both pointers come from the same table, so comparing them compares drives. An empty working
    // folder has no holder and falls through to the root.
    if (holder(cwd) == drive)
        if (const auto path = toWindows(cwd)) return *path;
    return drive->letter + QStringLiteral(":\\");
}

std::optional<QString> toWindows(const QByteArray& posixPath)
{
    const Drive* drive = holder(posixPath);
    if (!drive) return std::nullopt;
    // For a root other than "/" the rest keeps its leading slash, whose empty part the loop skips:
    // "/media/usb/a/b" on D: becomes "D:\a\b", and the root itself "D:\".
    const QByteArray rest = posixPath.mid(drive->root == "/" ? 1 : drive->root.size());
    QStringList names;
    for (const QByteArray& part : rest.split('/'))
        if (!part.isEmpty()) names << WindowsName(FromAnsi(part));
    return drive->letter + QStringLiteral(":\\") + names.join(QLatin1Char('\\'));
}

}  // namespace qm::drives
