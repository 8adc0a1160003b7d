/*
 * Loads every start-up file in a fixed order, each step depending on folders set by the one
 * before. The path file yields the common folder, and the common settings are read from it. Data
 * and sound folders are derived next, then the identity, the optional criteria and course plan,
 * and finally the sound list and its check.
 */
#include "framework/foundation/startup.h"
#include "framework/foundation/commonsettings.h"
#include "framework/foundation/courseplan.h"
#include "framework/foundation/criteria.h"
#include "framework/foundation/datafiles.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/sounds.h"
#include "framework/foundation/state.h"

#include "platform/paths.h"
#include "platform/screens.h"
#include "platform/text.h"

#include <QFileInfo>

namespace fw {

void LoadStartupData() {
    auto& st = S();
    auto& f = st.folders;
    auto& set = st.settings;
    set.ErrorRetryMode = 0;
    const QString progFolder = plat::programFolder();
    // The trailing slash lets the relative names below be appended directly.
    f.AppFolder = progFolder.endsWith(u'/') ? progFolder : progFolder + u'/';
    f.SharedFileNo = 1;

    LoadPathFile(f.AppFolder + QStringLiteral("../パスデータ.txt"));
    LoadCommonSettings(f.CommonFolder + QStringLiteral("共通データ.txt"));

    f.ProgramFolderName = QFileInfo(progFolder).fileName();
    const QString commonNative = plat::resolve(f.CommonFolder);
    // In folder mode 1 data stays beside the program; otherwise it lives in a folder named after
    // the program under the common folder.
    f.DataFolder = f.DevFolderMode == 1 ? f.AppFolder : commonNative + f.ProgramFolderName + u'/';
    f.SoundFolder = commonNative + QStringLiteral("音フォルダ/");

    const ProgramSwitches& sw = program();
    if (program().SetProgramIdentity) program().SetProgramIdentity();

    // Criteria are read only for the built-in drill, and the course plan only when courses are on.
    if (sw.ContentMode == 0) LoadCriteriaAtStart();
    if (sw.CourseMode == 1) LoadCoursePlan();
    LoadSoundTable();
    // The check reads the table, so it must follow LoadSoundTable.
    CheckSoundTable();
}

void ContinueStartup() {
    LoadStartupData();
    plat::showForm(fw::screen::namesel);
}

}  // namespace fw
