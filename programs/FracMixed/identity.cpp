#include "programs/FracMixed/identity.h"

#include "drills/mixed/forms.h"
#include "framework/foundation/state.h"
#include "programs/shared/install.h"

namespace programs::FracMixed {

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
    fw::S().identity.ProgramTitle = QStringLiteral("FracMixed");
}

void SetupLevelsAndShowBoard() {
    // Its three levels have no names of their own: they are called "ﾚﾍﾞﾙ1" to "ﾚﾍﾞﾙ3".
    programs::SetStandardLevelsAndShowBoard([] {
        for (int i = 1; i <= 3; ++i) fw::S().identity.LevelNames[i].clear();
    });
}

void install() {
    programs::installProgram(programs::variant(QStringLiteral("FracMixed"), QStringLiteral("1.0.16"), 3,
                                               &SetProgramIdentity, &SetupLevelsAndShowBoard, Switches),
                             &mixed::registerDrill);
}

}  // namespace programs::FracMixed
