// Quelmaro: a picture-folder browser. Takes a folder or a file to open from its
// command line and keeps nothing between runs. The command line is read before
// the toolkit starts, so --help, --version and a misused option need no display.
#include "main_window/explorer_form.h"
#include "platform/display_profile/x11_root_profile.h"
#include "platform/forms/display_connection.h"
#include "platform/forms/start_up_preload.h"
#include "platform/io/off_loop.h"
#include "platform/scripting/file_system_object.h"
#include "platform/start_path/command_line.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    qm::CommandLine line = qm::ParseCommandLine(argc, argv);
    switch (line.action) {
        case qm::CommandLine::Action::Help:
            std::fputs(qm::Usage(), stdout);
            return 0;
        case qm::CommandLine::Action::Version:
            std::printf("%s\n", qm::Version());
            return 0;
        case qm::CommandLine::Action::Misuse:
            std::fprintf(stderr, "quelmaro: %s\n%s", line.problem.constData(), qm::Usage());
            return 2;
        case qm::CommandLine::Action::Run:
            break;
    }

    qm::DisplayConnection display;
    qm::StartUpPreload preload;
    int qtArgc = int(line.qtArguments.size()) - 1;
    QApplication app(qtArgc, line.qtArguments.data());
    display.opened();
    preload.applicationReady();
    QApplication::setApplicationName(QStringLiteral("Quelmaro"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.quelmaro.quelmaro"));
    qm::RegisterFileSystemObject();
    // Waits on a drive end with the window, so closing never waits on one.
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, [] { qm::io::windowClosing(); });

    qm::ExplorerForm window;
    window.Show();
    const auto displayProfile =
        qm::WatchDisplayProfile(window.form.widget()->windowHandle(), [&window] { window.ShowInDisplayColours(); });
    if (!line.path.isEmpty()) window.OpenStartPath(line.path);
    // Closed while the start path was still being listed: no loop is left to end.
    if (qm::io::windowClosed()) return 0;
    return QApplication::exec();
}
