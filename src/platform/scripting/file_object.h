// The file object GetFile gives: every property is read from the file when it
// is asked for, so a file that changed or went away since GetFile shows it.
#pragma once

#include "platform/forms/automation.h"

#include <QByteArray>

namespace qm::scripting {

class FileObject : public AutomationObject {
public:
    FileObject(QString windowsPath, QByteArray posixPath)
        : windowsPath_(std::move(windowsPath)), posixPath_(std::move(posixPath)) {}
    // DateCreated, DateLastModified, DateLastAccessed (local date-times), Size
    // (64-bit), Type; any other member fails (438).
    QVariant Invoke(const QString& member, const QVariantList& args = {}) override;

private:
    QString windowsPath_;
    QByteArray posixPath_;
};

}  // namespace qm::scripting
