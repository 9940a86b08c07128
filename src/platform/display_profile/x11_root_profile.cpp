#include "platform/display_profile/x11_root_profile.h"

#include "platform/picture/display_profile.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace qm {

namespace {

constexpr uint32_t kLongestPropertyWords = 8u << 20 >> 2;  // the largest profile the decoder takes, in 32-bit units

template <typename T>
std::unique_ptr<T, decltype(&std::free)> owned(T* reply)
{
    return {reply, &std::free};
}

class RootProfile : public QAbstractNativeEventFilter {
public:
    RootProfile(xcb_connection_t* connection, xcb_window_t root) : connection_(connection), root_(root)
    {
        const char name[] = "_ICC_PROFILE";
        const auto atom = owned(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr));
        if (atom) atom_ = atom->atom;
        // Our client's own event mask on the root, added to whatever Qt asked for.
        const auto attributes = owned(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, root_), nullptr));
        const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        read();
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window == root_ && change->atom == atom_) read();
        return false;  // Qt may want it too
    }

private:
    void read()
    {
        QByteArray bytes;
        if (atom_ != XCB_ATOM_NONE) {
            const auto reply = owned(xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, root_, atom_, XCB_GET_PROPERTY_TYPE_ANY, 0, kLongestPropertyWords),
                nullptr));
            if (reply && reply->format == 8 && reply->bytes_after == 0)
                bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                   xcb_get_property_value_length(reply.get()));
        }
        SetDisplayProfile(bytes);
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t atom_ = XCB_ATOM_NONE;
};

}  // namespace

void WatchDisplayProfile()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) return;
    // The first screen's root: the one the window opens on.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) return;
    static RootProfile watcher(connection, screen->root);
    qGuiApp->installNativeEventFilter(&watcher);
}

}  // namespace qm
