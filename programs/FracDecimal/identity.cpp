#include "programs/FracDecimal/identity.h"

#include "drills/decimal/forms.h"
#include "framework/foundation/state.h"
#include "programs/shared/install.h"

namespace programs::FracDecimal {

void SetProgramIdentity() {
    auto& id = fw::S().identity;
    id.ProgramTitle = QStringLiteral("FracDecimal");
    id.PrintEnabled = 0;
}

void SetupLevelsAndShowBoard() {
    fw::S().identity.AllLevelsOpen = 1;
    programs::SetStandardLevelsAndShowBoard(5, [] {
        auto& names = fw::S().identity.LevelNames;
        names[4] = QStringLiteral("レベル４");
        names[5] = QStringLiteral("混合");
        names[6] = QStringLiteral("混合");
    });
}

void install() {
    fw::ProgramVariant v = programs::variant(QStringLiteral("FracDecimal"), QStringLiteral("1.0.4"),
                                             &SetProgramIdentity, &SetupLevelsAndShowBoard);
    programs::installProgram(v, &decimal::registerDrill);
}

}  // namespace programs::FracDecimal
