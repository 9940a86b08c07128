// Values to text by the locale's rules: a date-time is the short date, a blank
// and the time with seconds; exactly midnight leaves out the blank and the time.
#pragma once

#include <QString>
#include <QVariant>

namespace qm {

QString CStr(const QVariant& value);

}  // namespace qm
