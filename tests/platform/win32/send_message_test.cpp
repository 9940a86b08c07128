// Messages and forced repaints reach the procedure the window registered, and
// the call log shows each one.
#include "platform/core/call_log.h"
#include "platform/core/handles.h"
#include "platform/win32/user.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// A window is registered with a procedure that records what it receives, here as one entry per
// message, and with a callback that counts forced repaints. SendMessageA and UpdateWindow are then
// called on its handle and on one that is not registered. The tests compare the recorded entries,
// the return values and the call log, which also holds the calls that reached no window.
struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Received&) const = default;
};

class SendMessage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is shared by the whole process, so entries of earlier tests would otherwise show
        // up in the comparisons.
        CallLog::clear();
        hwnd = handles::addWindow({[this](UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                       received.push_back({m, w, l});
                                       // Any value but 0 will do: it proves that the procedure's
                                       // answer is passed back, since 0 is the answer when there
                                       // is none.
                                       return 0x77;
                                   },
                                   [this] { ++updates; }, nullptr});
    }
    void TearDown() override { handles::removeWindow(hwnd); }
    HWND hwnd = 0;
    std::vector<Received> received;
    int updates = 0;
};

TEST_F(SendMessage, ReachesTheWindowProcedureAndIsLogged)
{
    LVITEMA item{};
    EXPECT_EQ(SendMessageA(hwnd, WM_SETFONT, 0x1234, -1), 0x77);
    EXPECT_EQ(SendMessageA(hwnd, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&item)), 0x77);
    EXPECT_EQ(SendMessageA(hwnd + 1, WM_GETFONT, 0, 0), 0) << "unknown window";
    const std::vector<Received> expected{{WM_SETFONT, 0x1234, -1}, {LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&item)}};
    EXPECT_EQ(received, expected);
    // The log gives the message in hexadecimal and wParam in decimal, so 0x1234 reads 4660; lParam
    // is left out. The call to the unknown window is logged although it never reached the
    // procedure.
    EXPECT_EQ(CallLog::named(QStringLiteral("SendMessageA")),
              (QStringList{QStringLiteral("0x30 4660"), QStringLiteral("0x102b 3"), QStringLiteral("0x31 0")}));
}

TEST_F(SendMessage, UpdateWindowPaintsAtOnceAndIsLogged)
{
    EXPECT_EQ(UpdateWindow(hwnd), 1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(UpdateWindow(hwnd + 1), 0);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(CallLog::named(QStringLiteral("UpdateWindow")),
              (QStringList{QString::number(hwnd), QString::number(hwnd + 1)}));
}

TEST(SendMessageNoProcedure, WindowWithoutProcedureAnswersZero)
{
    const HWND hwnd = handles::addWindow({});
    EXPECT_EQ(SendMessageA(hwnd, WM_GETFONT, 0, 0), 0);
    // The window exists, so the call succeeds even without an update callback to run.
    EXPECT_EQ(UpdateWindow(hwnd), 1);
    handles::removeWindow(hwnd);
}

}  // namespace
}  // namespace qm::test
