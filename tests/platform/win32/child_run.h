// Runs part of a test again in a child process of the test program: the same
// test, selected by a gtest filter, with an environment flag that tells the
// child it is the child. Used where a test needs a fresh process or, under
// root, a user who cannot read everything.
#pragma once

#include <QByteArray>

namespace qm::test {

// Inside the child: the value handed to it; empty in the parent.
QByteArray childArgument();

// Runs the current test in a child with the argument; as root, the child runs
// as nobody (setpriv). Adds a test failure when the child fails.
void runInChild(const QByteArray& argument, bool unprivileged);

// The fixture folder, made reachable for nobody (a temporary folder is
// private to its owner).
void openToEveryone(const QByteArray& folder);

}  // namespace qm::test
