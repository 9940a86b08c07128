// A failure that ends a scan part-way leaves what a normal end leaves: the
// default pointer, DosIconAdded false, no search open; the next scan works.
#include "app_support/explorer_fixture.h"
#include "platform/core/failure.h"
#include "platform/win32/kernel.h"

#include <sys/stat.h>

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;

class ScanFailureTest : public ExplorerTest {
protected:
    void SetUp() override
    {
        ExplorerTest::SetUp();
        c.add("a.jpg");
        c.add("b.jpg");
        c.add("run.sh", "#!/bin/sh\nexit 0\n");
        ASSERT_EQ(::chmod(c.path("run.sh").constData(), 0755), 0);
        start();
        window->Combo1.setListIndex(kAllFiles);
        ASSERT_EQ(entries().size(), 3);
    }
};

// DosIconAdded left true by an earlier scan while the cache was emptied: the
// executable's shared image is missing and AddFileItem gives up with a failure.
TEST_F(ScanFailureTest, FailureLeavingAddFileItemEndsTheScanCleanly)
{
    window->DosIconAdded = -1;
    try {
        window->RefreshFileList();
        FAIL() << "the missing shared image ends the scan";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), kErrKeyNotUnique);
    }
    EXPECT_EQ(window->form.MousePointer(), 0);
    EXPECT_EQ(window->DosIconAdded, 0);
    EXPECT_EQ(OpenSearchCount(), 0);

    window->RefreshFileList();
    EXPECT_EQ(entries(), (QStringList{u"a.jpg"_s, u"b.jpg"_s, u"run.sh"_s}));
    EXPECT_EQ(window->ListView1.listItems()(3).SmallIcon(), u"DOSExeIcon"_s);
    EXPECT_EQ(OpenSearchCount(), 0);
}

// From a folder event the same failure meets the folder list's recovery; the
// program keeps running.
TEST_F(ScanFailureTest, FailureDuringAFolderEventIsRecovered)
{
    c.add("sub/x.jpg");
    c.add("sub/tool.sh", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(c.path("sub/tool.sh").constData(), 0755), 0);
    window->DosIconAdded = -1;
    lastFatal() = 0;
    window->Dir1.setPath(u"C:\\sub"_s);
    EXPECT_EQ(lastFatal(), 0);
    EXPECT_EQ(window->form.MousePointer(), 0);
    EXPECT_EQ(window->DosIconAdded, 0);
    EXPECT_EQ(OpenSearchCount(), 0);
    EXPECT_TRUE(window->CurrentPath.isEmpty() || window->CurrentPath.endsWith(u'\\'));
}

}  // namespace
}  // namespace qm::test
