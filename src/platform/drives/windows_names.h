// A POSIX name may hold characters that a Windows path cannot: \ : * ? " < > |
// and the control characters 1 to 31. Each becomes U+F000 plus the character, as
// WSL and Cygwin store them, so the name stays one path component of its own
// and maps back to the same bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace qm::drives {

// Whether a name's bytes hold a character that WindowsName changes.
bool NeedsWindowsName(const char* posixName);
QString WindowsName(const QString& posixName);  // the name decoded with FromAnsi
QString PosixName(const QString& windowsName);

// What a person sees or hears of a text that holds Windows names (a list
// entry, the properties text, an accessible name): each mapped character as
// the character the name holds, while the program's own values keep the
// mapping. A name holding those private-use characters itself reads the same.
inline QString ShownText(const QString& text) { return PosixName(text); }

}  // namespace qm::drives
