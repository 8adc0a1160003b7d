#include "programs/FracSub1/identity.h"

#include "framework/board/install.h"
#include "framework/foundation/levels.h"
#include "framework/foundation/state.h"
#include "drills/sub/forms.h"
#include "platform/screens.h"

namespace programs::FracSub1 {

void SetProgramIdentity() {
    auto& id = fw::S().identity;
    id.ProgramTitle = QStringLiteral("FracSub1");
    id.PrintEnabled = 0;
    id.AllLevelsOpen = 1;
}

void SetupLevelsAndShowBoard() {
    auto& id = fw::S().identity;
    id.AllLevelsOpen = 1;
    // A content unit keeps the levels its files gave it.
    if (!fw::UnitLevelsStand()) {
        id.LevelCount = 3;
        id.LastLevel = 3;
        fw::SetStandardLevelTable();
        fw::NameEmptyLevels();
    }
    plat::showForm(QStringLiteral("seisekitime1"));
}

void install() {
    fw::ProgramVariant v;
    v.name = QStringLiteral("FracSub1");
    v.version = QStringLiteral("1.0.3");
    v.SetProgramIdentity = &SetProgramIdentity;
    v.SetupLevelsAndShowBoard = &SetupLevelsAndShowBoard;
    // No key-file lock, no single-instance test, and the criteria editor's reworded help.
    v.keyFileLock = false;
    v.singleInstance = false;
    v.rewordedCriteriaHelp = true;
    board::installProgram(v, &sub::registerDrill);
}

}  // namespace programs::FracSub1
