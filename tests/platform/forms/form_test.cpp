// The window: fixed size without a maximise button, its handle, the busy
// pointer, and Load before it shows.
#include "support/qt_printers.h"
#include "platform/core/call_log.h"
#include "platform/core/handles.h"
#include "platform/forms/form.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace qm::test {
namespace {

// These tests build a Form and look at the Qt widget behind it: its size and flags, its state
// while Load runs, and the application-wide pointer it sets. The pointer and the call log are
// shared by the whole process, so the pointer test clears the log first and checks that the form
// leaves no pointer behind.
TEST(FormTest, FixedSizeInTwipsWithMinimiseButNoMaximise)
{
    Form form;
    form.setClientSize(9615, 6615);
    QWidget* w = form.widget();
    // Fifteen twips make a pixel here: 9615 / 15 = 641 and 6615 / 15 = 441.
    EXPECT_EQ(w->size(), QSize(641, 441));
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "the user cannot resize it";
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    ASSERT_NE(handles::window(form.hWnd()), nullptr);
    EXPECT_EQ(handles::window(form.hWnd())->widget, w);
}

TEST(FormTest, LoadRunsBeforeTheWindowShowsCentred)
{
    Form form;
    form.setClientSize(3000, 1500);
    // Starts as true, so the test also fails if Load never runs.
    bool visibleDuringLoad = true;
    form.Load = [&] { visibleDuringLoad = form.widget()->isVisible(); };
    form.Show();
    EXPECT_FALSE(visibleDuringLoad);
    EXPECT_TRUE(form.widget()->isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The distance is horizontal plus vertical, with 30 pixels of room instead of an exact match.
    EXPECT_LE((form.widget()->frameGeometry().center() - screen.center()).manhattanLength(), 30);
}

TEST(FormTest, PointerThirteenIsTheBusyArrowUntilZero)
{
    CallLog::clear();
    {
        Form form;
        form.setMousePointer(13);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        // Qt stacks override cursors, so a second push here would outlast the single reset below.
        form.setMousePointer(13);
        form.setMousePointer(0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "one reset undoes repeated busy writes";
        EXPECT_EQ(form.MousePointer(), 0);
        // Left busy on purpose, so that the form's end has to take the pointer away.
        form.setMousePointer(13);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "a closed window leaves no busy pointer";
    EXPECT_EQ(CallLog::named(u"MousePointer"_s), (QStringList{u"13"_s, u"13"_s, u"0"_s, u"13"_s}));
}

}  // namespace
}  // namespace qm::test
