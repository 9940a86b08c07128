#include "platform/forms/start_up_preload.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

namespace qm {

StartUpPreload::StartUpPreload()
    : thread_([this] {
          FcInit();
          ready_.acquire();
          if (abandoned_) return;
          QFontDatabase::families();
          // The first text box lays out its empty document in the desktop's
          // font before it gets its own; the fallback list found for that
          // font's family is kept for every thread.
          QFontMetrics(QGuiApplication::font()).height();
      })
{
}

StartUpPreload::~StartUpPreload()
{
    if (!thread_.joinable()) return;
    abandoned_ = true;
    ready_.release();
    thread_.join();
}

void StartUpPreload::applicationReady()
{
    if (!thread_.joinable()) return;
    ready_.release();
    // The bridge connects to the session bus the first time anything asks;
    // the first item view would, a moment later.
    QAccessible::isActive();
    thread_.join();
}

}  // namespace qm
