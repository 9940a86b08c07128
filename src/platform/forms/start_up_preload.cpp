#include "platform/forms/start_up_preload.h"

#include <QDBusConnection>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>

namespace qm {

namespace {
void setPolicy(std::thread& thread, int policy)
{
    const sched_param param{};
    pthread_setschedparam(thread.native_handle(), policy, &param);
}
}  // namespace

StartUpPreload::StartUpPreload()
    : thread_([this] {
          FcInit();
          configured_.release();
          ready_.acquire();
          if (abandoned_) return;
          // The first call connects, and every later one waits for that: the
          // bridge's call from the first control finds the bus connected or
          // on its way. Made here, the delivery of the bus's messages is not
          // held back until the event loop runs, which the bridge does not need.
          QDBusConnection::sessionBus();
      })
{
    // While nobody waits for it, the read gives way to the constructor and to
    // the display server answering it, which may share the processors with it.
    setPolicy(thread_, SCHED_IDLE);
}

StartUpPreload::~StartUpPreload()
{
    if (!told_) {
        abandoned_ = true;
        ready_.release();
    }
    thread_.join();
}

void StartUpPreload::applicationReady()
{
    if (told_) return;
    told_ = true;
    // Waited for now, the read goes on at the normal priority however busy the
    // machine is; and the bus's thread, started from this one, inherits that.
    setPolicy(thread_, SCHED_OTHER);
    ready_.release();
    // fontconfig does not wait for a configuration another thread is reading:
    // a font looked up before the read ends would read its own.
    configured_.acquire();
    QFontDatabase::families();
    // The first text box lays out its empty document in the desktop's font
    // before it gets its own.
    QFontMetrics(QGuiApplication::font()).height();
}

}  // namespace qm
