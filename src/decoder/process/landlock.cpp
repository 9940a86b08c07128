#include "decoder/process/landlock.h"

#include <QByteArray>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include <linux/landlock.h>
#include <sys/syscall.h>
#include <unistd.h>

// The rights of ABI versions newer than the system's kernel headers, with the
// kernel's own names and values.
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif
#ifndef LANDLOCK_ACCESS_FS_IOCTL_DEV
#define LANDLOCK_ACCESS_FS_IOCTL_DEV (1ULL << 15)
#endif
#ifndef LANDLOCK_ACCESS_NET_BIND_TCP
#define LANDLOCK_ACCESS_NET_BIND_TCP (1ULL << 0)
#define LANDLOCK_ACCESS_NET_CONNECT_TCP (1ULL << 1)
#endif
#ifndef LANDLOCK_SCOPE_ABSTRACT_UNIX_SOCKET
#define LANDLOCK_SCOPE_ABSTRACT_UNIX_SOCKET (1ULL << 0)
#define LANDLOCK_SCOPE_SIGNAL (1ULL << 1)
#endif

namespace qm::decoder {

namespace {

// The kernel's struct landlock_ruleset_attr as of ABI 6; each version reads
// only the fields it knows (LandlockRights::size).
struct RulesetAttr {
    uint64_t handled_access_fs, handled_access_net, scoped;
};

// Every right the given ABI version can deny, and how many bytes of the
// ruleset's description that version reads.
struct LandlockRights {
    uint64_t fs = 0, net = 0, scoped = 0;
    size_t size = 0;
};

LandlockRights landlockRights(int abi)
{
    LandlockRights r;
    r.fs = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE |
           LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
           LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
           LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
           LANDLOCK_ACCESS_FS_MAKE_SYM;
    r.size = sizeof RulesetAttr::handled_access_fs;
    if (abi >= 2) r.fs |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3) r.fs |= LANDLOCK_ACCESS_FS_TRUNCATE;
    if (abi >= 5) r.fs |= LANDLOCK_ACCESS_FS_IOCTL_DEV;
    if (abi >= 4) {
        r.net = LANDLOCK_ACCESS_NET_BIND_TCP | LANDLOCK_ACCESS_NET_CONNECT_TCP;
        r.size += sizeof RulesetAttr::handled_access_net;
    }
    if (abi >= 6) {
        r.scoped = LANDLOCK_SCOPE_ABSTRACT_UNIX_SOCKET | LANDLOCK_SCOPE_SIGNAL;
        r.size += sizeof RulesetAttr::scoped;
    }
    return r;
}

}  // namespace

bool denyFileAccess()
{
    if (qgetenv("QUELMARO_DECODER_LANDLOCK") == "0") return true;
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 0) return errno == ENOSYS || errno == EOPNOTSUPP;  // no Landlock in this kernel
    const LandlockRights rights = landlockRights(int(abi));
    const RulesetAttr ruleset{rights.fs, rights.net, rights.scoped};
    const long fd = ::syscall(SYS_landlock_create_ruleset, &ruleset, rights.size, 0);
    if (fd < 0) return false;
    const bool restricted = ::syscall(SYS_landlock_restrict_self, int(fd), 0) == 0;
    ::close(int(fd));
    return restricted;
}

}  // namespace qm::decoder
