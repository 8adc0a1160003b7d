// Puts a program together: its variant and every form of the framework, plus its own drill.
#pragma once
#include "framework/foundation/state.h"

namespace board {
void installProgram(const fw::ProgramVariant& variant, void (*registerDrill)());
}  // namespace board
