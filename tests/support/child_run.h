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

// Runs the current test in an unprivileged child with root as its argument,
// while the folder locked (below root) can be read by nobody; the parent's
// root is opened to everyone first, since a temporary folder is private to
// its owner. The lock is lifted again afterwards.
void runWithFolderLocked(const QByteArray& root, const QByteArray& locked);

}  // namespace qm::test
