#include "programs/vu/identity.h"

#include "framework/board/forms.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "framework/practice/forms.h"
#include "framework/practice/forms.h"

namespace programs::vu {

void SetProgramIdentity() {}
void SetupLevelsAndShowBoard() {}

void install() {
    auto& v = fw::program();
    v = fw::ProgramVariant{};
    v.name = QStringLiteral("vu");
    v.SetProgramIdentity = &SetProgramIdentity;
    v.SetupLevelsAndShowBoard = &SetupLevelsAndShowBoard;
    fw::registerFoundationForms();
    practice::registerSignInForms();
    practice::registerResultForms();
    board::registerBoardForms();
    practice::registerVuDrill();
}

}  // namespace programs::vu
