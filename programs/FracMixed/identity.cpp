#include "programs/FracMixed/identity.h"

#include "framework/board/install.h"
#include "framework/foundation/levels.h"
#include "framework/foundation/state.h"
#include "drills/mixed/forms.h"
#include "platform/screens.h"

namespace programs::FracMixed {

void SetProgramIdentity() {
    auto& id = fw::S().identity;
    id.ProgramTitle = QStringLiteral("FracMixed");
    id.PrintEnabled = 0;
    id.AllLevelsOpen = 1;
}

void SetupLevelsAndShowBoard() {
    auto& id = fw::S().identity;
    // A content unit keeps the levels its files gave it.
    if (!fw::UnitLevelsStand()) {
        id.LevelCount = 3;
        id.LastLevel = 3;
        fw::SetStandardLevelTable();
        // Its three levels have no names of their own: they are called "ﾚﾍﾞﾙ1" to "ﾚﾍﾞﾙ3".
        for (int i = 1; i <= 3; ++i) id.LevelNames[i].clear();
        fw::NameEmptyLevels();
    }
    plat::showForm(QStringLiteral("seisekitime1"));
}

void install() {
    fw::ProgramVariant v;
    v.name = QStringLiteral("FracMixed");
    v.version = QStringLiteral("1.0.16");
    v.SetProgramIdentity = &SetProgramIdentity;
    v.SetupLevelsAndShowBoard = &SetupLevelsAndShowBoard;
    // No key-file lock, no single-instance test, and the criteria editor's reworded help.
    v.keyFileLock = false;
    v.singleInstance = false;
    v.rewordedCriteriaHelp = true;
    board::installProgram(v, &mixed::registerDrill);
}

}  // namespace programs::FracMixed
