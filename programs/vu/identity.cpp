#include "programs/vu/identity.h"

#include "framework/board/forms.h"
#include "framework/foundation/levels.h"
#include "framework/foundation/startup.h"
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
    id.LevelCount = 3;
    id.LastLevel = id.LevelCount;
    fw::SetStandardLevelTable();
    fw::NameEmptyLevels();
    plat::showForm(QStringLiteral("seisekitime1"));
}

void install() {
    auto& v = fw::program();
    v = fw::ProgramVariant{};
    v.name = QStringLiteral("vu");
    v.version = QStringLiteral("1.0.14");
    v.SetProgramIdentity = &SetProgramIdentity;
    v.SetupLevelsAndShowBoard = &SetupLevelsAndShowBoard;
    fw::registerFoundationForms();
    practice::registerSignInForms();
    practice::registerResultForms();
    board::registerBoardForms();
    practice::registerVuDrill();
}

}  // namespace programs::vu
