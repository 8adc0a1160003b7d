#include "programs/FracAdd1/identity.h"

#include "framework/board/install.h"
#include "framework/foundation/levels.h"
#include "framework/foundation/state.h"
#include "drills/add/forms.h"
#include "platform/screens.h"

namespace programs::FracAdd1 {

void SetProgramIdentity() {
    auto& id = fw::S().identity;
    id.ProgramTitle = QStringLiteral("FracAdd1");
    id.PrintEnabled = 0;
}

void SetupLevelsAndShowBoard() {
    auto& id = fw::S().identity;
    id.AllLevelsOpen = 1;
    // A content unit keeps the levels its files gave it.
    if (!fw::UnitLevelsStand()) {
        id.LevelCount = 3;
        id.LastLevel = id.LevelCount;
        fw::SetStandardLevelTable();
        fw::NameEmptyLevels();
    }
    plat::showForm(QStringLiteral("seisekitime1"));
}

void install() {
    fw::ProgramVariant v;
    v.name = QStringLiteral("FracAdd1");
    v.version = QStringLiteral("1.0.1");
    v.SetProgramIdentity = &SetProgramIdentity;
    v.SetupLevelsAndShowBoard = &SetupLevelsAndShowBoard;
    board::installProgram(v, &add::registerDrill);
}

}  // namespace programs::FracAdd1
