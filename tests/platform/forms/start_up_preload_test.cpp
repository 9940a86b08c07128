// The start-up preload ends in both ways a start can go: with the application
// object up (the font list is then filled), and without it (a failed start must
// not leave its thread waiting or have it ask a toolkit that is not there).
#include "platform/forms/start_up_preload.h"

#include <QFontDatabase>
#include <QStringList>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

TEST(StartUpPreload, EndsWithAndWithoutTheApplicationObject)
{
    { const StartUpPreload abandoned; }
    StartUpPreload preload;
    preload.applicationReady();
    preload.applicationReady();
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

}  // namespace
}  // namespace qm::test
