// Waiting for a call on a drive: the window goes on meanwhile, and the wait
// ends with the result, with the user's next move, or at its deadline.
#include "platform/io/off_loop.h"
#include "support/watchdog.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace qm::io {
namespace {

using namespace std::chrono_literals;

// A call that returns only once the test lets it: a drive that answers late.
struct Gate {
    std::atomic<bool> open{false};
    void waitOpen() const
    {
        while (!open.load()) std::this_thread::sleep_for(1ms);
    }
};

TEST(OffLoop, TheWindowGoesOnWhileACallWaitsAndTheResultComes)
{
    const test::Watchdog watchdog("a call whose drive answers once the window has run a timer");
    auto gate = std::make_shared<Gate>();
    // Only the event loop opens the gate: a wait that handles no events never ends.
    QTimer::singleShot(30, [gate] { gate->open = true; });
    Waited how = Waited::TimedOut;
    const std::optional<int> got = offLoop(
        [gate] {
            gate->waitOpen();
            return 42;
        },
        {Strand::Browse, true, -1}, &how);
    EXPECT_EQ(how, Waited::Done);
    EXPECT_EQ(got, 42);
}

struct MoveCase {
    const char* name;
    Strand waiting;
    Strand moved;
    bool takesInput;
    Waited expected;
};

class OffLoopMoves : public ::testing::TestWithParam<MoveCase> {};

// The move comes from an event handled during the wait, as a click would.
TEST_P(OffLoopMoves, OnlyAMoveOfTheSameKindOvertakesAWait)
{
    const MoveCase& row = GetParam();
    const test::Watchdog watchdog(row.name);
    auto gate = std::make_shared<Gate>();
    QTimer::singleShot(20, [&] { moveOn(row.moved); });
    QTimer::singleShot(300, [gate] { gate->open = true; });
    Waited how = Waited::Done;
    const std::optional<int> got = offLoop(
        [gate] {
            gate->waitOpen();
            return 1;
        },
        {row.waiting, row.takesInput, -1}, &how);
    EXPECT_EQ(how, row.expected);
    EXPECT_EQ(got.has_value(), row.expected == Waited::Done);
    gate->open = true;
}

INSTANTIATE_TEST_SUITE_P(Strands, OffLoopMoves,
                         ::testing::Values(MoveCase{"browse_overtakes_browse", Strand::Browse, Strand::Browse, true,
                                                    Waited::Overtaken},
                                           MoveCase{"preview_overtakes_preview", Strand::Preview, Strand::Preview,
                                                    true, Waited::Overtaken},
                                           MoveCase{"preview_leaves_browse", Strand::Browse, Strand::Preview, true,
                                                    Waited::Done},
                                           MoveCase{"browse_leaves_preview", Strand::Preview, Strand::Browse, true,
                                                    Waited::Done}),
                         [](const ::testing::TestParamInfo<MoveCase>& row) { return std::string(row.param.name); });

TEST(OffLoop, ACallPastItsDeadlineIsGivenUpAndItsLateResultDropped)
{
    const test::Watchdog watchdog("a call on a drive that does not answer");
    auto gate = std::make_shared<Gate>();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    Waited how = Waited::Done;
    const std::optional<int> got = offLoop(
        [gate, finished] {
            gate->waitOpen();
            *finished = true;
            return 7;
        },
        {Strand::Browse, false, 50}, &how);
    EXPECT_EQ(how, Waited::TimedOut);
    EXPECT_FALSE(got.has_value());
    // The call still owns what it uses once the wait has gone.
    gate->open = true;
    while (!finished->load()) std::this_thread::sleep_for(1ms);
}

// Reading ahead asks only what a drive answers at once, and runs no event meanwhile.
TEST(OffLoop, WorkNobodyAskedForGivesUpAtOnce)
{
    const test::Watchdog watchdog("a call under AtOnceOnly");
    auto gate = std::make_shared<Gate>();
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    Waited how = Waited::Done;
    {
        const AtOnceOnly atOnce;
        offLoop(
            [gate] {
                gate->waitOpen();
                return 0;
            },
            {Strand::Browse, true, -1}, &how);
    }
    EXPECT_EQ(how, Waited::TimedOut);
    EXPECT_FALSE(timerRan);
    EXPECT_FALSE(AtOnceOnly::active());
    gate->open = true;
    QCoreApplication::processEvents();
}

TEST(IoThreads, AStalledCallHoldsBackNoOther)
{
    const test::Watchdog watchdog("a call behind a stalled one");
    auto gate = std::make_shared<Gate>();
    post([gate] { gate->waitOpen(); });
    post([gate] { gate->waitOpen(); });
    Waited how = Waited::TimedOut;
    const std::optional<int> got = offLoop([] { return 3; }, {Strand::Browse, false, -1}, &how);
    EXPECT_EQ(got, 3);
    gate->open = true;
}

}  // namespace
}  // namespace qm::io
