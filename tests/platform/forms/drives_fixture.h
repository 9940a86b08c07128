// Drives C and D on sandbox folders, E on a folder that is missing (not ready),
// and the process working in C:\fotos, so that is drive C's current folder.
#pragma once

#include "platform/core/failure.h"
#include "support/drive_table.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace qm::test {

class DrivesFixture {
protected:
    DrivesFixture()
        : c({"fotos/viaje/", "fotos/b/", "fotos/A/", "fotos/c/", "fotos/.oculto/", "fotos/foto.jpg", "otra/"}),
          previousDir_(QDir::currentPath())
    {
        table_ = std::make_unique<DriveTable>("C=" + c.root() + ";D=" + d.root() + ";E=" + d.path("gone"));
        QDir::setCurrent(QFile::decodeName(c.path("fotos")));
    }
    ~DrivesFixture() { QDir::setCurrent(previousDir_); }

    // The number a call fails with, 0 when it does not fail.
    template <class F>
    static int failureOf(F&& call)
    {
        try {
            call();
        } catch (const Failure& f) {
            return f.number();
        }
        return 0;
    }

    Sandbox c;
    Sandbox d;

private:
    QString previousDir_;
    std::unique_ptr<DriveTable> table_;
};

}  // namespace qm::test
