// Values that live as long as the program.
#pragma once

#include "platform/core/win_types.h"

namespace qm {

extern SHFILEINFOA ShellInfo;  // the shell's answer for the last file queried
extern HFONT HeaderFont;       // the bold font of the file list's column header

}  // namespace qm
