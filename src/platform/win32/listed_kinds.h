// What the latest directory search saw of its entries' kinds (from d_type), so
// the shell can type a listed file by its name alone and still tell a folder or
// a link named "x.jpg" from a picture, without a stat per entry.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "platform/io/folder_read.h"

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace qm::listing {

// A search of windowsFolder (its path up to and with the last separator, as
// given) starts; posixFolder is where it resolved to, read its listing. The
// number names the search, new with every search.
uint64_t begin(const QByteArray& windowsFolder, const QByteArray& posixFolder, std::shared_ptr<io::FolderRead> read);
// That search is closed.
void end(uint64_t search);
// The latest search while it is open; 0 when none is open.
uint64_t openSearch();

// The search returned name (as it gave it, mapped); regular says the listing
// named a regular file; st is what the listing knows of it: its lstat when one
// was taken, else the kind d_type gave (st_mode alone), or nothing.
void note(const char* name, bool regular, const std::optional<struct stat>& st);
// When name (on disk) is the latest one the search returned and the listing
// knew of it: 0 with st filled, or -1 when its lstat failed.
std::optional<int> lookedAt(QByteArrayView name, struct stat& st);
// True when windowsPath lies in the folder of the latest search (so its drive was
// ready) and that search did not list it as anything but a regular file.
bool inListedFolderAndNotOther(const QByteArray& windowsPath);
// The POSIX path of a name the latest search returned, without resolving it
// again; empty when windowsPath is not in that search's folder.
QByteArray listedPosixPath(const QByteArray& windowsPath);

}  // namespace qm::listing
