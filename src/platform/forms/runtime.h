// Runtime services: clipboard, yielding, text conversions.
#pragma once

#include <QString>

namespace qm {

namespace Clipboard {
void Clear();  // empties the system clipboard (logged)
}

void DoEvents();  // handles pending messages and events, then returns (logged)

QString LCase(const QString& text);
QString LCase(QString&& text);  // lowers a text of its own in place
constexpr int vbProperCase = 3;
// Mode 3: first character of every word upper case, every other lower case;
// words break only at blanks and NUL, tab, LF, VT, FF, CR.
QString StrConv(const QString& text, int mode);

}  // namespace qm
