// A started window on fixture drives: drive C is a sandbox folder, the process
// works in a folder of it, and the window runs its start-up as the program does.
#pragma once

#include "main_window/explorer_form.h"
#include "platform/core/call_log.h"
#include "platform/scripting/file_system_object.h"
#include "support/drive_table.h"
#include "support/fixture.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace qm::test {

// Entries of the filter list, in the order the start-up adds them.
enum FilterEntry : int { kJpg = 0, kGif, kTif, kBmp, kPcx, kAllFiles };

class ExplorerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterFileSystemObject();
        previousDir_ = QDir::currentPath();
    }
    void TearDown() override
    {
        window.reset();
        drives_.reset();
        QDir::setCurrent(previousDir_);
    }

    // Points the drives at driveSpec ("C=<root>" when empty), moves the process
    // into workDir (relative to the C sandbox) and creates the window, without
    // showing it.
    void create(const QByteArray& workDir = {}, const QByteArray& driveSpec = {})
    {
        drives_ = std::make_unique<DriveTable>(driveSpec.isEmpty() ? "C=" + c.root() : driveSpec);
        QDir::setCurrent(QFile::decodeName(workDir.isEmpty() ? c.root() : c.path(workDir)));
        window = std::make_unique<ExplorerForm>();
    }
    // create() + the start-up (Load) + showing the window.
    void start(const QByteArray& workDir = {}, const QByteArray& driveSpec = {})
    {
        create(workDir, driveSpec);
        CallLog::clear();
        window->Show();
    }

    QStringList entries() const
    {
        QStringList out;
        auto& items = window->ListView1.listItems();
        for (int i = 1; i <= items.Count(); ++i) out << items(i).Text();
        return out;
    }
    void selectEntry(const QString& text)
    {
        auto& items = window->ListView1.listItems();
        for (int i = 1; i <= items.Count(); ++i)
            if (items(i).Text() == text) return window->ListView1.selectItem(i);
        ADD_FAILURE() << "no entry " << text.toStdString();
    }

    Sandbox c;  // the folder behind drive C
    std::unique_ptr<ExplorerForm> window;

private:
    std::unique_ptr<DriveTable> drives_;
    QString previousDir_;
};

}  // namespace qm::test
