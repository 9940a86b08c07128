#include "platform/forms/folder_listing.h"

#include "platform/core/ansi.h"
#include "platform/drives/windows_names.h"

#include <algorithm>

namespace qm {

QStringList SubfolderNames(const io::FolderRead& read)
{
    std::vector<io::FolderRead::Entry*> entries;
    read.readyFrom(0, entries);
    QStringList names;
    for (const io::FolderRead::Entry* entry : entries)
        if (entry->name[0] != '.' && entry->leadsToFolder) names << drives::WindowsName(FromAnsi(entry->name.c_str()));
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

}  // namespace qm
