// Malformed pictures from Debian's gdk-pixbuf test suite, selected one after the
// other in the window: each ends as a shown picture or as the notice.
#include "app_support/explorer_fixture.h"
#include "platform/forms/runtime.h"

#include <QDir>
#include <QFile>

namespace qm::test {
namespace {

const char* const kSuite = "/usr/libexec/installed-tests/gdk-pixbuf/test-images/";

class MalformedPicturesTest : public ExplorerTest {};

TEST_F(MalformedPicturesTest, EachEndsAsAPictureOrTheNotice)
{
    int copied = 0;
    for (const char* folder : {"fail", "randomly-modified"}) {
        const QDir dir(QString::fromLatin1(kSuite) + QString::fromLatin1(folder));
        for (const QString& name : dir.entryList(QDir::Files)) {
            // Prefixed, so files of the two folders never share a name.
            const QString copy = QFile::decodeName(c.root()) + QLatin1Char('/') + QString::fromLatin1(folder) + u'-' + name;
            ASSERT_TRUE(QFile::copy(dir.filePath(name), copy));
            ++copied;
        }
    }
    if (copied == 0) GTEST_SKIP() << "gdk-pixbuf-tests is not installed";
    start();
    window->Combo1.setListIndex(kAllFiles);
    ASSERT_EQ(window->ListView1.listItems().Count(), copied);

    for (int i = 1; i <= copied; ++i) {
        const QString entry = window->ListView1.listItems()(i).Text();
        SCOPED_TRACE(entry.toStdString());
        window->ListView1.selectItem(i);
        window->ListView1_Click();
        const bool picture = window->Image1.picture().Handle() != 0;
        EXPECT_NE(picture, window->Label7.Visible()) << "the notice shows exactly when no picture does";
        EXPECT_TRUE(window->Text1.Text().contains(StrConv(entry, vbProperCase)));
    }
    EXPECT_EQ(lastFatal(), 0);
}

}  // namespace
}  // namespace qm::test
