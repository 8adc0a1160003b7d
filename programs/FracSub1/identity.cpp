#include "programs/FracSub1/identity.h"

#include "framework/board/forms.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "framework/practice/forms.h"
#include "drills/sub/forms.h"

namespace programs::FracSub1 {

void SetProgramIdentity() {}
void SetupLevelsAndShowBoard() {}

void install() {
    auto& v = fw::program();
    v = fw::ProgramVariant{};
    v.name = QStringLiteral("FracSub1");
    v.SetProgramIdentity = &SetProgramIdentity;
    v.SetupLevelsAndShowBoard = &SetupLevelsAndShowBoard;
    fw::registerFoundationForms();
    practice::registerSignInForms();
    practice::registerResultForms();
    board::registerBoardForms();
    sub::registerDrill();
}

}  // namespace programs::FracSub1
