/*
 * Describes vu to the shared installer: programs::variant bundles the title "vu", the version
 * text, three levels, the two routines below and Switches, and installProgram registers the
 * screens with practice::registerReduceDrill for the drill.
 */
#include "programs/vu/identity.h"

#include "framework/foundation/state.h"
#include "framework/practice/forms.h"
#include "programs/shared/install.h"

namespace programs::vu {

// The one program with explanation videos.
constexpr fw::ProgramSwitches Switches{
    .AllLevelsOpen = 1,
    .PrintEnabled = 0,
    .ContentMode = 0,
    .CourseMode = 0,
    .KeyFileLock = true,
    .SingleInstance = true,
    .RewordedCriteriaHelp = false,
    .VideoForm = true,
};

void SetProgramIdentity() {
    fw::S().identity.ProgramTitle = QStringLiteral("vu");
}

// No renaming routine is passed, so the standard level names stand.
void SetupLevelsAndShowBoard() {
    programs::SetStandardLevelsAndShowBoard();
}

void install() {
    programs::installProgram(programs::variant(QStringLiteral("vu"), QStringLiteral("1.0.14"), 3,
                                               &SetProgramIdentity, &SetupLevelsAndShowBoard, Switches),
                             &practice::registerReduceDrill);
}

}  // namespace programs::vu
