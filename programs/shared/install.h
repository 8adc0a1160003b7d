// What the five programs share in putting themselves together: the screens every program has, and
// the standard level table.
#pragma once
#include "framework/foundation/state.h"

#include <QString>

namespace programs {

// The program's name, version, identity routines and every switch it has.
fw::ProgramVariant variant(const QString& name, const QString& version, int levels, void (*setProgramIdentity)(),
                           void (*setupLevelsAndShowBoard)(), const fw::ProgramSwitches& switches);

// Sets fw::program() and registers every screen the program can show: the start-up forms, signing in,
// the board, the result screen, the teacher's editors and worksheet forms, the explanation video
// where the variant has it, and the drill's "MainFrm" through `registerDrill`.
void installProgram(const fw::ProgramVariant& variant, void (*registerDrill)());

// Unless a content unit gave the levels: the program's levels of the standard table, renamed by
// `renameLevels` where the program calls them otherwise, and the rest named. Then the board shows.
void SetStandardLevelsAndShowBoard(void (*renameLevels)() = nullptr);

}  // namespace programs
