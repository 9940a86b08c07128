#include "platform/start_path/command_line.h"

#include <string_view>

namespace qm {

namespace {

// Options QGuiApplication, QApplication and the xcb platform take, with a value
// (as the next argument or after "=") or without.
constexpr std::string_view kQtWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry", "qwindowtitle",
    "title", "qwindowicon", "icon", "display", "name", "session", "style", "stylesheet", "qmljsdebugger",
    "visual", "ncols", "cmap"};
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "testability", "nograb", "dograb", "sync"};

template <size_t N>
bool among(const std::string_view (&names)[N], std::string_view name)
{
    for (const std::string_view known : names)
        if (known == name) return true;
    return false;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv)
{
    CommandLine line;
    if (argc > 0) line.qtArguments.push_back(argv[0]);
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!options || arg.empty() || arg[0] != '-' || arg == "-") {
            if (line.path.isEmpty()) line.path = QByteArray(argv[i]);
            continue;
        }
        if (arg == "--") {
            options = false;
        } else if (arg == "--help" || arg == "-h") {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (arg == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        } else {
            // Qt takes its options with one dash or two.
            std::string_view name = arg.substr(arg.starts_with("--") ? 2 : 1);
            const size_t equals = name.find('=');
            const bool inlineValue = equals != std::string_view::npos;
            name = name.substr(0, equals);
            const QByteArray given(arg.data(), qsizetype(arg.size()));
            if (among(kQtFlags, name) && !inlineValue) {
                line.qtArguments.push_back(argv[i]);
            } else if (among(kQtWithValue, name) && (inlineValue || i + 1 < argc)) {
                line.qtArguments.push_back(argv[i]);
                if (!inlineValue) line.qtArguments.push_back(argv[++i]);
            } else {
                line.action = CommandLine::Action::Misuse;
                line.problem = among(kQtWithValue, name) ? "option '" + given + "' needs a value"
                                                         : "unknown option '" + given + "'";
                return line;
            }
        }
    }
    line.qtArguments.push_back(nullptr);
    return line;
}

const char* Usage()
{
    return "Usage: quelmaro [OPTION]... [--] [FOLDER | FILE]\n"
           "Browse folders for pictures and preview them.\n"
           "\n"
           "Given a folder, the window opens on it; given a file, on its folder, with the\n"
           "file selected, previewed and the keys on the file list. Only the first path\n"
           "counts; \"--\" ends the options, so a path after it may begin with \"-\".\n"
           "\n"
           "Options:\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "  Qt's own options (-platform, -style, -display and the rest) go to Qt.\n"
           "\n"
           "Environment:\n"
           "  QUELMARO_DRIVES   the drive table, as \"C=/a/folder;D=/another\"; without it\n"
           "                    C: is / and further letters go to mounted external volumes\n"
           "  QUELMARO_DECODER  the picture decoder process to run instead of the installed one\n"
           "  DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM\n"
           "                    where the window opens\n"
           "  LANGUAGE, LC_ALL, LANG\n"
           "                    the language of type names and the date and time formats\n"
           "\n"
           "Keys:\n"
           "  Tab, Shift+Tab   folder list, drive list, file list, file type, properties text\n"
           "  Enter            in the folder list: open the folder;\n"
           "                   in the file list: open the selected file in its application\n"
           "  Up, Down, Home, End, Page Up, Page Down\n"
           "                   in the file list: select and preview\n"
           "  Menu, Shift+F10  the file list's menu: view, sort order, sort column, checks\n"
           "  Alt+F4           close the window\n";
}

const char* Version() { return "quelmaro " QM_VERSION; }

}  // namespace qm
