// LoadPicture on Windows paths: mapped through the drive table, then loaded.
#include "support/drive_table.h"
#include "support/fixture.h"
#include "support/load_outcome.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

class LoadPictureOnDrives : public ::testing::Test {
protected:
    LoadPictureOnDrives()
    {
        box.addDir("Fotos");
        writePicture(box.path("Fotos/Mar.bmp"), "bmp", 8, 6);
    }
    int failureFor(const QString& windowsPath) { return outcomeOf([&] { return LoadPicture(windowsPath); }).failure; }

    Sandbox box;
    DriveTable drives{"C=" + box.root() + ";D=" + box.path("unplugged")};
};

TEST_F(LoadPictureOnDrives, LoadsThroughTheDriveTable)
{
    for (const char* path : {"C:\\Fotos\\Mar.bmp", "c:\\fotos\\mar.bmp", "C:\\\\Fotos\\Mar.bmp"}) {
        const LoadOutcome out = outcomeOf([&] { return LoadPicture(QString::fromLatin1(path)); });
        EXPECT_EQ(out.failure, 0) << path;
        EXPECT_EQ(out.image.size(), QSize(8, 6)) << path;
    }
}

TEST_F(LoadPictureOnDrives, EmptyPathGivesTheEmptyPicture)
{
    EXPECT_EQ(LoadPicture(QString()).Handle(), 0u);
    EXPECT_EQ(LoadPicture().Handle(), 0u);
    EXPECT_NE(LoadPicture(QStringLiteral("C:\\Fotos\\Mar.bmp")).Handle(), 0u);
}

TEST_F(LoadPictureOnDrives, PathsThatMapNowhere)
{
    EXPECT_EQ(failureFor(QStringLiteral("C:\\Fotos\\Sol.bmp")), kErrFileNotFound);
    EXPECT_EQ(failureFor(QStringLiteral("D:\\Mar.bmp")), kErrDeviceUnavailable);  // its folder is missing
    EXPECT_EQ(failureFor(QStringLiteral("Q:\\Mar.bmp")), kErrPathNotFound);       // no such drive
}

}  // namespace
}  // namespace qm::test
