// PopupMenu: the entries of a hidden, disabled menu shown as a popup; the chosen
// entry's Click runs before PopupMenu returns; dismissing it runs nothing.
#include "support/qt_printers.h"
#include "platform/core/call_log.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "platform/forms/popup_chooser.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace qm::test {
namespace {

// A small menu tree is shown through PopupMenu, mostly with a chooser function standing in for the
// user: it gets the finished QMenu and returns the chosen action or null. describe() turns that
// menu into one line of text and actionNamed() finds the action to return. Click procedures and
// popup() write to the same list, ran, so its order shows whether a Click came before PopupMenu
// returned. The last test sets no chooser and sends keys to the real popup.
QString describe(const QMenu& menu)
{
    QStringList parts;
    for (const QAction* a : menu.actions()) {
        QString text = a->isSeparator() ? u"-"_s : a->text();
        if (a->isChecked()) text += u" [x]"_s;
        if (!a->isEnabled()) text += u" (off)"_s;
        if (a->menu() != nullptr) text += u" {"_s + describe(*a->menu()) + u"}"_s;
        parts << text;
    }
    return parts.join(u", "_s);
}

// Searches depth first and returns the first match, or null. The text must include the ampersand
// of an accelerator, as in "In&vert All".
QAction* actionNamed(const QMenu& menu, const QString& text)
{
    for (QAction* a : menu.actions()) {
        if (a->text() == text) return a;
        if (a->menu() != nullptr)
            if (QAction* inner = actionNamed(*a->menu(), text)) return inner;
    }
    return nullptr;
}

class PopupMenuTest : public ::testing::Test {
protected:
    PopupMenuTest() : root(QString{})
    {
        root.setVisible(false);
        // Hiding and disabling the root must not carry over to its entries when they pop up.
        root.setEnabled(false);
        view = &root.add(u"View"_s).addArray();
        view->add(u"List View"_s);
        view->add(u"Detailed Report"_s).setChecked(true);
        root.add(u"-"_s);
        Menu& invert = root.add(u"In&vert All"_s);
        root.add(u"Hidden"_s).setVisible(false);
        root.add(u"Greyed"_s).setEnabled(false);
        view->Click = [this](int16_t index) { ran << u"view %1"_s.arg(index); };
        invert.Click = [this] { ran << u"invert"_s; };
        CallLog::clear();
    }
    // The chooser is global, so it is taken out after each test; otherwise the real popup would
    // never open in a later one.
    void TearDown() override { SetPopupChooser({}); }
    void popup()
    {
        form.PopupMenu(root);
        ran << u"returned"_s;
    }

    Form form;
    Menu root;
    MenuArray* view;
    QStringList ran;
};

TEST_F(PopupMenuTest, ShowsTheEntriesOfAHiddenDisabledMenuWithSubmenusSeparatorsAndMarks)
{
    QString shown;
    SetPopupChooser([&](QMenu& menu) -> QAction* {
        shown = describe(menu);
        return nullptr;
    });
    popup();
    // An invisible entry is left out altogether, while a disabled one stays and is marked off.
    EXPECT_EQ(shown, u"View {List View, Detailed Report [x]}, -, In&vert All, Greyed (off)"_s);
    EXPECT_EQ(CallLog::count(u"PopupMenu"_s), 1);
}

TEST_F(PopupMenuTest, ChosenEntryRunsBeforeReturningAndDismissingRunsNothing)
{
    SetPopupChooser([](QMenu& menu) { return actionNamed(menu, u"Detailed Report"_s); });
    popup();
    SetPopupChooser([](QMenu& menu) { return actionNamed(menu, u"In&vert All"_s); });
    popup();
    SetPopupChooser([](QMenu&) -> QAction* { return nullptr; });
    popup();
    // A disabled entry is handed back as if chosen, yet its popup adds only "returned".
    SetPopupChooser([](QMenu& menu) { return actionNamed(menu, u"Greyed"_s); });
    popup();
    EXPECT_EQ(ran, (QStringList{u"view 1"_s, u"returned"_s, u"invert"_s, u"returned"_s, u"returned"_s,
                                u"returned"_s}));
}

// The real popup, driven by keys while it waits for the user.
TEST_F(PopupMenuTest, RealPopupTakesKeysAndEscapeDismissesIt)
{
    // The timer must be set before popup(), which does not return until the menu closes; the key
    // is sent from the menu's own event loop.
    QTimer::singleShot(100, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        QTest::keyClick(menu, Qt::Key_V);  // "In&vert All" by its accelerator
    });
    popup();
    // The first timer fired only once, so the second popup needs its own.
    QTimer::singleShot(100, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) QTest::keyClick(menu, Qt::Key_Escape);
    });
    popup();
    EXPECT_EQ(ran, (QStringList{u"invert"_s, u"returned"_s, u"returned"_s}));
}

}  // namespace
}  // namespace qm::test
