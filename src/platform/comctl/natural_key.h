// Sort keys for list texts: compared bytewise, they order texts case-insensitively
// and numerically ("img2" before "img10"), by code point otherwise. Building the
// key once per text keeps each comparison of a sort a plain memory compare.
#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

QByteArray NaturalKey(const QString& text);
int CompareNaturalKeys(const QByteArray& a, const QByteArray& b);  // <0, 0, >0

}  // namespace qm
