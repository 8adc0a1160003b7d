#include "programs/FracDecimal/identity.h"

#include "framework/board/install.h"
#include "framework/foundation/levels.h"
#include "framework/foundation/state.h"
#include "drills/decimal/forms.h"
#include "platform/screens.h"

namespace programs::FracDecimal {

void SetProgramIdentity() {
    auto& id = fw::S().identity;
    id.ProgramTitle = QStringLiteral("FracDecimal");
    id.PrintEnabled = 0;
}

void SetupLevelsAndShowBoard() {
    auto& id = fw::S().identity;
    id.AllLevelsOpen = 1;
    // A content unit keeps the levels its files gave it.
    if (!fw::UnitLevelsStand()) {
        id.LevelCount = 5;
        id.LastLevel = id.LevelCount;
        fw::SetStandardLevelTable();
        id.LevelNames[4] = QStringLiteral("レベル４");
        id.LevelNames[5] = QStringLiteral("混合");
        id.LevelNames[6] = QStringLiteral("混合");
        fw::NameEmptyLevels();
    }
    plat::showForm(QStringLiteral("seisekitime1"));
}

void install() {
    fw::ProgramVariant v;
    v.name = QStringLiteral("FracDecimal");
    v.version = QStringLiteral("1.0.4");
    v.SetProgramIdentity = &SetProgramIdentity;
    v.SetupLevelsAndShowBoard = &SetupLevelsAndShowBoard;
    board::installProgram(v, &decimal::registerDrill);
}

}  // namespace programs::FracDecimal
