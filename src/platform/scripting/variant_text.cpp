#include "platform/scripting/variant_text.h"

#include <QDateTime>
#include <QLocale>

namespace qm {

namespace {

// The C locale keeps no regional formats of its own worth showing: day/month/
// year and a 24-hour clock, as the program's Spanish texts expect.
const QString kCDate = QStringLiteral("dd/MM/yyyy");
const QString kCTime = QStringLiteral("HH:mm:ss");

// Short dates with a four-digit year: a file date of "05" reads as a day.
QString shortDateFormat(const QLocale& locale)
{
    if (locale.language() == QLocale::C) return kCDate;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

// The short time of day with seconds after the minutes, in the locale's own
// separator; the long format would add the time zone.
QString timeFormat(const QLocale& locale)
{
    if (locale.language() == QLocale::C) return kCTime;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (format.contains(u's')) return format;
    const qsizetype minutes = format.indexOf(u'm');
    if (minutes < 0) return format;
    qsizetype end = minutes;
    while (end < format.size() && format[end] == u'm') ++end;
    const QChar separator = minutes > 0 && !format[minutes - 1].isLetter() ? format[minutes - 1] : QChar(u':');
    format.insert(end, separator + QStringLiteral("ss"));
    return format;
}

QString dateTimeText(const QDateTime& value)
{
    const QLocale locale;
    QString date = locale.toString(value.date(), shortDateFormat(locale));
    const QTime time = value.time();
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0) return date;
    return date + QLatin1Char(' ') + locale.toString(time, timeFormat(locale));
}

}  // namespace

QString CStr(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), shortDateFormat(QLocale()));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', 15);
    }
    default:
        return value.toString();
    }
}

}  // namespace qm
