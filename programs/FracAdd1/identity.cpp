#include "programs/FracAdd1/identity.h"

#include "framework/board/forms.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "framework/practice/forms.h"
#include "drills/add/forms.h"

namespace programs::FracAdd1 {

void SetProgramIdentity() {}
void SetupLevelsAndShowBoard() {}

void install() {
    auto& v = fw::program();
    v = fw::ProgramVariant{};
    v.name = QStringLiteral("FracAdd1");
    v.SetProgramIdentity = &SetProgramIdentity;
    v.SetupLevelsAndShowBoard = &SetupLevelsAndShowBoard;
    fw::registerFoundationForms();
    practice::registerSignInForms();
    practice::registerResultForms();
    board::registerBoardForms();
    add::registerDrill();
}

}  // namespace programs::FracAdd1
