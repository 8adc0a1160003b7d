#include "programs/FracMixed/identity.h"

#include "framework/board/forms.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "framework/practice/forms.h"
#include "drills/mixed/forms.h"

namespace programs::FracMixed {

void SetProgramIdentity() {}
void SetupLevelsAndShowBoard() {}

void install() {
    auto& v = fw::program();
    v = fw::ProgramVariant{};
    v.name = QStringLiteral("FracMixed");
    v.SetProgramIdentity = &SetProgramIdentity;
    v.SetupLevelsAndShowBoard = &SetupLevelsAndShowBoard;
    fw::registerFoundationForms();
    practice::registerSignInForms();
    practice::registerResultForms();
    board::registerBoardForms();
    mixed::registerDrill();
}

}  // namespace programs::FracMixed
