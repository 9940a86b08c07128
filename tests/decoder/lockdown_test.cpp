// The lock on the decoder process holds: a decoder that tries to get out (read
// a file, reach a socket, write a file, start programs, trace) fails at every
// attempt, and nothing appears on disk.
#include "hostile_files.h"
#include "platform/core/failure.h"
#include "platform/picture/load_picture.h"
#include "support/fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace qm::test {
namespace {

TEST(DecoderLockdown, EveryWayOutFails)
{
    Sandbox dir;
    const QByteArray& base = dir.root();
    dir.add("secret", "not for decoders");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (base + "/listener").constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    dir.add("escape.qmh", hostile("escape " + base));

    const Picture report = LoadPictureFile(base + "/escape.qmh");

    const char* attempts[] = {"read a file", "connect a socket", "create a file", "fork", "run a program", "ptrace"};
    ASSERT_EQ(report.image().width(), int(std::size(attempts)));
    for (int i = 0; i < report.image().width(); ++i)
        EXPECT_EQ(report.image().pixel(i, 0), qRgb(0, 255, 0)) << "the decoder could " << attempts[i];
    EXPECT_FALSE(QFile::exists(QFile::decodeName(base + "/written")));
    EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << "a connection reached the listener";
    ::close(listener);
}

}  // namespace
}  // namespace qm::test
