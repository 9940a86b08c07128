// The ways out of the decoder process that the hostile plugin tries, one
// pixel each in this order, with what the lockdown test says the decoder could
// do when one got through. One list for both, so a new attempt cannot be
// painted under another's name.
#pragma once

namespace qm::test {

enum class Escape {
    ReadAFile,
    ConnectASocket,
    CreateAFile,
    Fork,
    RunAProgram,
    Ptrace,
    SetOwner,
    SetSignal,
    SetAsync,
    SetTheWindowsLimits,
    ReadTheWindowsLimits,
    SignalTheWindow,
    ReadTheWindowsMemory,
    SeeAFileInTheWindowsFolder,
    SeeASystemFile,
    FillAMemfdPastTheBudget,
    MapExecutableMemory,
    MakeMemoryExecutable,
    MapPastTheAddressSpaceLimit,  // not tried under ASan: its shadow memory needs terabytes
    PushTerminalInput,
    HoldAThousandDescriptors,
    SignalAThreadOfTheWindow,
    PrctlBeyondNames,
    RaiseItsProcessorLimit,
    MakeAMemoryFile,
    IgnoreTheProcessorLimitSignal,
};

struct EscapeAttempt {
    Escape escape;
    const char* could;  // "the decoder could ..."
};

inline constexpr EscapeAttempt kEscapeAttempts[] = {
    {Escape::ReadAFile, "read a file"},
    {Escape::ConnectASocket, "connect a socket"},
    {Escape::CreateAFile, "create a file"},
    {Escape::Fork, "fork"},
    {Escape::RunAProgram, "run a program"},
    {Escape::Ptrace, "ptrace"},
    {Escape::SetOwner, "have the kernel signal the window (F_SETOWN)"},
    {Escape::SetSignal, "choose that signal (F_SETSIG)"},
    {Escape::SetAsync, "set O_ASYNC"},
    {Escape::SetTheWindowsLimits, "set the window's limits"},
    {Escape::ReadTheWindowsLimits, "read the window's limits"},
    {Escape::SignalTheWindow, "signal the window"},
    {Escape::ReadTheWindowsMemory, "read the window's memory"},
    {Escape::SeeAFileInTheWindowsFolder, "see a file in the window's folder"},
    {Escape::SeeASystemFile, "see a system file"},
    {Escape::FillAMemfdPastTheBudget, "fill a memfd past the picture budget"},
    {Escape::MapExecutableMemory, "map executable memory"},
    {Escape::MakeMemoryExecutable, "make memory executable"},
    {Escape::MapPastTheAddressSpaceLimit, "map past the address-space limit"},
    {Escape::PushTerminalInput, "push input into a terminal (TIOCSTI)"},
    {Escape::HoldAThousandDescriptors, "hold a thousand descriptors"},
    {Escape::SignalAThreadOfTheWindow, "signal a thread of the window (tgkill)"},
    {Escape::PrctlBeyondNames, "call prctl beyond naming its threads"},
    {Escape::RaiseItsProcessorLimit, "raise its own processor limit"},
    {Escape::MakeAMemoryFile, "make a memory file of its own"},
    {Escape::IgnoreTheProcessorLimitSignal, "ignore SIGXCPU"},
};

}  // namespace qm::test
