// Selecting entries: the properties text, the picture, or the notice.
#include "app_support/explorer_fixture.h"
#include "platform/core/call_log.h"

#include <QtTest/QTest>

#include <cstdio>

namespace qm::test {
namespace {

const QString kNotPicture = QStringLiteral("Imagen no disponible\nNo es un archivo gr\u00E1fico");

class SelectionPreviewTest : public ExplorerTest {
protected:
    void SetUp() override
    {
        ExplorerTest::SetUp();
        writePicture(c.path("a.jpg"), "jpg");
        writePicture(c.path("b.gif"), "gif");
        c.add("notes.txt", "plain text, not a picture\n");
        c.add("gone.png", "x");
        start();
        window->Combo1.setListIndex(kAllFiles);
    }
    void click(const QString& entry)
    {
        selectEntry(entry);
        window->ListView1_Click();
    }
    bool pictureShown() const { return window->Image1.picture().Handle() != 0; }
    bool noticeShown() const { return window->Label7.Visible(); }
};

TEST_F(SelectionPreviewTest, EmptyListOnlyEmptiesTheClipboard)
{
    window->Combo1.setListIndex(kPcx);  // no .pcx here
    ASSERT_EQ(window->ListView1.listItems().Count(), 0);
    const QString text = window->Text1.Text();
    CallLog::clear();
    window->ListView1_Click();
    EXPECT_EQ(CallLog::count(QStringLiteral("Clipboard.Clear")), 1);
    EXPECT_EQ(window->Text1.Text(), text);
    EXPECT_FALSE(pictureShown());
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(window->Label7.Caption(), QStringLiteral("Vista previa no disponible"));
}

TEST_F(SelectionPreviewTest, PictureThenTextFileThenPicture)
{
    click(QStringLiteral("a.jpg"));
    EXPECT_TRUE(pictureShown());
    EXPECT_FALSE(noticeShown());
    EXPECT_TRUE(window->Text1.Text().contains(QStringLiteral("A.jpg")));

    click(QStringLiteral("notes.txt"));
    EXPECT_FALSE(pictureShown());
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(window->Label7.Caption(), kNotPicture);
    EXPECT_TRUE(window->Text1.Text().contains(QStringLiteral("Notes.txt")));

    click(QStringLiteral("b.gif"));
    EXPECT_TRUE(pictureShown());
    EXPECT_FALSE(noticeShown());
}

TEST_F(SelectionPreviewTest, DeletedFileLeavesEverythingAsItWas)
{
    click(QStringLiteral("a.jpg"));
    const uint32_t handle = window->Image1.picture().Handle();
    const QString text = window->Text1.Text();
    std::remove(c.path("gone.png").constData());
    click(QStringLiteral("gone.png"));
    EXPECT_EQ(window->Image1.picture().Handle(), handle);
    EXPECT_EQ(window->Text1.Text(), text);
    EXPECT_FALSE(noticeShown());
}

TEST_F(SelectionPreviewTest, MessageStaysAfterALaterFailureOfAnotherKind)
{
    click(QStringLiteral("notes.txt"));
    std::remove(c.path("gone.png").constData());
    click(QStringLiteral("gone.png"));
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(window->Label7.Caption(), kNotPicture);
}

TEST_F(SelectionPreviewTest, EveryRefreshEmptiesTheClipboardOnce)
{
    CallLog::clear();
    window->Combo1.setListIndex(kJpg);
    EXPECT_EQ(CallLog::count(QStringLiteral("Clipboard.Clear")), 1);
}

// Real key events: the entry selected when the key is released is previewed.
TEST_F(SelectionPreviewTest, ArrowKeyPreviewsTheEntrySelectedAtRelease)
{
    click(QStringLiteral("a.jpg"));
    QWidget* list = window->ListView1.widget();
    list->setFocus();
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : list;
    QTest::keyClick(target, Qt::Key_Down);
    const QString next = window->ListView1.SelectedItem().Text();
    EXPECT_EQ(next, QStringLiteral("b.gif"));
    EXPECT_TRUE(window->Text1.Text().contains(QStringLiteral("B.gif")));
    EXPECT_TRUE(pictureShown());
}

}  // namespace
}  // namespace qm::test
