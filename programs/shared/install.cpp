/*
 * Holds the install steps every program here shares: variant packs a name, version, level count,
 * two callbacks and switches into one fw::ProgramVariant, installProgram stores it as
 * fw::program() and registers the forms, and SetStandardLevelsAndShowBoard reads the level count
 * back from fw::program(), so installProgram must have run first.
 */
#include "programs/shared/install.h"

#include "framework/board/forms.h"
#include "framework/foundation/levels.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/runprogram.h"
#include "framework/practice/forms.h"
#include "framework/teacher/forms.h"
#include "framework/teacher/worksheet_forms.h"
#include "platform/screens.h"

namespace programs {

fw::ProgramVariant variant(const QString& name, const QString& version, int levels, void (*setProgramIdentity)(),
                           void (*setupLevelsAndShowBoard)(), const fw::ProgramSwitches& switches) {
    fw::ProgramVariant v;
    // Copies only the switch fields into v's ProgramSwitches base; the other fields are set below.
    static_cast<fw::ProgramSwitches&>(v) = switches;
    v.name = name;
    v.version = version;
    v.Levels = levels;
    v.SetProgramIdentity = setProgramIdentity;
    v.SetupLevelsAndShowBoard = setupLevelsAndShowBoard;
    return v;
}

void installProgram(const fw::ProgramVariant& variant, void (*registerDrill)()) {
    // Stored before any form is registered; the drill's forms are registered last.
    fw::program() = variant;
    fw::registerFoundationForms();
    practice::registerSignInForms();
    practice::registerResultForms();
    board::registerBoardForms();
    teacher::registerTeacherForms();
    if (variant.VideoForm) teacher::registerVideoForm();
    registerDrill();
}

void SetStandardLevelsAndShowBoard(void (*renameLevels)()) {
    const int levelCount = fw::program().Levels;
    auto& id = fw::S().identity;
    // A content unit keeps the levels its files gave it.
    if (!fw::UnitLevelsStand()) {
        id.LevelCount = levelCount;
        id.LastLevel = levelCount;
        fw::SetStandardLevelTable();
        // A program's renames come after the standard table and before NameEmptyLevels, so a level
        // name it clears is still filled there.
        if (renameLevels) renameLevels();
        fw::NameEmptyLevels();
    }
    // Shown whether or not the unit's own levels stood.
    plat::showForm(fw::screen::seisekitime1);
}

}  // namespace programs
