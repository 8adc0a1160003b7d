#include "programs/vu/identity.h"

#include "framework/foundation/state.h"
#include "framework/practice/forms.h"
#include "programs/shared/install.h"

namespace programs::vu {

void SetProgramIdentity() {
    auto& id = fw::S().identity;
    id.ProgramTitle = QStringLiteral("vu");
    id.AllLevelsOpen = 1;
}

void SetupLevelsAndShowBoard() {
    programs::SetStandardLevelsAndShowBoard(3);
}

void install() {
    fw::ProgramVariant v = programs::variant(QStringLiteral("vu"), QStringLiteral("1.0.14"),
                                             &SetProgramIdentity, &SetupLevelsAndShowBoard);
    v.videoForm = true;   // the one program with explanation videos
    programs::installProgram(v, &practice::registerVuDrill);
}

}  // namespace programs::vu
