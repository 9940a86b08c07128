// Paths that are not a readable regular file: each fails at once with its own
// number, and nothing that could block (a FIFO, a device) is ever read.
#include "support/fixture.h"
#include "support/load_outcome.h"
#include "support/watchdog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test {
namespace {

class SpecialFiles : public ::testing::Test {
protected:
    int failureFor(const QByteArray& relative)
    {
        const Watchdog watchdog(relative.toStdString(), std::chrono::seconds(5));
        return loadFile(box.path(relative)).failure;
    }
    Sandbox box;
};

TEST_F(SpecialFiles, NotARegularFileIsNotAPicture)
{
    ASSERT_EQ(::mkfifo(box.path("pipe.bmp").constData(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", box.path("zero.bmp").constData()), 0);
    box.addDir("folder.bmp");
    EXPECT_EQ(failureFor("pipe.bmp"), kErrInvalidPicture);
    EXPECT_EQ(failureFor("zero.bmp"), kErrInvalidPicture);
    EXPECT_EQ(failureFor("folder.bmp"), kErrInvalidPicture);
}

TEST_F(SpecialFiles, ContentThatIsNoPictureIs481)
{
    box.add("notes.txt", "Not a picture at all.\r\n");
    box.add("empty.jpg");
    box.add("text.pcx", "\x0A\x05\x01 starts like PCX, then text");
    EXPECT_EQ(failureFor("notes.txt"), kErrInvalidPicture);
    EXPECT_EQ(failureFor("empty.jpg"), kErrInvalidPicture);
    EXPECT_EQ(failureFor("text.pcx"), kErrInvalidPicture);
}

TEST_F(SpecialFiles, MissingIsFileNotFound)
{
    box.add("file.bmp", "x");
    EXPECT_EQ(failureFor("missing.bmp"), kErrFileNotFound);
    EXPECT_EQ(failureFor("no-folder/missing.bmp"), kErrFileNotFound);
    EXPECT_EQ(failureFor("file.bmp/below.bmp"), kErrFileNotFound);
    ASSERT_EQ(::symlink("nowhere.bmp", box.path("dangling.bmp").constData()), 0);
    EXPECT_EQ(failureFor("dangling.bmp"), kErrFileNotFound);
}

// Root reads everything, so the child process becomes nobody first.
TEST_F(SpecialFiles, UnreadableIsAccessError)
{
    writePicture(box.path("locked.bmp"), "bmp");
    ASSERT_EQ(::chmod(box.path("locked.bmp").constData(), 0), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        ::_exit(loadFile(box.path("locked.bmp")).failure);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kErrPathFileAccess);
}

}  // namespace
}  // namespace qm::test
