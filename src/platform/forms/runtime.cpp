#include "platform/forms/runtime.h"

#include "platform/core/call_log.h"
#include "platform/core/code_points.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace qm {

void Clipboard::Clear()
{
    CallLog::record(QStringLiteral("Clipboard.Clear"));
    QGuiApplication::clipboard()->clear();
}

void DoEvents()
{
    CallLog::record(QStringLiteral("DoEvents"));
    QCoreApplication::processEvents();
}

QString LCase(const QString& text) { return LowerCodePoints(text); }
QString LCase(QString&& text) { return LowerCodePoints(std::move(text)); }

}  // namespace qm
