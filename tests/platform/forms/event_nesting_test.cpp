// Events raised by property writes run nested, to completion, before the write
// returns; an event procedure that writes another property nests one deeper.
#include "support/qt_printers.h"
#include "platform/core/call_log.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/dir_list_box.h"
#include "platform/forms/drive_list_box.h"
#include "platform/forms/form.h"
#include "drives_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace qm::test {
namespace {

// The navigation of the window in miniature: the drive list moves the folder
// list, whose Change picks a filter and names its folder again.
class EventNesting : public DrivesFixture, public ::testing::Test {
protected:
    // The entries are added before any procedure is attached, so filling the combo box cannot
    // write to the log. Each outer procedure logs a begin and an end line, and whatever lands
    // between the two ran nested inside it.
    EventNesting()
    {
        combo.AddItem(u"Jpg"_s);
        combo.AddItem(u"Gif"_s);
        drive.Change = [this] {
            log << u"drvList_Change begins"_s;
            const ResumeNext resume;
            // A failure inside the call is held back and its number left in Err, so the procedure
            // goes on to its last line and logs it.
            resume([&] { folder.setPath(drive.Drive()); });
            log << u"drvList_Change ends %1"_s.arg(Err().Number);
        };
        folder.Change = [this] {
            log << u"Dir1_Change begins "_s + folder.Path();
            combo.setListIndex(1);
            // The added backslash still names the folder shown, so no Change follows. If it did,
            // this procedure would call itself without end.
            folder.setPath(folder.Path() + u'\\');
            log << u"Dir1_Change ends"_s;
        };
        combo.Click = [this] {
            log << u"Combo1_Click %1"_s.arg(combo.ListIndex());
            if (failInClick) Raise(kErrFileNotFound);
        };
        // The number is kept outside the fixture, so one left by an earlier test must be wiped.
        lastFatal() = 0;
    }

    Form form;
    DriveListBox drive{form};
    DirListBox folder{form};
    ComboBox combo{form};
    QStringList log;
    bool failInClick = false;
};

TEST_F(EventNesting, DriveChangeRunsTheFolderChangeWhichRunsTheClickAllBeforeTheWriteReturns)
{
    drive.setDrive(u"d:"_s);
    log << u"setDrive returned"_s;
    EXPECT_EQ(log, (QStringList{u"drvList_Change begins"_s, u"Dir1_Change begins D:\\"_s, u"Combo1_Click 1"_s,
                                u"Dir1_Change ends"_s, u"drvList_Change ends 0"_s, u"setDrive returned"_s}));
}

TEST_F(EventNesting, DriveWhoseCurrentFolderIsShownRaisesNoFolderChange)
{
    // The drive has to leave c: first, or the later write of c: would change nothing. The folder
    // is then put back on C:\fotos by itself, so the two lists disagree until that write.
    drive.setDrive(u"d:"_s);
    folder.setPath(u"C:\\fotos"_s);
    log.clear();
    drive.setDrive(u"c:"_s);
    EXPECT_EQ(log, (QStringList{u"drvList_Change begins"_s, u"drvList_Change ends 0"_s}));
}

TEST_F(EventNesting, NotReadyDriveFailsTheNestedWriteWhichTheDriveChangeIgnores)
{
    drive.setDrive(u"e:"_s);
    EXPECT_EQ(log, (QStringList{u"drvList_Change begins"_s, u"drvList_Change ends 68"_s}));
    // The selection stays on e: while the folder list keeps its old folder: the failed nested
    // write does not undo the drive change.
    EXPECT_EQ(drive.Drive(), u"e:"_s);
    EXPECT_EQ(folder.Path(), u"C:\\fotos"_s);
}

TEST_F(EventNesting, FailureEscapingTheInnermostEventEndsTheProgramAndNoOuterProcedureGoesOn)
{
    failInClick = true;
    EXPECT_THROW(drive.setDrive(u"d:"_s), ProgramEnded);
    // No line with "ends" appears: ProgramEnded passes through the resume wrapper too, which holds
    // back ordinary failures.
    EXPECT_EQ(log, (QStringList{u"drvList_Change begins"_s, u"Dir1_Change begins D:\\"_s, u"Combo1_Click 1"_s}));
    EXPECT_EQ(lastFatal(), kErrFileNotFound);
}

}  // namespace
}  // namespace qm::test
