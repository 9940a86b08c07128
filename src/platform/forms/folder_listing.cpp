#include "platform/forms/folder_listing.h"

#include "platform/core/ansi.h"
#include "platform/drives/windows_names.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace qm {

namespace {
bool isFolder(int dirFd, const dirent& entry)
{
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat st {};
    return ::fstatat(dirFd, entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

QStringList SubfolderNames(const QByteArray& posixFolder)
{
    QStringList names;
    DIR* dir = ::opendir(posixFolder.constData());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        if (isFolder(::dirfd(dir), *entry)) names << drives::WindowsName(FromAnsi(entry->d_name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

}  // namespace qm
