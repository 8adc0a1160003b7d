#include "programs/FracMixed/identity.h"

#include "drills/mixed/forms.h"
#include "framework/foundation/state.h"
#include "programs/shared/install.h"

namespace programs::FracMixed {

void SetProgramIdentity() {
    auto& id = fw::S().identity;
    id.ProgramTitle = QStringLiteral("FracMixed");
    id.PrintEnabled = 0;
    id.AllLevelsOpen = 1;
}

void SetupLevelsAndShowBoard() {
    // Its three levels have no names of their own: they are called "ﾚﾍﾞﾙ1" to "ﾚﾍﾞﾙ3".
    programs::SetStandardLevelsAndShowBoard(3, [] {
        for (int i = 1; i <= 3; ++i) fw::S().identity.LevelNames[i].clear();
    });
}

void install() {
    fw::ProgramVariant v = programs::variant(QStringLiteral("FracMixed"), QStringLiteral("1.0.16"),
                                             &SetProgramIdentity, &SetupLevelsAndShowBoard);
    // No key-file lock, no single-instance test, and the criteria editor's reworded help.
    v.keyFileLock = false;
    v.singleInstance = false;
    v.rewordedCriteriaHelp = true;
    programs::installProgram(v, &mixed::registerDrill);
}

}  // namespace programs::FracMixed
