// Clicking the preview opens the selected file through a recording xdg-open.
#include "app_support/explorer_fixture.h"
#include "platform/core/ansi.h"
#include "platform/core/call_log.h"
#include "platform/win32/shell.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThread>

#include <sys/stat.h>

namespace qm::test {
using namespace Qt::StringLiterals;
namespace {

class OpenFileTest : public ExplorerTest {
protected:
    void SetUp() override
    {
        ExplorerTest::SetUp();
        previousPath_ = qgetenv("PATH");
        const QByteArray script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + tools_.path("opened") +
                                  "'\n";
        tools_.add("xdg-open", script);
        ::chmod(tools_.path("xdg-open").constData(), 0755);
        qputenv("PATH", tools_.root() + ':' + previousPath_);
    }
    void TearDown() override
    {
        qputenv("PATH", previousPath_);
        ExplorerTest::TearDown();
    }
    // The arguments the stand-in received, once it has run.
    QByteArray opened()
    {
        QElapsedTimer clock;
        clock.start();
        // The shell makes the file before printf writes to it: wait for a whole line.
        QByteArray said;
        for (;;) {
            QFile log(QFile::decodeName(tools_.path("opened")));
            if (log.open(QIODevice::ReadOnly)) said = log.readAll();
            if (said.endsWith('\n') || clock.elapsed() >= 5000) return said;
            QThread::msleep(20);
        }
    }

    Sandbox tools_;
    QByteArray previousPath_;
};

TEST_F(OpenFileTest, OpensTheSelectedEntryEvenWhenThePreviewShowsAnother)
{
    writePicture(c.path("a.jpg"), "jpg");
    c.add("b.jpg", "not really a jpeg");
    start();
    selectEntry(QStringLiteral("a.jpg"));
    window->ListView1_Click();
    selectEntry(QStringLiteral("b.jpg"));
    window->Image1_Click();
    // At the root the folder list's path already ends in "\".
    EXPECT_EQ(CallLog::named(QStringLiteral("ShellExecuteA")), QStringList{QStringLiteral("C:\\\\b.jpg")});
    EXPECT_EQ(opened(), c.path("b.jpg") + '\n');
}

TEST_F(OpenFileTest, HostileNameOpensThatFileOnly)
{
    c.addDir("sub");
    c.add("sub/-$(touch pwned) 'q\".jpg");
    start("sub");
    window->Dir1.setPath(QStringLiteral("C:\\sub"));
    // The quote, which a Windows name cannot hold, is listed as U+F022 and maps back.
    selectEntry(QStringLiteral("-$(touch pwned) 'q\uF022.jpg"));
    window->Image1_Click();
    EXPECT_EQ(opened(), c.path("sub/-$(touch pwned) 'q\".jpg") + '\n');
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}

// Foto.jpg and foto.jpg both show as foto.jpg: each entry still describes and
// opens its own file, and once its file is gone it is a vanished file, never its twin.
TEST_F(OpenFileTest, CaseTwinsEachReachTheirOwnFile)
{
    c.add("Foto.jpg", "red");
    c.add("foto.jpg", "green!!");
    start();
    ASSERT_EQ(entries(), (QStringList{u"foto.jpg"_s, u"foto.jpg"_s}));
    const auto sizeShown = [&] {
        return window->Text1.Text().section(u"Tama\u00F1o del archivo:"_s, 1).section(u"Bytes"_s, 0, 0).trimmed();
    };
    QStringList sizes;
    for (int i : {1, 2}) {
        window->ListView1.selectItem(i);
        window->ListView1_Click();
        sizes << sizeShown();
    }
    ASSERT_EQ((QSet<QString>{sizes.begin(), sizes.end()}), (QSet<QString>{u"3"_s, u"7"_s}));
    const int upper = int(sizes.indexOf(u"3"_s)) + 1;
    window->ListView1.selectItem(upper);
    window->Image1_Click();
    EXPECT_EQ(opened(), c.path("Foto.jpg") + '\n');

    ASSERT_EQ(::unlink(c.path("Foto.jpg").constData()), 0);
    window->ListView1.selectItem(3 - upper);
    window->ListView1_Click();
    window->ListView1.selectItem(upper);
    window->ListView1_Click();
    EXPECT_EQ(sizeShown(), u"7"_s) << "the properties of the vanished file's twin stay as they were";
    EXPECT_EQ(ShellExecuteA(0, "Open", ToAnsi(window->Dir1.Path() + u"\\foto.jpg"_s).constData(), "", "", 1), 2);
    EXPECT_EQ(opened(), c.path("Foto.jpg") + '\n');
}

TEST_F(OpenFileTest, NothingHappensWithAnEmptyList)
{
    start();
    ASSERT_EQ(window->ListView1.listItems().Count(), 0);
    window->Image1_Click();
    EXPECT_EQ(CallLog::count(QStringLiteral("ShellExecuteA")), 0);
    EXPECT_EQ(lastFatal(), 0);
}

}  // namespace
}  // namespace qm::test
