/*
 * Follows the ICC profile of the monitor a window is on, read from properties of the X root
 * window, and hands its bytes to SetDisplayProfile. Window moves, screen changes and property
 * notifications just start a zero-length timer; its follow() finds the monitor, turns its number
 * into a property atom and reads that property if the atom is new or marked stale. The changed
 * callback runs when the bytes differ from the last ones handed on, but not for the first read,
 * which the constructor makes itself.
 */
#include "platform/display_profile/x11_root_profile.h"

#include "platform/display_profile/screen_choice.h"
#include "platform/picture/display_profile.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xinerama.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace qm {

namespace {

// 8 << 20 is 8388608 bytes, and >> 2 makes that 2097152 units, the measure xcb_get_property takes
// its length in.
constexpr uint32_t kLongestPropertyWords = 8u << 20 >> 2;  // the largest profile the decoder takes, in 32-bit units

// xcb allocates replies with malloc and leaves freeing to the caller. A failed request gives null,
// for which unique_ptr does not call free.
template <typename T>
std::unique_ptr<T, decltype(&std::free)> owned(T* reply)
{
    return {reply, &std::free};
}

class ScreenProfile : public DisplayProfileWatch, public QAbstractNativeEventFilter {
public:
    ScreenProfile(xcb_connection_t* connection, xcb_window_t root, QWindow* window, std::function<void()> changed)
        : connection_(connection), root_(root), window_(window), changed_(std::move(changed))
    {
        // Our client's own event mask on the root, added to whatever Qt asked for.
        const auto attributes = owned(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, root_), nullptr));
        // The request below replaces this client's whole mask on the root, and Qt shares the
        // connection; without the old bits Qt would stop getting its own root events.
        const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);

        // Moves come one after another while the window is dragged: one look after them.
        again_.setSingleShot(true);
        again_.setInterval(0);
        QObject::connect(&again_, &QTimer::timeout, [this] { follow(); });
        // again_ is also the context object of the connections below, so they end with this object
        // and no lambda runs on a dead this.
        const auto soon = [this] { again_.start(); };
        for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
            QObject::connect(window, signal, &again_, soon);
        QObject::connect(window, &QWindow::screenChanged, &again_, soon);
        // The monitors' rectangles change only with the screens: read again then, not on every move.
        for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
        QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &again_, [this](QScreen* screen) {
            watchScreen(screen);
            monitorsChanged();
        });
        QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &again_, [this] { monitorsChanged(); });
        // The filter base class removes itself from the application when destroyed.
        qGuiApp->installNativeEventFilter(this);
        follow();
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing the type.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window == root_ && change->atom != XCB_ATOM_NONE && change->atom == atom_) {
            // The atom stays the same here, so without this mark follow() would return early and
            // keep the old bytes.
            stale_ = true;
            again_.start();
        }
        return false;  // Qt may want it too
    }

private:
    // The monitor holding the window's centre, and that monitor's profile.
    void follow()
    {
        const xcb_atom_t atom = atomFor(screenOfWindow());
        // The test of shown_ lets the first call through even when the atom is XCB_ATOM_NONE, the
        // value atom_ starts with.
        if (shown_ && atom == atom_ && !stale_) return;  // the same monitor's unchanged profile: nothing to read
        atom_ = atom;
        stale_ = false;
        QByteArray bytes = read(atom_);
        // Two monitors with equal profiles cause no callback. Empty bytes, meaning no usable
        // profile, are handed on like others; an unset shown_ means nothing was handed on yet.
        if (shown_ && *shown_ == bytes) return;
        const bool first = !shown_;
        shown_ = bytes;
        SetDisplayProfile(bytes);
        if (!first && changed_) changed_();
    }

    void watchScreen(QScreen* screen)
    {
        QObject::connect(screen, &QScreen::geometryChanged, &again_, [this] { monitorsChanged(); });
    }

    void monitorsChanged()
    {
        monitors_.reset();
        again_.start();
    }

    // Xinerama's screens, the server's list of monitors; none when Xinerama is off.
    const std::vector<QRect>& monitors()
    {
        if (monitors_) return *monitors_;
        // Set before asking, so that a failure or an inactive Xinerama is remembered as an empty
        // list until the screens change.
        monitors_.emplace();
        const auto active = owned(xcb_xinerama_is_active_reply(connection_, xcb_xinerama_is_active(connection_), nullptr));
        if (!active || active->state == 0) return *monitors_;
        const auto screens = owned(xcb_xinerama_query_screens_reply(connection_, xcb_xinerama_query_screens(connection_), nullptr));
        if (!screens) return *monitors_;
        for (auto it = xcb_xinerama_query_screens_screen_info_iterator(screens.get()); it.rem > 0;
             xcb_xinerama_screen_info_next(&it))
            monitors_->emplace_back(it.data->x_org, it.data->y_org, it.data->width, it.data->height);
        return *monitors_;
    }

    int screenOfWindow()
    {
        const std::vector<QRect>& rectangles = monitors();
        if (!window_ || rectangles.empty()) return 0;
        const auto id = xcb_window_t(window_->winId());
        const auto geometry = owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id), nullptr));
        if (!geometry) return 0;
        // A window's own x and y are relative to its parent, often the window manager's frame, so
        // the server translates the centre. A 1200 by 800 window with its corner at 1920,100 on
        // the root has its centre at 600,400 and lands at 2520,500.
        const auto place = owned(xcb_translate_coordinates_reply(
            connection_,
            xcb_translate_coordinates(connection_, id, root_, int16_t(geometry->width / 2), int16_t(geometry->height / 2)),
            nullptr));
        if (!place) return 0;
        return ScreenHolding(rectangles, QPoint(place->dst_x, place->dst_y));
    }

    // Screen 0 has the bare name, screen 2 gives "_ICC_PROFILE_2". The atom is created even if no
    // such property exists, so a profile set later is recognised by the event filter. A failed
    // request is not cached and is tried again at the next look.
    xcb_atom_t atomFor(int screen)
    {
        const auto known = atoms_.find(screen);
        if (known != atoms_.end()) return known->second;
        const QByteArray name = screen == 0 ? QByteArray("_ICC_PROFILE") : "_ICC_PROFILE_" + QByteArray::number(screen);
        const auto atom = owned(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.constData()), nullptr));
        const xcb_atom_t value = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        if (atom) atoms_[screen] = value;
        return value;
    }

    QByteArray read(xcb_atom_t atom) const
    {
        if (atom == XCB_ATOM_NONE) return {};
        const auto reply = owned(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, root_, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, kLongestPropertyWords),
            nullptr));
        // A profile is stored as 8-bit data; a missing property replies with format 0. Bytes left
        // over mean it exceeds the limit, and a cut-off profile is dropped whole.
        if (!reply || reply->format != 8 || reply->bytes_after != 0) return {};
        return {static_cast<const char*>(xcb_get_property_value(reply.get())), xcb_get_property_value_length(reply.get())};
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    QPointer<QWindow> window_;
    std::function<void()> changed_;
    QTimer again_;
    std::optional<std::vector<QRect>> monitors_;  // until the screens change
    std::map<int, xcb_atom_t> atoms_;
    xcb_atom_t atom_ = XCB_ATOM_NONE;  // the property followed now
    bool stale_ = false;               // it changed since it was read
    std::optional<QByteArray> shown_;  // the bytes handed on last
};

}  // namespace

std::unique_ptr<DisplayProfileWatch> WatchDisplayProfile(QWindow* window, std::function<void()> changed)
{
    // The interface is null when Qt does not run on X11, and the caller then gets no watch.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr || window == nullptr) return nullptr;
    // The convention's properties all live on the root of the first X screen.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) return nullptr;
    return std::make_unique<ScreenProfile>(connection, screen->root, window, std::move(changed));
}

}  // namespace qm
