#include "framework/foundation/startup.h"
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
namespace {

const QString kShortFile = QStringLiteral("ファイルの中身が足りません。");

}  // namespace

void LoadStartupData() {
    auto& st = S();
    auto& f = st.folders;
    auto& set = st.settings;
    set.ErrorRetryMode = 0;
    const QString progFolder = plat::programFolder();
    f.AppFolder = progFolder.endsWith(u'/') ? progFolder : progFolder + u'/';
    f.SharedFileNo = 1;

    plat::ItemReader r;
    const QString pathFile = f.AppFolder + QStringLiteral("../パスデータ.txt");
    OpenStartupFile(r, pathFile);
    // An empty path file names no common folder: the teacher is told which file to fill in.
    if (r.atEnd()) endForFile(kShortFile, plat::resolve(pathFile));
    f.CommonFolder = r.nextText();
    f.PathSpare.clear();
    for (int i = 2; i <= 10; ++i) f.PathSpare << r.nextText();
    if (f.DevFolderMode == 1) f.CommonFolder = QStringLiteral("/KX2207/KXPLAIN/");
    // The folder must end with a separator; one left off is put back rather than gluing names on.
    if (!f.CommonFolder.isEmpty() && !f.CommonFolder.endsWith(u'\\') && !f.CommonFolder.endsWith(u'/'))
        f.CommonFolder += f.CommonFolder.contains(u'\\') ? u'\\' : u'/';
    if (f.CommonFolder.isEmpty() || !plat::folderExists(f.CommonFolder))
        endForFile(QStringLiteral("共通フォルダがありません。"), plat::toNative(f.CommonFolder));

    plat::ItemReader common;
    const QString commonFile = f.CommonFolder + QStringLiteral("共通データ.txt");
    OpenStartupFile(common, commonFile);
    set.CommonItems.clear();
    for (int i = 1; i <= 10; ++i) {
        // A file short of its ten items would start the program without a school-year month or a
        // site, and every run meanwhile would be recorded without its site code.
        if (common.atEnd()) endForFile(kShortFile, plat::resolve(commonFile));
        set.CommonItems << common.nextText();
    }
    set.SchoolYearStartMonth = int(WholeNumber(set.CommonItems[0]));
    set.SiteName = set.CommonItems[1];
    set.ShowStatus2Pupils = int(WholeNumber(set.CommonItems[2]));
    set.KeyFileFolder = set.CommonItems[4];
    set.SiteCode.clear();
    const QString five = set.SiteName.left(5);
    if (plat::Val(five) != 0) {
        set.SiteCode = five;
        set.SiteName = set.SiteName.mid(5);
    }

    f.ProgramFolderName = QFileInfo(progFolder).fileName();
    const QString commonNative = plat::resolve(f.CommonFolder);
    f.DataFolder = f.DevFolderMode == 1 ? f.AppFolder : commonNative + f.ProgramFolderName + u'/';
    f.SoundFolder = commonNative + QStringLiteral("音フォルダ/");

    const ProgramSwitches& sw = program();
    if (program().SetProgramIdentity) program().SetProgramIdentity();

    if (sw.ContentMode == 0) {
        const int rows = ReadCriteriaFile(CriteriaFilePath());
        // A letter typed for a digit ("4O") changes a level's targets without a word: the teacher is
        // told once, at start, where it is and what was read.
        const std::vector<QStringList> read(st.criteria.RowTexts.begin(), st.criteria.RowTexts.begin() + rows);
        const QString typos = CriteriaTyposText(read, plat::resolve(CriteriaFilePath()));
        if (!typos.isEmpty()) plat::msgBox(typos, QStringLiteral("注意"));
    }
    if (sw.CourseMode == 1) LoadCoursePlan();
    LoadSoundTable();
    CheckSoundTable();
}

void ContinueStartup() {
    LoadStartupData();
    plat::showForm(fw::screen::namesel);
}

}  // namespace fw
