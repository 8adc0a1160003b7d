#include "framework/foundation/startup.h"
#include "framework/foundation/courseplan.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/sounds.h"
#include "framework/foundation/state.h"
#include "framework/foundation/startforms.h"

#include "platform/clock.h"
#include "platform/form.h"
#include "platform/paths.h"
#include "platform/screens.h"
#include "platform/text.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace fw {
namespace {

const QString kShortFile = QStringLiteral("ファイルの中身が足りません。");

// A start-up file that cannot be read ends the program before anything is written: the message
// names the file so that the teacher knows what to put back.
[[noreturn]] void endForFile(const QString& text, const QString& nativePath) {
    plat::msgBox(text + QStringLiteral("\r\n") + nativePath, QStringLiteral("注意"));
    plat::endProgram(1);
}

std::int32_t WholeNumber(const QString& item) {
    // Read into a whole number as the original did: rounded half to even, but kept within the type
    // where the original stopped with an overflow.
    const double v = std::nearbyint(plat::Val(item));
    if (v >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (v <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(v);
}

}  // namespace

void OpenStartupFile(plat::ItemReader& reader, const QString& storedPath) {
    const QString native = plat::resolve(storedPath);
    if (reader.open(native)) return;
    if (QFileInfo(native).isFile())
        endForFile(QStringLiteral("ファイルを読めません。"), native);
    endForFile(QStringLiteral("ファイルがありません。"), native);
}

QString DataFilePath(const QString& stem, const QString& extension) {
    const auto& st = S();
    const QString unit = program().ContentMode != 0 ? QString::number(st.settings.ContentNo) : QString();
    return st.folders.DataFolder + stem + unit + extension;
}

QString CriteriaFilePath() { return DataFilePath(QStringLiteral("タイム回数データ"), QStringLiteral(".txt")); }

std::vector<QStringList> ReadCriteriaItems(plat::ItemReader& r, int rowLimit) {
    std::vector<QStringList> rows;
    // Items run on across lines: a short line takes its missing items from the next one.
    while (int(rows.size()) < rowLimit && !r.atEnd()) {
        QStringList items;
        for (int col = 0; col < CriteriaItems; ++col) items << r.nextText();
        rows.push_back(items);
    }
    return rows;
}

int ReadCriteriaFile(const QString& storedPath) {
    plat::ItemReader r;
    OpenStartupFile(r, storedPath);
    auto& c = S().criteria;
    // Rows 0..35 only: lines beyond the last level are not read.
    const std::vector<QStringList> rows = ReadCriteriaItems(r, MaxLevel + 1);
    for (int row = 0; row < int(rows.size()); ++row) {
        const QStringList& items = rows[std::size_t(row)];
        c.RowTexts[row] = items;
        c.PassTime[row] = WholeNumber(items[0]);
        c.PassLineTime[row] = WholeNumber(items[1]);
        c.ClearPoints[row] = WholeNumber(items[2]);
        c.ClearRuns[row] = std::clamp<std::int32_t>(WholeNumber(items[3]), -32768, 32767);
        const double f = plat::Val(items[4]);
        c.PointFactor[row] = std::fabs(f) <= double(std::numeric_limits<float>::max()) ? float(f) : 0.0f;
        c.OverpracticeRunLimit[row] = items[5];
        c.OverpracticePointLimit[row] = items[6];
        c.RecentDays[row] = items[7];
        c.OverpracticeDays[row] = items[8];
        c.CriteriaSpare10[row] = items[9];
        c.CriteriaSpare11[row] = items[10];
        c.CriteriaSpare12[row] = items[11];
    }
    return int(rows.size());
}

namespace {

// A number as the criteria editor writes one, or as a teacher would type it: a sign, digits with one
// point, an exponent; "&H" hex and "&O" octal as the reader takes them.
bool WholeItemIsNumber(const QString& item) {
    static const QRegularExpression number(QStringLiteral(
        "^(?:[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eEdD][+-]?[0-9]+)?|&[Hh][0-9A-Fa-f]+|&[Oo][0-7]+)$"));
    return number.match(item.trimmed()).hasMatch();
}

}  // namespace

QString CriteriaTyposText(const std::vector<QStringList>& rows, const QString& nativePath) {
    // The columns the level's readers take as numbers, by the names the editor shows.
    static const char* const names[] = {"目標Time", "最低Time", "ｸﾘｱﾎﾟｲﾝﾄ", "ｸﾘｱ回数", "ﾎﾟｲﾝﾄ倍率",
                                        "禁回",     "禁点",     "判期間",   "禁期間"};
    constexpr int Named = 10;
    QStringList found;
    int more = 0;
    for (std::size_t row = 1; row < rows.size(); ++row) {
        for (int col = 0; col < int(std::size(names)) && col < rows[row].size(); ++col) {
            const QString& item = rows[row][col];
            if (item.trimmed().isEmpty() || WholeItemIsNumber(item)) continue;
            if (found.size() == Named) {
                ++more;
                continue;
            }
            // What the readers take: whole numbers for the first four columns, the leading number for
            // the rest.
            std::int32_t whole = WholeNumber(item);
            if (col == 3) whole = std::clamp<std::int32_t>(whole, -32768, 32767);
            const QString read = col < 4 ? QString::number(whole) : QString::number(plat::Val(item));
            found << QStringLiteral("%1行目（レベル%2）の%3番目「%4」：「%5」を%6と読みました。")
                         .arg(row + 1)
                         .arg(row)
                         .arg(col + 1)
                         .arg(QString::fromUtf8(names[col]), item, read);
        }
    }
    if (found.isEmpty()) return {};
    if (more > 0) found << QStringLiteral("ほかに%1か所あります。").arg(more);
    return QStringLiteral("タイム回数データ.txtに数として読めない文字があります。頭の数だけを読んでいます。\r\n") +
           found.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + nativePath;
}

std::uint32_t BoardColourForMonth(int month) {
    if (month <= 2) return 0x80FF;
    if (month <= 5) return 0xC0FFC0;
    if (month <= 8) return 0xC0C000;
    if (month <= 11) return 0x40C0;
    return 0xC0FFC0;
}

int DevFolderModeFor(const QString& programFolder) {
    return programFolder.contains(QStringLiteral("KX2207")) && !programFolder.contains(QStringLiteral("TRELLIS"))
               ? 1
               : 0;
}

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
}

void ContinueStartup() {
    LoadStartupData();
    plat::showForm(fw::screen::namesel);
}

void registerFoundationForms() {
    plat::registerForm(fw::screen::Firstfrm, [] { return new Firstfrm; });
    plat::registerForm(fw::screen::BASEFRM, [] { return new BASEFRM; });
    plat::registerForm(fw::screen::frmver, [] { return new frmver; });
}

void StartProgram(void (*install)()) {
    install();
    if (QCoreApplication::instance()) QCoreApplication::setApplicationName(program().name);
    plat::showForm(fw::screen::Firstfrm);
}

int RunProgram(int argc, char** argv, void (*install)()) {
    QApplication app(argc, argv);
    plat::initApplication();
    StartProgram(install);
    return app.exec();
}

}  // namespace fw
