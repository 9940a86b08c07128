#include "platform/forms/start_up_preload.h"

#include <QDBusConnection>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

namespace qm {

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
          // The first text box lays out its empty document in the desktop's
          // font before it gets its own; the fallback list found for that
          // font's family is kept for every thread.
          QFontMetrics(QGuiApplication::font()).height();
      })
{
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
    ready_.release();
    // fontconfig does not wait for a configuration another thread is reading:
    // a font looked up before the read ends would read its own.
    configured_.acquire();
    QFontDatabase::families();
}

}  // namespace qm
