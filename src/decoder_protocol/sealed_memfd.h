// Bytes handed across the socket in a memfd sealed against every change, so
// the side that reads them needs to trust neither the sender nor the timing.
#pragma once

#include <QByteArray>

#include <optional>

namespace qm::decoder {

// An empty memfd that seals can be added to; -1 when that fails.
int sealableMemoryFile(const char* name);

// Fills an empty memfd made by sealableMemoryFile with the bytes and adds
// kRequiredSeals; false when that fails.
bool fillSealed(int fd, const char* bytes, qint64 length);

// A memfd holding the bytes, with kRequiredSeals; -1 when that fails.
int sealedCopy(const char* name, const char* bytes, qint64 length);

// The whole content of a memfd carrying kRequiredSeals and at most largest
// bytes; nullopt for anything else.
std::optional<QByteArray> readSealed(int fd, qint64 largest);

}  // namespace qm::decoder
