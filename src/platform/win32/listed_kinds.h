// What the latest directory search saw of its entries' kinds (from d_type), so
// the shell can type a listed file by its name alone and still tell a folder or
// a link named "x.jpg" from a picture, without a stat per entry.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace qm::listing {

// A search of windowsFolder (its path up to and with the last separator, as
// given) starts; posixFolder is where it resolved to, folderFd its open folder.
void begin(const QByteArray& windowsFolder, const QByteArray& posixFolder, int folderFd);
// The search on folderFd is closed; its descriptor is no longer handed out.
void end(int folderFd);
// The open folder of the latest search while that search is open, else -1: a
// name it returned is looked at there, one path component instead of the path.
int openFolderFd();
// A number for the latest search while it is open, new with every search; 0
// when none is open.
uint64_t openSearch();
class StatBatch;

// The search returned name (as it gave it, mapped); regular says d_type named a
// regular file.
void note(const char* name, bool regular);
// The same for a name whose lstat the search asked for ahead, at index in batch.
void note(const char* name, bool regular, const std::shared_ptr<StatBatch>& batch, size_t index);
// When name (on disk) is the latest one the search returned and its lstat was
// asked for ahead: what that lstat returned, with st filled on 0.
std::optional<int> lookedAhead(QByteArrayView name, struct stat& st);
// True when windowsPath lies in the folder of the latest search (so its drive was
// ready) and that search did not list it as anything but a regular file.
bool inListedFolderAndNotOther(const QByteArray& windowsPath);
// The POSIX path of a name the latest search returned, without resolving it
// again; empty when windowsPath is not in that search's folder.
QByteArray listedPosixPath(const QByteArray& windowsPath);

}  // namespace qm::listing
