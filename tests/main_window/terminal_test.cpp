// The built program run as from a terminal, without a display: --help,
// --version and misused options answer without one, and without one the
// program says so in a line and exits 1 (no abort, no core dump).
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <ostream>

namespace qm::test {
namespace {

struct RunCase {
    const char* name;
    QStringList arguments;
    int status;
    const char* out;  // what standard output begins with; "" for nothing at all
    const char* err;  // likewise for standard error
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class Terminal : public ::testing::TestWithParam<RunCase> {};

TEST_P(Terminal, AnswersWithoutADisplay)
{
    const RunCase& p = GetParam();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QM_PROGRAM_PATH), p.arguments);
    ASSERT_TRUE(program.waitForFinished(60000)) << program.program().toStdString() << ": " << program.errorString().toStdString();
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it ended by a signal";
    EXPECT_EQ(program.exitCode(), p.status) << err.toStdString();
    const auto begins = [](const QString& text, const char* start) {
        return *start == 0 ? text.isEmpty() : text.startsWith(QString::fromUtf8(start));
    };
    EXPECT_TRUE(begins(out, p.out)) << "standard output: " << out.toStdString();
    EXPECT_TRUE(begins(err, p.err)) << "standard error: " << err.toStdString();
    if (p.status == 1) {
        EXPECT_EQ(err.count(u'\n'), 1) << "not one line: " << err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Terminal,
    ::testing::Values(RunCase{"help", {QStringLiteral("--help")}, 0, "Usage: quelmaro", ""},
                      RunCase{"version", {QStringLiteral("--version")}, 0, "quelmaro 0.", ""},
                      RunCase{"unknown_option", {QStringLiteral("-x.jpg")}, 2, "", "quelmaro: unknown option '-x.jpg'\nUsage:"},
                      RunCase{"missing_value", {QStringLiteral("-style")}, 2, "", "quelmaro: option '-style' needs a value\nUsage:"},
                      RunCase{"no_display", {}, 1, "", "quelmaro: no display"},
                      // Not an option after "--": it goes on to open the window.
                      RunCase{"path_after_double_dash", {QStringLiteral("--"), QStringLiteral("-x.jpg")}, 1, "", "quelmaro: no display"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test
