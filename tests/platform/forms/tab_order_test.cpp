// Tab order by TabIndex, whatever the order of creation; labels, the image and
// hidden picture boxes never take the focus.
#include "support/qt_printers.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/dir_list_box.h"
#include "platform/forms/drive_list_box.h"
#include "platform/forms/form.h"
#include "platform/forms/image_control.h"
#include "platform/forms/label.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/text_box.h"
#include "drives_fixture.h"

#include <QApplication>
#include <QtTest/QTest>

namespace qm::test {
namespace {

class TabOrder : public DrivesFixture, public ::testing::Test {
protected:
    TabOrder()
    {
        int top = 0;
        for (Control* control : std::initializer_list<Control*>{&text, &combo, &drive, &folder, &hiddenA, &hiddenB,
                                                                &label, &image}) {
            control->setBounds(0, top, 2000, 300);
            top += 400;
        }
        text.setTabIndex(6);
        combo.setTabIndex(5);
        drive.setTabIndex(3);
        folder.setTabIndex(2);
        hiddenA.setTabIndex(1);
        hiddenB.setTabIndex(0);
        hiddenA.setVisible(false);
        hiddenB.setVisible(false);
        form.setClientSize(3000, 4000);
        form.applyTabOrder();
    }
    QWidget* tabFrom(QWidget* focused)
    {
        QTest::keyClick(focused, Qt::Key_Tab);
        return QApplication::focusWidget();
    }

    Form form;
    TextBox text{form};
    ComboBox combo{form};
    DriveListBox drive{form};
    DirListBox folder{form};
    PictureBox hiddenA{form};
    PictureBox hiddenB{form};
    Label label{form};
    ImageControl image{form};
};

TEST_F(TabOrder, FolderListFirstThenDriveComboTextAndRoundAgain)
{
    form.Show();
    QApplication::setActiveWindow(form.widget());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.widget()));
    ASSERT_EQ(QApplication::focusWidget(), folder.widget());
    QWidget* at = folder.widget();
    std::vector<QWidget*> visited(4);
    for (QWidget*& next : visited) next = at = tabFrom(at);
    EXPECT_EQ(visited, (std::vector<QWidget*>{drive.widget(), combo.widget(), text.widget(), folder.widget()}));
}

TEST_F(TabOrder, ControlsOutsideTheOrderNeverTakeTheFocus)
{
    for (Control* control : std::initializer_list<Control*>{&hiddenA, &hiddenB, &label, &image})
        EXPECT_EQ(control->widget()->focusPolicy(), Qt::NoFocus);
}

}  // namespace
}  // namespace qm::test
