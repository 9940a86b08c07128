// A failure that escapes an event procedure ends the real program: run in a
// child process with the default fatal handler, which on the offscreen platform
// writes the message to standard error instead of showing a message box.
#include "platform/core/failure.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

namespace qm::test {
namespace {

const char* const kChildFlag = "QM_FATAL_CHILD";

// Runs only as the child: raises the number in the flag inside an event.
TEST(FatalFailureChild, RaisesInsideAnEvent)
{
    if (!qEnvironmentVariableIsSet(kChildFlag)) GTEST_SKIP() << "runs as the child of FatalFailure";
    SetFatalHandler({});
    const int number = qEnvironmentVariableIntValue(kChildFlag);
    RaiseEvent([number] { Raise(number); });
    std::printf("control came back\n");
}

struct FatalCase {
    const char* name;
    int number;
    const char* message;
};
void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class FatalFailure : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalFailure, EndsTheProgramWithStatusOneAndShowsNumberAndDescription)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildFlag), QString::number(GetParam().number));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=FatalFailureChild.RaisesInsideAnEvent")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 1);
    EXPECT_TRUE(err.contains(QString::fromUtf8(GetParam().message))) << err.toStdString();
    EXPECT_FALSE(out.contains(u"control came back")) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Numbers, FatalFailure,
                         ::testing::Values(FatalCase{"not_a_picture", 481, "Run-time error '481': Invalid picture"},
                                           FatalCase{"file_not_found", 53, "Run-time error '53': File not found"},
                                           FatalCase{"unnamed_number", 1001,
                                                     "Run-time error '1001': Application-defined or object-defined error"}),
                         [](const ::testing::TestParamInfo<FatalCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test
