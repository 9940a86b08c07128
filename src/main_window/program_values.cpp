/*
 * Defines the program-wide shell answer and header font, both starting zeroed.
 */
#include "main_window/program_values.h"

namespace qm {

SHFILEINFOA ShellInfo{};
HFONT HeaderFont = 0;

}  // namespace qm
