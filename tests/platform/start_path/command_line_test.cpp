// The command line read before the toolkit starts: what it asks for, the path,
// and what goes on to Qt.
#include "platform/start_path/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace qm::test {
namespace {

// Feeds made-up command lines to ParseCommandLine and checks the action, the path and the
// arguments left for Qt. Argv turns a row's strings into the count and writable, null-ended
// pointer array that main would get, and has to outlive the parsed line, whose Qt arguments are
// compared with its pointers. The table covers the decisions; separate tests pin the exact misuse
// messages and the version and usage texts.
struct LineCase {
    const char* name;
    std::vector<const char*> arguments;  // after the program's name
    CommandLine::Action action;
    const char* path;
    std::string qt;  // the arguments handed to Qt after the program's name, joined by spaces
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// The program's name, then the arguments, as main gets them.
class Argv {
public:
    template <typename Strings>
    explicit Argv(const Strings& arguments) : owned_{"quelmaro"}
    {
        // All strings are in place before the first pointer is taken: growing owned_ later could
        // move them, and a short string often keeps its characters inside the object, so its
        // pointer would dangle. The closing null is in pointers_ only, so count() leaves it out,
        // as argc does.
        owned_.insert(owned_.end(), arguments.begin(), arguments.end());
        pointers_.reserve(owned_.size() + 1);
        for (std::string& s : owned_) pointers_.push_back(s.data());
        pointers_.push_back(nullptr);
    }
    int count() const { return int(owned_.size()); }
    char** data() { return pointers_.data(); }
    char* front() const { return pointers_.front(); }

private:
    std::vector<std::string> owned_;
    std::vector<char*> pointers_;
};

class CommandLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLines, SayWhatToDo)
{
    const LineCase& p = GetParam();
    Argv argv(p.arguments);

    const CommandLine line = ParseCommandLine(argv.count(), argv.data());
    EXPECT_EQ(int(line.action), int(p.action));
    if (p.action == CommandLine::Action::Misuse) {
        EXPECT_FALSE(line.problem.isEmpty());
        return;
    }
    // For help and version only the action counts, so the path and Qt columns of those rows are
    // not compared.
    if (p.action != CommandLine::Action::Run) return;
    EXPECT_EQ(line.path.toStdString(), p.path);
    // This has to stop the test, because back() and front() on an empty vector are undefined.
    ASSERT_FALSE(line.qtArguments.empty());
    EXPECT_EQ(line.qtArguments.back(), nullptr);
    // Both sides are char pointers, so this compares addresses: Qt must get the very pointer from
    // argv, not a copy of the text.
    EXPECT_EQ(line.qtArguments.front(), argv.front());
    std::string qt;
    // Skips the program's name and the closing null, which must not reach std::string. With name,
    // -style, Fusion, null the size is 4, so i takes 1 and 2 and gives "-style Fusion".
    for (size_t i = 1; i + 1 < line.qtArguments.size(); ++i) qt += (qt.empty() ? "" : " ") + std::string(line.qtArguments[i]);
    EXPECT_EQ(qt, p.qt);
}

using Action = CommandLine::Action;
// The same text can change its meaning with its place: -x.jpg alone is a misuse, after -- it is
// the path, and after -title it is that option's value.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLines,
    ::testing::Values(
        LineCase{"nothing", {}, Action::Run, "", ""},
        LineCase{"a_path", {"fotos/a.jpg"}, Action::Run, "fotos/a.jpg", ""},
        LineCase{"only_the_first_path_counts", {"a.jpg", "b.jpg"}, Action::Run, "a.jpg", ""},
        LineCase{"help", {"--help"}, Action::Help, "", ""},
        LineCase{"short_help", {"-h"}, Action::Help, "", ""},
        LineCase{"version", {"--version"}, Action::Version, "", ""},
        LineCase{"help_after_a_path", {"a.jpg", "--help"}, Action::Help, "", ""},
        LineCase{"unknown_option", {"-x.jpg"}, Action::Misuse, "", ""},
        LineCase{"unknown_long_option", {"--all"}, Action::Misuse, "", ""},
        LineCase{"double_dash_ends_the_options", {"--", "-x.jpg", "--help"}, Action::Run, "-x.jpg", ""},
        LineCase{"a_lone_dash_is_a_path", {"-"}, Action::Run, "-", ""},
        LineCase{"qt_options_go_to_qt", {"-style", "Fusion", "--platform=offscreen", "-reverse", "a.jpg"},
                 Action::Run, "a.jpg", "-style Fusion --platform=offscreen -reverse"},
        LineCase{"a_qt_option_takes_its_value", {"-title", "-x.jpg"}, Action::Run, "", "-title -x.jpg"},
        LineCase{"a_qt_option_without_its_value", {"a.jpg", "-style"}, Action::Misuse, "", ""},
        LineCase{"a_qt_flag_given_a_value", {"-reverse=yes"}, Action::Misuse, "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// What a misuse says: an option Qt takes but not its value is named as known.
TEST(CommandLine, AMisuseSaysWhatIsWrong)
{
    const struct {
        std::vector<std::string> arguments;
        const char* problem;
    } cases[] = {
        {{"-x.jpg"}, "unknown option '-x.jpg'"},
        {{"a.jpg", "-style"}, "option '-style' needs a value"},
        {{"--display"}, "option '--display' needs a value"},
        {{"-stylo"}, "unknown option '-stylo'"},
    };
    for (const auto& c : cases) {
        Argv argv(c.arguments);
        const CommandLine line = ParseCommandLine(argv.count(), argv.data());
        EXPECT_EQ(int(line.action), int(CommandLine::Action::Misuse)) << c.problem;
        EXPECT_EQ(line.problem.toStdString(), c.problem);
    }
}

TEST(CommandLine, VersionNamesTheProgram)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(std::string(Version()).rfind("quelmaro ", 0), 0U);
    EXPECT_NE(std::string(Usage()).find("QUELMARO_DRIVES"), std::string::npos);
}

}  // namespace
}  // namespace qm::test
