// The program's command line, read before the toolkit starts, so that --help,
// --version and a misused option need no display: Qt's own options (-platform,
// -style, -display and the rest) are handed on to it, "--" ends the options, and
// the first other argument is the path to open.
#pragma once

#include <QByteArray>

#include <vector>

namespace qm {

struct CommandLine {
    enum class Action { Run, Help, Version, Misuse };
    Action action = Action::Run;
    // argv[0] and Qt's own options, then a null pointer; no path ever reaches Qt.
    std::vector<char*> qtArguments;
    QByteArray path;                 // the first path given; empty for none
    QByteArray problem;              // what was wrong, for Misuse
};

CommandLine ParseCommandLine(int argc, char** argv);

// For --help on standard output, and after a misuse on standard error.
const char* Usage();
const char* Version();  // "quelmaro <version>"

}  // namespace qm
