/*
 * Keeps one process-wide list of named calls in the order they were recorded. Recording starts
 * switched off, and calls made meanwhile are dropped; switching it off later keeps what is already
 * there until clear.
 */
#include "platform/core/call_log.h"

#include <vector>

namespace qm {

namespace {
struct Entry {
    QString name;
    QString detail;
};
std::vector<Entry>& log()
{
    static std::vector<Entry> entries;
    return entries;
}
bool recordingOn = false;
}  // namespace

void CallLog::record(const QString& name, const QString& detail)
{
    if (recordingOn) log().push_back({name, detail});
}

void CallLog::record(const QString& name, qint64 number)
{
    if (recordingOn) log().push_back({name, QString::number(number)});
}

void CallLog::setRecording(bool on) { recordingOn = on; }

QStringList CallLog::entries()
{
    QStringList out;
    for (const auto& e : log()) out << (e.detail.isEmpty() ? e.name : e.name + QLatin1Char(' ') + e.detail);
    return out;
}

int CallLog::count(const QString& name)
{
    int n = 0;
    for (const auto& e : log()) n += e.name == name ? 1 : 0;
    return n;
}

// Empty details are kept too, so the result has as many elements as count gives for the same name.
QStringList CallLog::named(const QString& name)
{
    QStringList out;
    for (const auto& e : log())
        if (e.name == name) out << e.detail;
    return out;
}

void CallLog::clear() { log().clear(); }

}  // namespace qm
