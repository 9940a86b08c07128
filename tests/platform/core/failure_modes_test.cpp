// The three ways a procedure meets failures, and a failure inside a called
// procedure going back to the caller's mode.
#include "platform/core/call_log.h"
#include "platform/core/failure.h"
#include "support/fixture.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace qm::test {
namespace {

// These tests pin down what happens after Raise() throws a Failure: a ResumeNext object swallows
// it at the end of the current step, a catch block diverts to recovery, and with neither it goes
// on up to the caller. Each test appends to steps as it runs, so the final list shows which
// statements were reached and which were cut off. Err(), CallLog and lastFatal() outlive a single
// test, so SetUp resets them before each one. The last two tests cover RaiseEvent, where an
// escaping failure becomes ProgramEnded.
class FailureModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        Err().Clear();
        CallLog::clear();
        lastFatal() = 0;
    }
    // A procedure without a handler of its own: fails half-way.
    void procedureFailingWith(int number)
    {
        steps << QStringLiteral("inner start");
        Raise(number);
        steps << QStringLiteral("inner end");
    }
    QStringList steps;
};

TEST_F(FailureModes, SwitchingToIgnoreModeClearsTheNumber)
{
    Err().Number = 53;
    Err().Description = QStringLiteral("File not found");
    // Constructing the object is what clears Err(), so the number and description have to be set
    // before this line for the test to prove anything.
    const ResumeNext resume;
    EXPECT_EQ(Err().Number, 0);
    EXPECT_TRUE(Err().Description.isEmpty());
}

TEST_F(FailureModes, IgnoreModeAbandonsTheFailingStepKeepsItsNumberAndRunsTheNext)
{
    const ResumeNext resume;
    // Each call of resume is one step. Raise leaves the lambda by exception, so "1 ends" is never
    // added, and resume returns normally to let the next step run.
    resume([&] {
        steps << QStringLiteral("1 begins");
        Raise(kErrPathNotFound);
        steps << QStringLiteral("1 ends");
    });
    resume([&] { steps << QStringLiteral("2"); });
    EXPECT_EQ(steps, (QStringList{u"1 begins"_s, u"2"_s}));
    // A step that succeeds afterwards leaves the number as it was.
    EXPECT_EQ(Err().Number, kErrPathNotFound);
    EXPECT_EQ(Err().Description, QStringLiteral("Path not found"));

    // A later failure replaces the kept number, whereas the successful step before it did not
    // reset it to 0.
    resume([] { Raise(kErrInvalidPicture); });
    EXPECT_EQ(Err().Number, kErrInvalidPicture);
}

TEST_F(FailureModes, RecoveryRunsInsteadOfTheRemainingSteps)
{
    int recoveredNumber = 0;
    try {
        steps << QStringLiteral("step 1");
        Raise(kErrDeviceUnavailable);
        steps << QStringLiteral("step 2");
    } catch (const Failure& f) {
        recoveredNumber = f.number();
        steps << QStringLiteral("recovery");
    }
    EXPECT_EQ(steps, (QStringList{u"step 1"_s, u"recovery"_s}));
    EXPECT_EQ(recoveredNumber, kErrDeviceUnavailable);
}

TEST_F(FailureModes, FailureInACalledProcedureGoesOnAfterTheCallInAnIgnoringCaller)
{
    const ResumeNext resume;
    // The whole lambda is one step of the caller, so a failure inside the called procedure also
    // skips the rest of this lambda. Execution picks up at the next resume call, not at the
    // statement after the inner call.
    resume([&] {
        procedureFailingWith(kErrFileNotFound);
        steps << QStringLiteral("rest of the calling step");
    });
    resume([&] { steps << QStringLiteral("caller's next step"); });
    EXPECT_EQ(steps, (QStringList{u"inner start"_s, u"caller's next step"_s}));
    EXPECT_EQ(Err().Number, kErrFileNotFound);
}

TEST_F(FailureModes, FailureInACalledProcedureRunsTheCallersRecovery)
{
    try {
        procedureFailingWith(kErrPathFileAccess);
        steps << QStringLiteral("after the call");
    } catch (const Failure& f) {
        // kErrPathFileAccess is 75, which gives the "recovery 75" expected below.
        steps << QStringLiteral("recovery %1").arg(f.number());
    }
    EXPECT_EQ(steps, (QStringList{u"inner start"_s, u"recovery 75"_s}));
}

TEST_F(FailureModes, FailureInACalledProcedureLeavesARaisingCallerToo)
{
    const auto caller = [&] {
        procedureFailingWith(kErrNoObject);
        steps << QStringLiteral("caller goes on");
    };
    EXPECT_THROW(caller(), Failure);
    EXPECT_EQ(steps, QStringList{u"inner start"_s});
}

TEST_F(FailureModes, EscapingAnEventEndsTheProgramAndNoIgnoringCallerGoesOn)
{
    const ResumeNext resume;
    // The write that raised the event is in an ignoring caller: the end of the
    // program is not a failure it can skip.
    EXPECT_THROW(resume([&] {
        // The failure leaves the event's procedure unhandled, so RaiseEvent reports it and throws
        // ProgramEnded. The enclosing resume must let that type through; if it swallowed it as it
        // does a Failure, the caller would carry on after the program's end.
        RaiseEvent([&] { procedureFailingWith(kErrInvalidPicture); });
        steps << QStringLiteral("after the event");
    }),
                 ProgramEnded);
    EXPECT_EQ(steps, QStringList{u"inner start"_s});
    EXPECT_EQ(lastFatal(), kErrInvalidPicture);
    EXPECT_EQ(CallLog::named(QStringLiteral("UnhandledFailure")), QStringList{u"481"_s});
}

TEST_F(FailureModes, AFailureTheEventHandlesItselfStaysInside)
{
    RaiseEvent([&] {
        // This ResumeNext lives inside the event, so the failure is absorbed before it reaches
        // RaiseEvent and nothing is reported as fatal.
        const ResumeNext resume;
        resume([&] { procedureFailingWith(kErrFileNotFound); });
        steps << QStringLiteral("event goes on");
    });
    EXPECT_EQ(steps, (QStringList{u"inner start"_s, u"event goes on"_s}));
    EXPECT_EQ(lastFatal(), 0);
    EXPECT_EQ(CallLog::count(QStringLiteral("UnhandledFailure")), 0);
}

}  // namespace
}  // namespace qm::test
