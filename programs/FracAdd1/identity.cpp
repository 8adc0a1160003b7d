#include "programs/FracAdd1/identity.h"

#include "drills/add/forms.h"
#include "framework/foundation/state.h"
#include "programs/shared/install.h"

namespace programs::FracAdd1 {

void SetProgramIdentity() {
    auto& id = fw::S().identity;
    id.ProgramTitle = QStringLiteral("FracAdd1");
    id.PrintEnabled = 0;
}

void SetupLevelsAndShowBoard() {
    fw::S().identity.AllLevelsOpen = 1;
    programs::SetStandardLevelsAndShowBoard(3);
}

void install() {
    fw::ProgramVariant v = programs::variant(QStringLiteral("FracAdd1"), QStringLiteral("1.0.1"),
                                             &SetProgramIdentity, &SetupLevelsAndShowBoard);
    programs::installProgram(v, &add::registerDrill);
}

}  // namespace programs::FracAdd1
