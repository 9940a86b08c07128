#include "platform/scripting/file_system_object.h"

#include "platform/core/failure.h"
#include "platform/drives/drives.h"
#include "platform/forms/automation.h"
#include "platform/scripting/file_object.h"
#include "platform/scripting/file_status.h"

namespace qm {

namespace {

// Only GetFile: the one member the program calls.
class FileSystemObject : public AutomationObject {
public:
    QVariant Invoke(const QString& member, const QVariantList& args) override
    {
        if (member.compare(u"GetFile", Qt::CaseInsensitive) != 0) Raise(kErrNoSuchMember);
        if (args.size() != 1) Raise(kErrInvalidProcedureCall);
        const QString path = args[0].toString();
        // As for pictures: a drive that is not ready is 68, a path on no drive 76.
        const auto posix = drives::toPosix(path);
        if (!posix) Raise(path.size() >= 2 && path[1] == u':' && drives::find(path[0]) ? kErrDeviceUnavailable : kErrPathNotFound);
        // A folder is not a file.
        if (S_ISDIR(scripting::FileStatus(*posix).stx_mode)) Raise(kErrFileNotFound);
        return FromObject(std::make_shared<scripting::FileObject>(path, *posix));
    }
};

}  // namespace

void RegisterFileSystemObject()
{
    static const bool registered = [] {
        RegisterProgId(QStringLiteral("Scripting.FileSystemObject"), [] { return std::make_shared<FileSystemObject>(); });
        return true;
    }();
    (void)registered;
}

}  // namespace qm
