// Fixture folders in a temporary directory, and the drive table pointed at them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <utility>

namespace qm::test {

// A temporary folder filled from relative paths: a path ending in "/" is a
// folder, any other a file (with the given bytes). Names are bytes, so names
// that are not valid UTF-8 can be made.
class Sandbox {
public:
    Sandbox();
    explicit Sandbox(std::initializer_list<const char*> paths);
    const QByteArray& root() const { return root_; }      // POSIX path, no trailing slash
    QByteArray path(const QByteArray& relative) const;    // root + "/" + relative
    void add(const QByteArray& relative, const QByteArray& contents = {});
    void addDir(const QByteArray& relative);

private:
    QTemporaryDir dir_;
    QByteArray root_;
};

// Number of the last failure that reached the fatal handler (0 = none); tests reset it.
int& lastFatal();

// Writes a small picture with Qt in the given format ("jpg", "gif", "bmp", "png"...).
void writePicture(const QByteArray& posixPath, const char* format, int width = 8, int height = 6);

}  // namespace qm::test
