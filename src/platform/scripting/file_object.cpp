#include "platform/scripting/file_object.h"

#include "platform/core/ansi.h"
#include "platform/core/failure.h"
#include "platform/scripting/file_status.h"
#include "platform/win32/shell.h"

#include <QDateTime>

namespace qm::scripting {

namespace {

QDateTime localTime(const statx_timestamp& t)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000, Qt::LocalTime);
}

bool before(const statx_timestamp& a, const statx_timestamp& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The birth time where the file system records one (0 means it was not);
// otherwise the earliest time known, the older of modification and change.
QDateTime creationTime(const struct statx& s)
{
    if ((s.stx_mask & STATX_BTIME) && (s.stx_btime.tv_sec != 0 || s.stx_btime.tv_nsec != 0))
        return localTime(s.stx_btime);
    return localTime(before(s.stx_mtime, s.stx_ctime) ? s.stx_mtime : s.stx_ctime);
}

bool is(const QString& member, const char16_t* name) { return member.compare(name, Qt::CaseInsensitive) == 0; }

}  // namespace

QVariant FileObject::Invoke(const QString& member, const QVariantList& /*args*/)
{
    if (is(member, u"DateCreated")) return creationTime(FileStatus(posixPath_));
    if (is(member, u"DateLastModified")) return localTime(FileStatus(posixPath_).stx_mtime);
    if (is(member, u"DateLastAccessed")) return localTime(FileStatus(posixPath_).stx_atime);
    if (is(member, u"Size")) return QVariant::fromValue(qint64(FileStatus(posixPath_).stx_size));
    if (is(member, u"Type")) {
        FileStatus(posixPath_);
        SHFILEINFOA info{};
        if (SHGetFileInfoA(ToAnsi(windowsPath_).constData(), 0, &info, sizeof info, SHGFI_TYPENAME) == 0)
            Raise(kErrFileNotFound);
        return FromAnsi(info.szTypeName);
    }
    Raise(kErrNoSuchMember);
}

}  // namespace qm::scripting
