// Sends _NET_WM_PING to a window every 100 ms for a while, as a window manager
// does, and reports the slowest answer in milliseconds. Exits 1 when a ping
// went unanswered for longer than a second (or LIMIT-MS): the window was frozen.
//   wm_ping WINDOW-ID SECONDS [LIMIT-MS]
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return result;
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s WINDOW-ID SECONDS [LIMIT-MS]\n", argv[0]);
        return 2;
    }
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const double seconds = std::atof(argv[2]);
    const double limitMs = argc == 4 ? std::atof(argv[3]) : 1000;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) return 2;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS"), ping = atom(connection, "_NET_WM_PING");
    // Answers go to the root window, for clients there that select StructureNotify
    // (or SubstructureRedirect, which the window manager holds).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);

    std::map<uint32_t, Clock::time_point> waiting;
    const Clock::time_point start = Clock::now();
    Clock::time_point nextPing = start;
    uint32_t stamp = 1;
    double slowest = 0;
    while (msSince(start) < seconds * 1000 || !waiting.empty()) {
        if (Clock::now() >= nextPing && msSince(start) < seconds * 1000) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = protocols;
            event.data.data32[0] = ping;
            event.data.data32[1] = stamp;
            event.data.data32[2] = window;
            xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
            xcb_flush(connection);
            waiting[stamp++] = Clock::now();
            nextPing += std::chrono::milliseconds(100);
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                const auto found = waiting.find(message->data.data32[1]);
                if (message->data.data32[0] == ping && found != waiting.end()) {
                    slowest = std::max(slowest, msSince(found->second));
                    waiting.erase(found);
                }
            }
            std::free(event);
        }
        for (const auto& [sent, when] : waiting) {
            if (msSince(when) > limitMs) {
                std::printf("unanswered for over %.0f ms (ping %u)\n", limitMs, sent);
                return 1;
            }
        }
        if (xcb_connection_has_error(connection)) return 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::printf("%.0f\n", slowest);
    xcb_disconnect(connection);
    return 0;
}
