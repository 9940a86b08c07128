// Colour material for the real-window tests:
//   colour_fixture profile swapped|adobe|prophoto|p3|cmyk OUT   writes that ICC profile
//   colour_fixture root FILE|- [N]   sets the X root window's _ICC_PROFILE
//                                    (_ICC_PROFILE_N for screen N) to the
//                                    file's bytes, or deletes it
#include "support/test_profiles.h"

#include <QByteArray>
#include <QFile>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Gives 0 once the property is set or deleted, and 2 when the file, the display or the atom cannot
// be had. The file is read before connecting, so an unreadable one leaves the property as it was.
int root(const char* file, const char* screen)
{
    QByteArray bytes;
    if (std::strcmp(file, "-") != 0) {
        QFile in(QString::fromLocal8Bit(file));
        if (!in.open(QIODevice::ReadOnly)) return 2;
        bytes = in.readAll();
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) return 2;
    // The window is the first screen's root whatever N is: N changes only the property's name, so
    // "1" gives _ICC_PROFILE_1 on that same root.
    const xcb_window_t window = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    QByteArray name("_ICC_PROFILE");
    if (screen != nullptr) name += '_' + QByteArray(screen);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (atom == nullptr) return 2;
    // Only the byte count decides, so an empty file deletes the property just as "-" does.
    if (bytes.isEmpty())
        xcb_delete_property(connection, window, atom->atom);
    else
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_CARDINAL, 8,
                            uint32_t(bytes.size()), bytes.constData());
    std::free(atom);
    // Requests wait in xcb's buffer. Asking for a reply sends them, and the server handles a
    // connection's requests in order, so the reply means the property request before it was
    // handled.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));  // the change is made
    xcb_disconnect(connection);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "root") == 0) return root(argv[2], argc == 4 ? argv[3] : nullptr);
    if (argc != 4 || std::strcmp(argv[1], "profile") != 0) {
        std::fprintf(stderr, "usage: %s profile swapped|adobe|prophoto|p3|cmyk OUT | root FILE|- [N]\n", argv[0]);
        return 2;
    }
    const QByteArray which = argv[2];
    // An unknown name gives an empty array, which the return below turns into 2 before OUT is
    // opened, so no file is created or truncated.
    const QByteArray icc = which == "swapped"  ? qm::test::swappedRedGreenProfile()
                           : which == "adobe"  ? qm::test::adobeRgbProfile()
                           : which == "prophoto" ? qm::test::proPhotoProfile()
                           : which == "p3"     ? qm::test::displayP3Profile()
                           : which == "cmyk"   ? qm::test::cmykProfile()
                                               : QByteArray();
    QFile out(QString::fromLocal8Bit(argv[3]));
    return !icc.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(icc) == icc.size() ? 0 : 2;
}
