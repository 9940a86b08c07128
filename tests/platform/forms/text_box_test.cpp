// The text box: Text reads back as written, CR LF shown as line breaks; locked
// means selectable and copyable but never edited.
#include "support/qt_printers.h"
#include "platform/forms/form.h"
#include "platform/forms/text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace qm::test {
namespace {

class TextBoxTest : public ::testing::Test {
protected:
    TextBoxTest()
    {
        box.setBounds(0, 0, 4500, 1500);
        box.setMultiLine(true, true);
    }
    QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(box.widget()); }

    Form form;
    TextBox box{form};
};

TEST_F(TextBoxTest, TextReadsBackExactlyWithEachCrLfALineBreakOnScreen)
{
    const QString text = u" Nombre:  a.jpg\r\n Tama\u00F1o:  0 Bytes\r\n"_s;
    box.setText(text);
    EXPECT_EQ(box.Text(), text);
    EXPECT_EQ(edit()->document()->blockCount(), 3) << "two lines and the empty one after the last line end";
    EXPECT_EQ(edit()->document()->findBlockByNumber(1).text(), u" Tama\u00F1o:  0 Bytes"_s);
    EXPECT_EQ(edit()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(TextBoxTest, LockedTextIsCopiedNotEdited)
{
    box.setLocked(true);
    box.setText(u"uno\r\ndos"_s);
    form.Show();
    edit()->setFocus();
    QTest::keyClicks(edit(), u"zz"_s);
    QTest::keyClick(edit(), Qt::Key_Delete);
    EXPECT_EQ(box.Text(), u"uno\r\ndos"_s);
    QTest::keyClick(edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"uno\ndos"_s);
}

TEST_F(TextBoxTest, TypedTextReadsBackWithCrLf)
{
    form.Show();
    edit()->setFocus();
    QTest::keyClicks(edit(), u"a"_s);
    QTest::keyClick(edit(), Qt::Key_Return);
    QTest::keyClicks(edit(), u"b"_s);
    EXPECT_EQ(box.Text(), u"a\r\nb"_s);
}

// Names in the text show, and copy, with the characters they hold; Text keeps
// the mapped form the program wrote.
TEST_F(TextBoxTest, MappedCharactersShowAndCopyAsTheCharactersTheyHold)
{
    const QString text = u" Nombre:  A\uF05Cb Pipe\uF07C\uF022quote\uF022.jpg\r\n"_s;
    box.setText(text);
    EXPECT_EQ(box.Text(), text);
    const QString shown = u" Nombre:  A\\b Pipe|\"quote\".jpg\n"_s;
    EXPECT_EQ(edit()->toPlainText(), shown);
    edit()->selectAll();
    edit()->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), shown);
}

}  // namespace
}  // namespace qm::test
