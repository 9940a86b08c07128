// Folder list: shows the folder's ancestors and its subfolders; double-click or
// Enter on one opens it.
//
// Path reads the full Windows path of the folder shown, with "\" only at a drive
// root ("C:\", "C:\fotos"). Writing Path accepts a full path (a trailing "\", or a
// second one at a root, is accepted), or a drive text ("d:", "d: [label]"), which
// moves to that drive's current folder. A write that changes the folder raises
// Change before it returns; a write naming the folder already shown raises nothing
// (it reads the subfolders afresh).
// A drive that is not ready fails (68) and a folder that does not exist fails (76);
// both leave the list unchanged. An empty path means the current folder of the
// drive shown; a path without a drive is taken from the folder shown.
#pragma once

#include "platform/forms/control.h"
#include "platform/io/folder_read.h"

#include <functional>

namespace qm {

class DirListBox : public Control {
public:
    explicit DirListBox(Form& form);
    QString Path() const;
    void setPath(const QString& path);
    std::function<void()> Change;

private:
    QString resolve(const QString& path) const;  // the folder named, with its names as on disk
    void showFolder();
    void showSubfolders(const io::FolderRead& read);
    void open(const QString& path);  // the user opening an entry
    QString path_;
};

}  // namespace qm
