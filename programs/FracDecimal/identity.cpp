/*
 * Describes the FracDecimal program: install builds a five-level variant with
 * decimal::registerDrill, and SetupLevelsAndShowBoard sets the standard levels and then replaces
 * the names of levels 4 to 6.
 */
#include "programs/FracDecimal/identity.h"

#include "drills/decimal/forms.h"
#include "framework/foundation/state.h"
#include "programs/shared/install.h"

namespace programs::FracDecimal {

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
    fw::S().identity.ProgramTitle = QStringLiteral("FracDecimal");
}

void SetupLevelsAndShowBoard() {
    // The lambda runs after the standard level table is set and before empty names are filled, and
    // not at all when a content unit keeps the levels its files gave it.
    programs::SetStandardLevelsAndShowBoard([] {
        auto& names = fw::S().identity.LevelNames;
        names[4] = QStringLiteral("レベル４");
        names[5] = QStringLiteral("混合");
        names[6] = QStringLiteral("混合");
    });
}

void install() {
    programs::installProgram(programs::variant(QStringLiteral("FracDecimal"), QStringLiteral("1.0.4"), 5,
                                               &SetProgramIdentity, &SetupLevelsAndShowBoard, Switches),
                             &decimal::registerDrill);
}

}  // namespace programs::FracDecimal
