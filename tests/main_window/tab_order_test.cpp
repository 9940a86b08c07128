// The keyboard tab order, driven with real key events from the folder list.
#include "app_support/explorer_fixture.h"

#include <QApplication>
#include <QtTest/QTest>

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;

class TabOrderTest : public ExplorerTest {
protected:
    void SetUp() override
    {
        ExplorerTest::SetUp();
        c.add("a.jpg");
        start();
        QWidget* top = window->form.widget();
        QApplication::setActiveWindow(top);
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    }
    // The control whose widget holds the focus, by name.
    QString focused() const
    {
        const QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr) return u"(none)"_s;
        const std::pair<const Control*, const char*> controls[] = {
            {&window->Text1, "Text1"},       {&window->Combo1, "Combo1"},     {&window->drvList, "drvList"},
            {&window->Dir1, "Dir1"},         {&window->pixSmall, "pixSmall"}, {&window->pixDummy, "pixDummy"},
            {&window->ListView1, "ListView1"}, {&window->Label3, "Label3"},   {&window->Label2, "Label2"},
            {&window->Label1, "Label1"},     {&window->Label7, "Label7"},     {&window->Image1, "Image1"},
        };
        for (const auto& [control, name] : controls)
            if (control->widget() == focus || control->widget()->isAncestorOf(focus)) return QString::fromLatin1(name);
        return u"other: "_s + QString::fromLatin1(focus->metaObject()->className());
    }
    QStringList visit(Qt::KeyboardModifiers modifiers, int presses)
    {
        QStringList seen;
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            seen << focused();
        }
        return seen;
    }
    void focusFolderList()
    {
        window->Dir1.widget()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(focused(), u"Dir1"_s);
    }
};

TEST_F(TabOrderTest, TabFromTheFolderListVisitsTheControlsInOrder)
{
    focusFolderList();
    EXPECT_EQ(visit(Qt::NoModifier, 5),
              (QStringList{u"drvList"_s, u"ListView1"_s, u"Combo1"_s, u"Text1"_s, u"Dir1"_s}));
}

TEST_F(TabOrderTest, ShiftTabGoesBackTheSameWay)
{
    focusFolderList();
    EXPECT_EQ(visit(Qt::ShiftModifier, 5),
              (QStringList{u"Text1"_s, u"Combo1"_s, u"ListView1"_s, u"drvList"_s, u"Dir1"_s}));
}

TEST_F(TabOrderTest, FolderListHasTheFocusFirst)
{
    EXPECT_EQ(focused(), u"Dir1"_s);
}

}  // namespace
}  // namespace qm::test
