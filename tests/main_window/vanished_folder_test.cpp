// A folder that is gone by the time it is opened: the recovery must leave a
// sound state (CurrentPath empty or a folder ending in "\", the folder list on a
// folder) and the program running.
#include "app_support/explorer_fixture.h"
#include "platform/drives/drives.h"
#include "platform/win32/kernel.h"

#include <QDir>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <ostream>

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;

struct VanishCase {
    const char* name;
    const char* open;    // the folder opened
    const char* remove;  // removed (with what it holds) as the folder list reaches it
};
void PrintTo(const VanishCase& row, std::ostream* os) { *os << row.name; }

class VanishedFolderTest : public ExplorerTest {
protected:
    void SetUp() override
    {
        ExplorerTest::SetUp();
        for (const char* name : {"root.jpg", "old/gone.jpg", "a/b/deep.jpg", "a/kept.jpg"}) c.add(name);
        start();
        lastFatal() = 0;
    }
    // The state the rest of the window relies on after any folder event.
    void expectSoundState()
    {
        EXPECT_EQ(lastFatal(), 0);
        const QString path = window->CurrentPath;
        EXPECT_TRUE(path.isEmpty() || path.endsWith(u'\\')) << path.toStdString();
        const auto shown = drives::toPosix(window->Dir1.Path());
        ASSERT_TRUE(shown.has_value()) << window->Dir1.Path().toStdString();
        EXPECT_TRUE(QDir(QFile::decodeName(*shown)).exists()) << window->Dir1.Path().toStdString();
        if (!path.isEmpty()) {
            const auto listed = drives::toPosix(path);
            ASSERT_TRUE(listed.has_value());
            EXPECT_TRUE(QDir(QFile::decodeName(*listed)).exists()) << path.toStdString();
        }
        EXPECT_EQ(window->form.MousePointer(), 0);
        EXPECT_EQ(window->DosIconAdded, 0);
        EXPECT_EQ(OpenSearchCount(), 0);
        // Each entry once.
        QStringList listed = entries();
        listed.removeDuplicates();
        EXPECT_EQ(listed, entries());
    }
};

class VanishDuringEventTest : public VanishedFolderTest, public ::testing::WithParamInterface<VanishCase> {};

// The folder list still shows a folder that is gone; the user double-clicks it.
TEST_F(VanishedFolderTest, DoubleClickOnAFolderThatIsGone)
{
    auto* tree = qobject_cast<QTreeWidget*>(window->Dir1.widget());
    ASSERT_NE(tree, nullptr);
    const QList<QTreeWidgetItem*> found = tree->findItems(u"old"_s, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    QDir(QFile::decodeName(c.path("old"))).removeRecursively();

    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.front()).center());

    expectSoundState();
    EXPECT_EQ(window->Dir1.Path(), u"C:\\"_s);
}

// The folder disappears between the folder list moving to it and the event
// procedure taking it in.
TEST_P(VanishDuringEventTest, RecoveryLeavesASoundStateAndTheProgramRunning)
{
    const VanishCase& row = GetParam();
    auto change = window->Dir1.Change;
    window->Dir1.Change = [&, change] {
        QDir(QFile::decodeName(c.path(row.remove))).removeRecursively();
        change();
    };

    window->Dir1.setPath(QString::fromLatin1(row.open));
    window->Dir1.Change = change;

    expectSoundState();
    // And the window goes on working.
    window->Dir1.setPath(u"C:\\"_s);
    EXPECT_EQ(window->CurrentPath, u"C:\\\\"_s);
    EXPECT_TRUE(entries().contains(u"root.jpg"_s));
    EXPECT_EQ(lastFatal(), 0);
}

const VanishCase kVanishCases[] = {
    {"FolderBelowRoot", "C:\\old", "old"},
    {"FolderAndItsParent", "C:\\a\\b", "a"},
    {"FolderBelowAFolder", "C:\\a\\b", "a/b"},
};

INSTANTIATE_TEST_SUITE_P(Navigation, VanishDuringEventTest, ::testing::ValuesIn(kVanishCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace qm::test
