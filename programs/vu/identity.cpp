#include "programs/vu/identity.h"

#include "framework/board/install.h"
#include "framework/foundation/levels.h"
#include "framework/foundation/state.h"
#include "framework/practice/forms.h"
#include "platform/screens.h"

namespace programs::vu {

void SetProgramIdentity() {
    auto& id = fw::S().identity;
    id.ProgramTitle = QStringLiteral("vu");
    id.AllLevelsOpen = 1;
}

void SetupLevelsAndShowBoard() {
    auto& id = fw::S().identity;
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
    v.name = QStringLiteral("vu");
    v.version = QStringLiteral("1.0.14");
    v.SetProgramIdentity = &SetProgramIdentity;
    v.SetupLevelsAndShowBoard = &SetupLevelsAndShowBoard;
    v.videoForm = true;
    board::installProgram(v, &practice::registerVuDrill);
}

}  // namespace programs::vu
