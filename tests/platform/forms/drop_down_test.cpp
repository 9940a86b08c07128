// The drop-down's popup list made on first need: whenever it is made, it shows
// what a list made at once by the toolkit's combo box shows.
#include "support/qt_printers.h"
#include "platform/forms/drop_down.h"

#include <QAbstractItemView>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace qm::test {
namespace {

QFont face(int pixels, bool bold)
{
    QFont font(u"Liberation Sans"_s);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// One box in a window: settings before the window shows, then after.
struct Steps {
    const char* name;
    std::function<void(QComboBox&)> beforeShow;
    std::function<void(QComboBox&)> afterShow;
};
void PrintTo(const Steps& row, std::ostream* os) { *os << row.name; }

void colour(QComboBox& box, const QColor& color)
{
    QPalette palette = box.palette();
    palette.setColor(QPalette::Button, color);
    box.setPalette(palette);
}

// Typing a letter searches the entries through the popup list, which makes it.
void search(QComboBox& box) { QTest::keyClicks(&box, u"b"_s); }

const Steps kSteps[] = {
    {"FontsAndColourBeforeShow",
     [](QComboBox& box) {
         box.setFont(face(11, false));
         colour(box, Qt::yellow);
         box.setFont(face(15, true));
     },
     [](QComboBox&) {}},
    {"SizeAskedThenFontBeforeShow",
     [](QComboBox& box) {
         box.sizeHint();
         box.setFont(face(15, true));
     },
     [](QComboBox&) {}},
    {"FontAfterShowAndSizeAsked", [](QComboBox&) {},
     [](QComboBox& box) {
         box.sizeHint();
         box.setFont(face(24, false));
     }},
    {"ListMadeBySearchThenNewFontBeforeShow",
     [](QComboBox& box) {
         box.setFont(face(11, false));
         search(box);
         box.setFont(face(15, true));
     },
     [](QComboBox&) {}},
    {"FontBeforeShowListMadeBySearchAfter", [](QComboBox& box) { box.setFont(face(15, true)); }, search},
};

// What a box shows after the steps: its size hints, then its popup list after
// one open and close.
struct Shown {
    QSize sizeHint;
    QSize minimumSizeHint;
    const QAbstractItemView* list;
};

Shown show(QWidget& window, QComboBox& box, const Steps& steps)
{
    box.setParent(&window);
    for (const char* entry : {"a.jpg", "b.jpg", "c.jpg"}) box.addItem(QString::fromLatin1(entry));
    steps.beforeShow(box);
    window.show();
    steps.afterShow(box);
    Shown shown{box.sizeHint(), box.minimumSizeHint(), nullptr};
    box.showPopup();
    box.hidePopup();
    shown.list = box.view();
    return shown;
}

class DropDownTest : public ::testing::TestWithParam<Steps> {};

TEST_P(DropDownTest, ShowsWhatTheToolkitsBoxShows)
{
    QWidget plainWindow;
    QWidget window;
    auto* plain = new QComboBox;
    auto* box = new DropDown;
    const Shown expected = show(plainWindow, *plain, GetParam());
    const Shown shown = show(window, *box, GetParam());

    EXPECT_EQ(shown.sizeHint, expected.sizeHint);
    EXPECT_EQ(shown.minimumSizeHint, expected.minimumSizeHint);
    EXPECT_EQ(shown.list->font(), expected.list->font());
    EXPECT_EQ(shown.list->font(), box->font());
    EXPECT_EQ(shown.list->window()->palette(), expected.list->window()->palette());
    EXPECT_EQ(shown.list->window()->windowOpacity(), expected.list->window()->windowOpacity());
    EXPECT_EQ(shown.list->model()->rowCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Steps, DropDownTest, ::testing::ValuesIn(kSteps),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(DropDown, FontsAndColoursBeforeShowMakeNoPopupList)
{
    QWidget window;
    auto* box = new DropDown;
    box->setParent(&window);
    box->setFont(face(11, false));
    colour(*box, Qt::yellow);
    box->setFont(face(15, true));
    EXPECT_FALSE(box->hasPopupList());
    window.show();
    box->setFont(face(11, true));
    EXPECT_TRUE(box->hasPopupList()) << "once shown, font changes go the toolkit's way";
}

}  // namespace
}  // namespace qm::test
