#include "programs/FracDecimal/identity.h"

#include "framework/board/forms.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "framework/practice/forms.h"
#include "drills/decimal/forms.h"

namespace programs::FracDecimal {

void SetProgramIdentity() {}
void SetupLevelsAndShowBoard() {}

void install() {
    auto& v = fw::program();
    v = fw::ProgramVariant{};
    v.name = QStringLiteral("FracDecimal");
    v.SetProgramIdentity = &SetProgramIdentity;
    v.SetupLevelsAndShowBoard = &SetupLevelsAndShowBoard;
    fw::registerFoundationForms();
    practice::registerSignInForms();
    practice::registerResultForms();
    board::registerBoardForms();
    decimal::registerDrill();
}

}  // namespace programs::FracDecimal
