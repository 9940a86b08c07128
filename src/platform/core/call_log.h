// Records the platform calls that behaviour is counted by (repaints, messages,
// clipboard clears, yields, shell launches), so tests compare them with tables.
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

struct CallLog {
    // name: the call ("UpdateWindow", "SendMessageA", "Clipboard.Clear", "DoEvents",
    // "ShellExecuteA", ...); detail: its arguments as text. Kept only while
    // recording: the program itself never reads the log, which would otherwise
    // grow with every repaint of every scan.
    static void record(const QString& name, const QString& detail = {});
    // The same with a number as the detail, made into text only while recording:
    // a scan repaints every few entries.
    static void record(const QString& name, qint64 number);
    static void setRecording(bool on);  // off until a test turns it on
    static QStringList entries();                 // "name detail" or "name"
    static int count(const QString& name);        // entries with that call name
    static QStringList named(const QString& name); // details of that call, in order
    static void clear();
};

}  // namespace qm
