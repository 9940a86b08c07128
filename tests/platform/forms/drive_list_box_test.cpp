// The drive list: its entries, Drive, and Change only when the drive changes.
#include "support/qt_printers.h"
#include "platform/forms/drive_list_box.h"
#include "platform/forms/form.h"
#include "drives_fixture.h"

#include <QComboBox>
#include <QtTest/QTest>

using namespace Qt::Literals::StringLiterals;

namespace qm::test {
namespace {

// A DriveListBox on a Form is moved by writing Drive or by a key press on its combo box, and each
// Change records the drive it saw. Comparing that list after several writes shows which of them
// counted as a change. The sandbox drives come from the first base, so they exist before the box
// is built.
class DriveListBoxTest : public DrivesFixture, public ::testing::Test {
protected:
    DriveListBoxTest() { box.Change = [this] { changes << box.Drive(); }; }
    QComboBox* combo() const { return static_cast<QComboBox*>(box.widget()); }

    Form form;
    DriveListBox box{form};
    QStringList changes;  // Drive as each Change saw it
};

TEST_F(DriveListBoxTest, ListsEveryDriveAndStartsOnTheWorkingFolders)
{
    QStringList texts;
    for (int i = 0; i < combo()->count(); ++i) texts << combo()->itemText(i);
    // Drive e is listed although its folder is missing.
    EXPECT_EQ(texts, (QStringList{u"c:"_s, u"d:"_s, u"e:"_s}));
    EXPECT_EQ(box.Drive(), u"c:"_s);
    EXPECT_EQ(combo()->currentText(), u"c:"_s);
}

TEST_F(DriveListBoxTest, APathOrDriveTextSelectsItsDriveAndRaisesChangeOnlyWhenItChanges)
{
    box.setDrive(u"d:\\fotos\\viaje"_s);
    EXPECT_EQ(changes, QStringList{u"d:"_s});
    // Both texts name the drive already selected, in another case and with a label, so the list of
    // changes stays at one entry.
    box.setDrive(u"D:"_s);
    box.setDrive(u"d: [label]"_s);
    EXPECT_EQ(changes, QStringList{u"d:"_s});
    // A drive that is not ready is selected all the same.
    box.setDrive(u"e:"_s);
    EXPECT_EQ(changes, (QStringList{u"d:"_s, u"e:"_s}));
    EXPECT_EQ(combo()->currentText(), u"e:"_s);
}

TEST_F(DriveListBoxTest, UnknownLetterFailsWithDeviceUnavailableAndChangesNothing)
{
    // None of these gives a known drive: one has an unknown letter, the others have no letter.
    for (const QString& text : {u"q:"_s, u""_s, u"\\fotos"_s})
        EXPECT_EQ(failureOf([&] { box.setDrive(text); }), kErrDeviceUnavailable) << text.toStdString();
    EXPECT_EQ(box.Drive(), u"c:"_s);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(DriveListBoxTest, UserPickingADriveRaisesChangeThroughTheSameWrite)
{
    box.widget()->show();
    // On a closed combo box the Down key picks the next entry, here from c: to d:.
    QTest::keyClick(combo(), Qt::Key_Down);
    EXPECT_EQ(changes, QStringList{u"d:"_s});
    EXPECT_EQ(box.Drive(), u"d:"_s);
}

}  // namespace
}  // namespace qm::test
