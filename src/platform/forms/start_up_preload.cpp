#include "platform/forms/start_up_preload.h"

#include <QAccessible>
#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

namespace qm {

StartUpPreload::StartUpPreload()
    : thread_([this] {
          FcInit();
          ready_.acquire();
          if (!abandoned_) QFontDatabase::families();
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
