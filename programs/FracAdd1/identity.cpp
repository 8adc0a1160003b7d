/*
 * Describes the FracAdd1 program: install builds a three-level variant from its name, version, the
 * switches below and its two functions, and hands it to installProgram with add::registerDrill;
 * SetupLevelsAndShowBoard keeps the standard levels and their names unchanged.
 */
#include "programs/FracAdd1/identity.h"

#include "drills/add/forms.h"
#include "framework/foundation/state.h"
#include "programs/shared/install.h"

namespace programs::FracAdd1 {

constexpr fw::ProgramSwitches Switches{
    .AllLevelsOpen = 1,
    .PrintEnabled = 0,
    .ContentMode = 0,
    .CourseMode = 0,
    .KeyFileLock = true,
    .SingleInstance = true,
    .RewordedCriteriaHelp = false,
    .VideoForm = false,
};

void SetProgramIdentity() {
    fw::S().identity.ProgramTitle = QStringLiteral("FracAdd1");
}

void SetupLevelsAndShowBoard() {
    programs::SetStandardLevelsAndShowBoard();
}

void install() {
    programs::installProgram(programs::variant(QStringLiteral("FracAdd1"), QStringLiteral("1.0.1"), 3,
                                               &SetProgramIdentity, &SetupLevelsAndShowBoard, Switches),
                             &add::registerDrill);
}

}  // namespace programs::FracAdd1
