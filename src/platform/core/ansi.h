// The "ANSI" code page of a Linux locale is UTF-8. File names need not be valid
// UTF-8, so decoding escapes every byte that is not part of a valid sequence as a
// lone surrogate U+DC80..U+DCFF and encoding turns it back into that byte: any
// byte string survives a round trip through QString unchanged.
#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

QString FromAnsi(const QByteArray& bytes);
QString FromAnsi(const char* nulTerminated);
QByteArray ToAnsi(const QString& text);

// Copies text into a fixed char field of `size` bytes, NUL-terminated, cut at a
// character boundary so the field never ends in half a UTF-8 sequence.
void CopyToAnsiField(const QString& text, char* field, int size);
void CopyToAnsiField(const QByteArray& ansi, char* field, int size);  // text already in ANSI bytes

}  // namespace qm
