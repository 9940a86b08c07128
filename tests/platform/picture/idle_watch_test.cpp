// What an idle decoder may hold: each resource past its allowance is named,
// and a process within every allowance may go on.
#include "platform/picture/idle_watch.h"

#include <gtest/gtest.h>

namespace qm::decoder {
namespace {

struct Holding {
    const char* name;
    std::function<void(ProcessUsage&)> change;
    const char* named;  // nullptr: may go on
};

void PrintTo(const Holding& c, std::ostream* os) { *os << c.name; }

class IdleDecoderHolding : public ::testing::TestWithParam<Holding> {};

TEST_P(IdleDecoderHolding, IsEndedOnlyPastAnAllowance)
{
    IdleAllowance allowed;
    allowed.processorMs = 100;
    allowed.threads = 7;
    allowed.residentBytes = 200 << 20;
    allowed.sharedBytes = 4 << 20;
    ProcessUsage atIdle;
    atIdle.processorMs = 5000;  // what it spent on pictures counts for nothing
    atIdle.threads = 7;
    atIdle.residentBytes = 150 << 20;
    ProcessUsage now = atIdle;
    GetParam().change(now);
    const QByteArray why = idleFault(atIdle, now, allowed);
    if (GetParam().named == nullptr) {
        EXPECT_TRUE(why.isEmpty()) << why.constData();
    } else {
        EXPECT_TRUE(why.contains(GetParam().named)) << why.constData();
    }
}

INSTANTIATE_TEST_SUITE_P(Decoder, IdleDecoderHolding, ::testing::Values(
    Holding{"still", [](ProcessUsage&) {}, nullptr},
    Holding{"every_allowance_used", [](ProcessUsage& u) {
        u.processorMs += 100;
        u.residentBytes = 200 << 20;
        u.sharedBytes = 4 << 20;
    }, nullptr},
    Holding{"processor_time", [](ProcessUsage& u) { u.processorMs += 101; }, "processor time"},
    Holding{"a_thread_more", [](ProcessUsage& u) { u.threads = 8; }, "threads"},
    Holding{"a_memory_file", [](ProcessUsage& u) { u.memoryFiles = 1; }, "memory files"},
    Holding{"shared_memory", [](ProcessUsage& u) { u.sharedBytes = (4 << 20) + 4096; }, "shared memory"},
    Holding{"resident_memory", [](ProcessUsage& u) { u.residentBytes = (200 << 20) + 4096; }, "of memory"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace qm::decoder
