#include "programs/FracSub1/identity.h"

#include "drills/sub/forms.h"
#include "framework/foundation/state.h"
#include "programs/shared/install.h"

namespace programs::FracSub1 {

void SetProgramIdentity() {
    auto& id = fw::S().identity;
    id.ProgramTitle = QStringLiteral("FracSub1");
    id.PrintEnabled = 0;
    id.AllLevelsOpen = 1;
}

void SetupLevelsAndShowBoard() {
    fw::S().identity.AllLevelsOpen = 1;
    programs::SetStandardLevelsAndShowBoard(3);
}

void install() {
    fw::ProgramVariant v = programs::variant(QStringLiteral("FracSub1"), QStringLiteral("1.0.3"),
                                             &SetProgramIdentity, &SetupLevelsAndShowBoard);
    // No key-file lock, no single-instance test, and the criteria editor's reworded help.
    v.keyFileLock = false;
    v.singleInstance = false;
    v.rewordedCriteriaHelp = true;
    programs::installProgram(v, &sub::registerDrill);
}

}  // namespace programs::FracSub1
