// Clipboard.Clear and DoEvents do their work and are logged.
#include "support/qt_printers.h"
#include "platform/core/call_log.h"
#include "platform/forms/runtime.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace qm::test {
namespace {

TEST(Runtime, ClipboardClearEmptiesTheClipboard)
{
    CallLog::clear();
    QGuiApplication::clipboard()->setText(u"antes"_s);
    Clipboard::Clear();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(CallLog::count(u"Clipboard.Clear"_s), 1);
}

TEST(Runtime, DoEventsHandlesWhatIsPending)
{
    CallLog::clear();
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    DoEvents();
    EXPECT_TRUE(ran);
    EXPECT_EQ(CallLog::entries(), QStringList{u"DoEvents"_s});
}

// The program does not record: a long session of scans would keep every call.
TEST(Runtime, CallsAreKeptOnlyWhileRecording)
{
    CallLog::clear();
    CallLog::setRecording(false);
    DoEvents();
    Clipboard::Clear();
    CallLog::setRecording(true);
    EXPECT_TRUE(CallLog::entries().isEmpty());
    DoEvents();
    EXPECT_EQ(CallLog::entries(), QStringList{u"DoEvents"_s});
}

}  // namespace
}  // namespace qm::test
