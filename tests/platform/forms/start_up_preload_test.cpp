// The start-up preload ends in both ways a start can go: with the application
// object up (the font list is then filled), and without it (a failed start must
// not leave its thread waiting or have it ask a toolkit that is not there).
// And however it ends, no thread of the program is left at idle priority: the
// threads the preload's thread starts inherit its policy.
#include "platform/forms/start_up_preload.h"

#include <QFontDatabase>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <vector>

namespace qm::test {
namespace {

struct Task {
    std::string name;
    int policy = -1;
};

// The name and scheduling policy of every thread of this process.
std::vector<Task> tasks()
{
    std::vector<Task> out;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream file(entry.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const size_t open = stat.find('(');
        const size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        // After the name come the fields from the third on; the policy is the 41st.
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        for (int i = 3; i <= 41 && fields >> field; ++i) {}
        out.push_back({stat.substr(open + 1, close - open - 1), std::stoi(field)});
    }
    return out;
}

TEST(StartUpPreload, EndsWithAndWithoutTheApplicationObject)
{
    { const StartUpPreload abandoned; }
    {
        StartUpPreload preload;
        preload.applicationReady();
        preload.applicationReady();
        EXPECT_FALSE(QFontDatabase::families().isEmpty());
    }
    // The preload's thread has connected the session bus, or tried, by the
    // time it is joined: the bus's own thread was started from it.
    const std::vector<Task> threads = tasks();
    EXPECT_GE(threads.size(), 2U);
    for (const Task& task : threads) EXPECT_NE(task.policy, SCHED_IDLE) << task.name;
}

}  // namespace
}  // namespace qm::test
