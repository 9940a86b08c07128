#include "support/child_run.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qm::test {

namespace {
const QString kFlag = QStringLiteral("QM_CHILD_ARGUMENT");
}

QByteArray childArgument() { return qgetenv("QM_CHILD_ARGUMENT"); }

void runInChild(const QByteArray& argument, bool unprivileged)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QStringList arguments{QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(info->test_suite_name()),
                                                                       QString::fromUtf8(info->name()))};
    QString program = QCoreApplication::applicationFilePath();
    if (unprivileged && ::geteuid() == 0) {
        arguments.prepend(program);
        arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups")} + arguments;
        program = QStringLiteral("setpriv");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kFlag, QString::fromLocal8Bit(argument));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, arguments);
    ASSERT_TRUE(child.waitForFinished(120000)) << "child did not finish";
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

void runWithFolderLocked(const QByteArray& root, const QByteArray& locked)
{
    ::chmod(locked.constData(), 0);
    ::chmod(root.constData(), 0755);
    runInChild(root, true);
    ::chmod(locked.constData(), 0755);
}

}  // namespace qm::test
