// Quelmaro: a picture-folder browser. Takes a folder or a file to open from its
// command line (Qt's own options removed) and keeps nothing between runs.
#include "main_window/explorer_form.h"
#include "platform/display_profile/x11_root_profile.h"
#include "platform/forms/start_up_preload.h"
#include "platform/scripting/file_system_object.h"

#include <QApplication>

int main(int argc, char** argv)
{
    qm::StartUpPreload preload;
    QApplication app(argc, argv);
    preload.applicationReady();
    QApplication::setApplicationName(QStringLiteral("Quelmaro"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.quelmaro.quelmaro"));
    qm::RegisterFileSystemObject();
    qm::WatchDisplayProfile();

    qm::ExplorerForm window;
    window.Show();
    if (argc > 1) window.OpenStartPath(argv[1]);
    return QApplication::exec();
}
