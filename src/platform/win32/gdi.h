#pragma once

#include "platform/core/win_types.h"

namespace qm {

// Fills a LOGFONTA for a font handle; returns the bytes written (> 0), 0 on failure.
int GetObjectA(HGDIOBJ object, int bufferSize, void* buffer);
HFONT CreateFontIndirectA(const LOGFONTA* logFont);
BOOL DeleteObject(HGDIOBJ object);  // 0 refused

}  // namespace qm
