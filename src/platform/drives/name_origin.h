// Which file a list entry came from. An entry shows its file's name lower-cased,
// so two files whose names differ only in case ("Foto.jpg", "foto.jpg") give one
// text, and the path built from it would reach one of them for both. A directory
// search notes each name it returns that its lower-cased text would not name
// exactly; the list entry made from that name takes it as its origin. While an
// entry is selected, the path to its text resolves to its origin: to that file,
// or to nothing once the file is gone.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm::drives {

struct NameOrigin {
    QByteArray folder;  // POSIX, ending in "/"
    QByteArray name;    // as on disk
};

// The latest name a directory search returned, from folder; mapped says it
// needs its Windows form (NeedsWindowsName). A name that its lower-cased text
// names exactly is noted as none.
void noteFound(const QByteArray& folder, const char* name, bool mapped);
void forgetFound();
// The latest found name when text is that name in lower case (as its entry
// shows it), else null; each found name is given once, and stays valid until
// the next one is noted.
const NameOrigin* takeFound(const QString& text);

// While set, the path component text in origin's folder resolves to origin's name.
void setSelectedOrigin(const QString& text, const std::optional<NameOrigin>& origin);
// The name that text resolves to in folder (with or without its final "/"),
// when the selected origin says so.
std::optional<QByteArray> selectedName(const QByteArray& folder, const QString& text);

}  // namespace qm::drives
