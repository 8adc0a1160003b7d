/*
 * Describes the FracSub1 program: install builds a three-level variant from its name, version,
 * switches and two functions, and hands it to installProgram with sub::registerDrill;
 * SetupLevelsAndShowBoard keeps the standard levels unchanged.
 */
#include "programs/FracSub1/identity.h"

#include "drills/sub/forms.h"
#include "framework/foundation/state.h"
#include "programs/shared/install.h"

namespace programs::FracSub1 {

// No key-file lock, no single-instance test, and the criteria editor's reworded help.
constexpr fw::ProgramSwitches Switches{
    .AllLevelsOpen = 1,
    .PrintEnabled = 0,
    .ContentMode = 0,
    .CourseMode = 0,
    .KeyFileLock = false,
    .SingleInstance = false,
    .RewordedCriteriaHelp = true,
    .VideoForm = false,
};

void SetProgramIdentity() {
    fw::S().identity.ProgramTitle = QStringLiteral("FracSub1");
}

void SetupLevelsAndShowBoard() {
    programs::SetStandardLevelsAndShowBoard();
}

void install() {
    // The name "FracSub1" given here is the variant's; the title is set separately by
    // SetProgramIdentity.
    programs::installProgram(programs::variant(QStringLiteral("FracSub1"), QStringLiteral("1.0.3"), 3,
                                               &SetProgramIdentity, &SetupLevelsAndShowBoard, Switches),
                             &sub::registerDrill);
}

}  // namespace programs::FracSub1
