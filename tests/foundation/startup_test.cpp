// Start-up: folders, the path file, the common settings, the criteria file, the splash and the
// version box.
#include "framework/foundation/criteria.h"
#include "framework/foundation/results.h"
#include "framework/foundation/sounds.h"
#include "framework/foundation/startforms.h"
#include "framework/foundation/runprogram.h"
#include "framework/foundation/splash.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tests/support/install.h"
#include "tests/support/platform_print.h"
#include "tests/support/utf16_bytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QSet>
#include <QTimer>
#include <QApplication>
#include <QMessageBox>
#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <functional>
#include <gtest/gtest.h>

namespace {

using fw::S;

// Every file and folder under root with its size and time, to see that nothing was written.
QStringList snapshot(const QString& root) {
    // Records path, size and modification time in milliseconds for every entry, hidden ones and
    // folders included, so any write, creation or deletion under root changes the list.
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        out << fi.filePath() + QStringLiteral(" %1 %2").arg(fi.size()).arg(fi.lastModified().toMSecsSinceEpoch());
    }
    // Sorted so two snapshots compare equal whatever order the directory iterator walks in.
    out.sort();
    return out;
}

// A form with only a name; installForTest registers it as "namesel", so the splash's timer has a
// sign-in screen to open.
class StubForm : public plat::Form {
public:
    explicit StubForm(const QString& n) : plat::Form(n) {}
};

// Set by testIdentity: true if criteria row 0 already held text when the identity was set, which
// the first test expects to be false.
bool criteriaReadBeforeIdentity = false;
// Hooked in as SetProgramIdentity; besides setting the title it records whether the criteria were
// read before it ran, so the test can check the start-up's order.
void testIdentity() {
    criteriaReadBeforeIdentity = !S().criteria.RowTexts[0].isEmpty();
    S().identity.ProgramTitle = QStringLiteral("vu");
}

// Before each test the program variant is reset, named "vu" with a version and the identity hook,
// and a standard installation is written; after it, form registrations are forgotten and the
// variant is reset again, so nothing carries into the next test.
struct Startup : ::testing::Test {
    tsupport::TestEnv env;
    tsupport::Installation inst{QStringLiteral("vu")};

    void SetUp() override {
        // program() is shared, so a default variant is assigned first to clear whatever an earlier
        // test left in it.
        fw::program() = fw::ProgramVariant{};
        fw::program().name = QStringLiteral("vu");
        fw::program().version = QStringLiteral("1.0.14");
        fw::program().SetProgramIdentity = &testIdentity;
        inst.writeStandardSetup();
    }
    void TearDown() override {
        plat::forgetRegistrations();
        fw::program() = fw::ProgramVariant{};
    }

    // Runs the start-up expecting the program to end; returns the message shown.
    plat::FakeMessageBoxes::Shown loadExpectingEnd() {
        // Returns the last box shown before the end, or a title of "(no message)" when none was
        // shown, so a title check then fails with a readable value.
        try {
            fw::LoadStartupData();
        } catch (const plat::ProgramEnded& e) {
            EXPECT_NE(e.code, 0);
            if (env.boxes.shown.isEmpty()) return {QStringLiteral("(no message)"), QString()};
            return env.boxes.shown.back();
        }
        // Reached only when LoadStartupData returned normally; an empty box is returned, so the
        // caller's checks fail as well.
        ADD_FAILURE() << "the program did not end";
        return {};
    }

    void writeCriteriaLines(const QStringList& lines) {
        inst.writeText(inst.data + QStringLiteral("タイム回数データ.txt"), lines);
    }

    // Split on commas it gives 12 items: nine names, then three empty spare columns.
    static inline const QString criteriaHeader =
        QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,");
    // Starts with level 2's item of column `col` (1..12) hand-edited to `item`: the boxes shown.
    QList<plat::FakeMessageBoxes::Shown> startWithLevel2Item(int col, const QString& item) {
        // Level 2's line of 12 items; col is 1-based, so col 4 with "3回" gives
        // "60,120,30,3回,1,0,0,7,1,,,".
        QStringList items = QStringLiteral("60,120,30,3,1,0,0,7,1,,,").split(u',');
        items[col - 1] = item;
        // Header, level 1, then level 2, so level 2 stands on the file's third line, the "3行目" of
        // the note.
        writeCriteriaLines({criteriaHeader, QStringLiteral("40,90,60,3,1,0,0,7,1,,,"), items.join(u',')});
        // Cleared first so only the boxes of this start-up are returned.
        env.boxes.shown.clear();
        fw::LoadStartupData();
        return env.boxes.shown;
    }
    // The start-up's note with one finding on that item, under its heading.
    QString noteOnLevel2Item(const QString& heading, int col, const QString& finding) const {
        // Builds the note as it should read; for col 4 the middle line begins
        // "3行目（レベル2）の4番目「ｸﾘｱ回数」：", taking the header's name at index col - 1.
        return heading + QStringLiteral("\r\n3行目（レベル2）の%1番目「%2」：").arg(col).arg(criteriaHeader.split(u',')[col - 1]) +
               finding + QStringLiteral("\r\n") + inst.data + QStringLiteral("タイム回数データ.txt");
    }
};

// The standard installation read end to end: folders from the path file, the common settings, the
// identity, then the criteria and the sound list, with no box.
TEST_F(Startup, ReadsFoldersSettingsIdentityCriteriaAndSounds) {
    fw::LoadStartupData();
    const auto& f = S().folders;
    EXPECT_EQ(f.AppFolder, inst.programFolder);
    EXPECT_EQ(f.CommonFolder, inst.common);
    EXPECT_EQ(f.ProgramFolderName, QStringLiteral("vu"));
    EXPECT_EQ(f.DataFolder, inst.data);
    EXPECT_EQ(f.SoundFolder, inst.sounds);
    const auto& s = S().settings;
    EXPECT_EQ(s.SchoolYearStartMonth, 4);
    EXPECT_EQ(s.SiteCode, QStringLiteral("12345"));
    EXPECT_EQ(s.SiteName, QStringLiteral("テスト小学校"));
    EXPECT_EQ(s.ShowStatus2Pupils, 0);
    EXPECT_EQ(s.CommonItems.size(), 10);
    EXPECT_EQ(S().identity.ProgramTitle, QStringLiteral("vu"));
    // The identity hook saw an empty criteria header, so the identity is set before the criteria
    // file is read.
    EXPECT_FALSE(criteriaReadBeforeIdentity);
    EXPECT_EQ(S().criteria.PassTime[1], 60);
    // Level 3's 最低Time reads 120.
    EXPECT_EQ(S().criteria.PassLineTime[3], 120);
    EXPECT_EQ(S().sounds.SoundTable[2][1], QStringLiteral("snd2"));
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

// The site text's first five characters become the code only when they read as a number other than
// zero; the remainder is the site name, and otherwise the whole text is the name.
TEST_F(Startup, SiteCodeIsTheLeadingFiveCharactersWhenTheyReadAsANumber) {
    struct Case { const char* text; const char* code; const char* name; int show2; };
    const Case cases[] = {
        {"12345XYZ", "12345", "XYZ", 1}, {"XYZ", "", "XYZ", 0},  {"00000ABC", "", "00000ABC", 0},
        {"00042さくら小", "00042", "さくら小", 0}, {"12", "12", "", 0}, {"", "", "", 0},
    };
    for (const Case& c : cases) {
        // Arguments are the site text, the starting month (3), the status-2 flag and the key-file
        // folder; the same installation is rewritten for every case.
        inst.writeCommon(QString::fromUtf8(c.text), 3, c.show2, QStringLiteral("D:\\鍵\\"));
        fw::LoadStartupData();
        EXPECT_EQ(S().settings.SiteCode, QString::fromUtf8(c.code)) << c.text;
        EXPECT_EQ(S().settings.SiteName, QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(S().settings.SchoolYearStartMonth, 3);
        EXPECT_EQ(S().settings.ShowStatus2Pupils, c.show2);
        EXPECT_EQ(S().settings.KeyFileFolder, QStringLiteral("D:\\鍵\\"));
    }
}

TEST_F(Startup, AMissingFileEndsTheProgramNamingItAndWritesNothing) {
    // spoil damages a fresh installation and returns the path the message must name.
    struct Case { const char* what; std::function<QString(tsupport::Installation&)> spoil; };
    const Case cases[] = {
        {"path file", [](tsupport::Installation& i) {
             QFile::remove(i.root + QStringLiteral("パスデータ.txt"));
             return i.root + QStringLiteral("パスデータ.txt");
         }},
        {"common folder", [](tsupport::Installation& i) {
             // The path file points at a common folder that does not exist; in that case the
             // message names the path file, not the folder.
             i.writeText(i.root + QStringLiteral("パスデータ.txt"), {plat::quoted(i.root + QStringLiteral("無い\\"))});
             return i.root + QStringLiteral("パスデータ.txt");
         }},
        {"common settings", [](tsupport::Installation& i) {
             QFile::remove(i.common + QStringLiteral("共通データ.txt"));
             return i.common + QStringLiteral("共通データ.txt");
         }},
        {"criteria", [](tsupport::Installation& i) {
             QFile::remove(i.data + QStringLiteral("タイム回数データ.txt"));
             return i.data + QStringLiteral("タイム回数データ.txt");
         }},
        {"sound list", [](tsupport::Installation& i) {
             QFile::remove(i.sounds + QStringLiteral("新音ファイル.txt"));
             return i.sounds + QStringLiteral("新音ファイル.txt");
         }},
    };
    for (const Case& c : cases) {
        // A fresh installation each time, so one case's damage does not carry into the next.
        tsupport::Installation fresh(QStringLiteral("vu"));
        fresh.writeStandardSetup();
        const QString missing = c.spoil(fresh);
        // Taken after the damage and compared after the end: the failing start-up creates, changes
        // and removes nothing under root.
        const QStringList before = snapshot(fresh.root);
        const auto box = loadExpectingEnd();
        EXPECT_EQ(box.title, QStringLiteral("注意")) << c.what;
        EXPECT_TRUE(box.text.contains(missing)) << c.what << ": " << box.text.toStdString();
        EXPECT_EQ(snapshot(fresh.root), before) << c.what;
    }
}

// A file put in a start-up file's place that has no end (a link to /dev/zero, a FIFO) or is far
// longer than any real one is read no further than the limit and told as a missing one is.
TEST_F(Startup, AnEndlessOrHugeFileEndsTheProgramLikeAMissingOneWithoutHanging) {
    const char* files[] = {"パスデータ.txt", "共通データ.txt", "タイム回数データ.txt", "新音ファイル.txt"};
    enum Kind { LinkToZero, Fifo, Huge };
    for (const char* name : files) {
        for (Kind kind : {LinkToZero, Fifo, Huge}) {
            tsupport::Installation fresh(QStringLiteral("vu"));
            fresh.writeStandardSetup();
            const QString n = QString::fromUtf8(name);
            // Picks the folder each start-up file lives in: the path file at the root, the common
            // settings in the common folder, the sound list in the sound folder, the criteria in
            // the data folder.
            const QString path = (n == QStringLiteral("パスデータ.txt")    ? fresh.root
                                  : n == QStringLiteral("共通データ.txt") ? fresh.common
                                  : n == QStringLiteral("新音ファイル.txt") ? fresh.sounds
                                                                           : fresh.data) + n;
            // The real file is removed first, so the link or FIFO can be made under its name.
            QFile::remove(path);
            const QByteArray native = QFile::encodeName(path);
            if (kind == LinkToZero) {
                // Reading /dev/zero never reaches an end, so only a read limit lets the start-up
                // stop.
                ASSERT_EQ(symlink("/dev/zero", native.constData()), 0);
            } else if (kind == Fifo) {
                // A FIFO with no writer: a plain POSIX open for reading blocks until a writer
                // comes, so this case shows the start-up neither waits for one nor hangs.
                ASSERT_EQ(mkfifo(native.constData(), 0666), 0);
            }
            // One byte over TextFileLimit, all '1', so only the size can make it count as missing.
            if (kind == Huge) tsupport::Installation::writeBytes(path, QByteArray(plat::TextFileLimit + 1, '1'));
            const QStringList before = snapshot(fresh.root);
            const auto box = loadExpectingEnd();
            EXPECT_EQ(box.title, QStringLiteral("注意")) << name << kind;
            EXPECT_TRUE(box.text.contains(path)) << name << kind << ": " << box.text.toStdString();
            EXPECT_EQ(snapshot(fresh.root), before) << name << kind;
        }
    }
}

// A path or common settings file that is there but empty, or common settings short of their ten
// items (Excel's CSV drops empty items at the end), end the program as a missing one does, with the
// file's own name and how many items it holds of how many it must.
TEST_F(Startup, AnEmptyOrShortFileEndsTheProgramNamingIt) {
    // count is the sentence that must follow the heading: how many items were found and how many
    // the file needs, 1 for the path file and 10 for the common settings.
    struct Case { const char* what; std::function<QString(tsupport::Installation&)> spoil; const char* count; };
    const Case cases[] = {
        {"empty path file", [](tsupport::Installation& i) {
             i.writeText(i.root + QStringLiteral("パスデータ.txt"), {});
             return i.root + QStringLiteral("パスデータ.txt");
         }, "項目が0個しかありません（1個必要です）。"},
        {"empty common settings", [](tsupport::Installation& i) {
             i.writeText(i.common + QStringLiteral("共通データ.txt"), {});
             return i.common + QStringLiteral("共通データ.txt");
         }, "項目が0個しかありません（10個必要です）。"},
        {"blank lines only", [](tsupport::Installation& i) {
             // Two blank lines hold no items, so they count as zero just as an empty file does.
             i.writeText(i.common + QStringLiteral("共通データ.txt"), {QString(), QString()});
             return i.common + QStringLiteral("共通データ.txt");
         }, "項目が0個しかありません（10個必要です）。"},
        {"five of ten items", [](tsupport::Installation& i) {
             i.writeText(i.common + QStringLiteral("共通データ.txt"),
                         {QStringLiteral("4"), plat::quoted(QStringLiteral("12345さくら小学校")), QStringLiteral("0"),
                          QStringLiteral("0"), plat::quoted(QStringLiteral("D:\\鍵\\"))});
             return i.common + QStringLiteral("共通データ.txt");
         }, "項目が5個しかありません（10個必要です）。"},
        {"Excel's CSV, the empty items at the end dropped", [](tsupport::Installation& i) {
             i.writeText(i.common + QStringLiteral("共通データ.txt"),
                         {QStringLiteral("4"), QStringLiteral("12345さくら小学校"), QStringLiteral("0"), QStringLiteral("0"),
                          QStringLiteral("D:\\鍵\\"), QString(), QStringLiteral("職員室のPC")});
             return i.common + QStringLiteral("共通データ.txt");
         }, "項目が7個しかありません（10個必要です）。"},
    };
    for (const Case& c : cases) {
        env.boxes.shown.clear();
        tsupport::Installation fresh(QStringLiteral("vu"));
        fresh.writeStandardSetup();
        const QString named = c.spoil(fresh);
        const QStringList before = snapshot(fresh.root);
        const auto box = loadExpectingEnd();
        EXPECT_EQ(box.title, QStringLiteral("注意")) << c.what;
        // The whole text is fixed: heading and count on one line, then the file's own path.
        EXPECT_EQ(box.text, QStringLiteral("ファイルの中身が足りません。") + QString::fromUtf8(c.count) +
                                QStringLiteral("\r\n") + named) << c.what;
        EXPECT_EQ(snapshot(fresh.root), before) << c.what;
    }
    // All ten items, the last ones empty as the system writes them, start as before.
    env.boxes.shown.clear();
    tsupport::Installation full(QStringLiteral("vu"));
    full.writeStandardSetup();
    fw::LoadStartupData();
    EXPECT_TRUE(env.boxes.shown.isEmpty());
    EXPECT_EQ(S().settings.SchoolYearStartMonth, 4);
}

// A common folder that is not there is named as the path file holds it, whatever the file's encoding,
// so that the teacher finds the line to put right; its first 40 characters where it is longer.
TEST_F(Startup, AMissingCommonFolderIsNamedAsThePathFileHoldsIt) {
    // A drive letter, the root in upper case and a missing folder, with backslashes, as a school's
    // Windows path file would hold it.
    QString windows = QStringLiteral("Z:") + inst.root.toUpper() + QStringLiteral("無い共通\\");
    windows.replace(u'/', u'\\');
    // Longer than 41 characters, so the quote is cut to its first 40 characters plus an ellipsis.
    ASSERT_GT(windows.size(), 41);
    const auto named = [](const QString& folder) { return folder.left(40) + QStringLiteral("…"); };
    const QString pathFile = inst.root + QStringLiteral("パスデータ.txt");
    struct Case { const char* what; QByteArray bytes; QString text; };
    const Case cases[] = {
        {"Windows-style, CP932", plat::toCp932(plat::quoted(windows) + QStringLiteral("\r\n")),
         QStringLiteral("パスデータ.txtの共通フォルダ「%1」がありません。").arg(named(windows))},
        {"Windows-style, UTF-8", (plat::quoted(windows) + QStringLiteral("\r\n")).toUtf8(),
         QStringLiteral("パスデータ.txtの共通フォルダ「%1」がありません。").arg(named(windows))},
        {"no separator at the end", plat::toCp932(windows.chopped(1)),
         QStringLiteral("パスデータ.txtの共通フォルダ「%1」がありません。").arg(named(windows.chopped(1)))},
        {"a short folder", plat::toCp932(QStringLiteral("Z:\\無い共通\\")),
         QStringLiteral("パスデータ.txtの共通フォルダ「Z:\\無い共通\\」がありません。")},
        {"item 1 empty", plat::toCp932(QStringLiteral("\"\",\"予備\"\r\n")),
         QStringLiteral("パスデータ.txtに共通フォルダが書かれていません。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.boxes.shown.clear();
        tsupport::Installation::writeBytes(pathFile, c.bytes);
        const auto box = loadExpectingEnd();
        EXPECT_EQ(box.title, QStringLiteral("注意"));
        EXPECT_EQ(box.text, c.text + QStringLiteral("\r\n") + pathFile);
        // One box only: the start-up ends at the first fatal fault.
        EXPECT_EQ(env.boxes.shown.size(), 1);
    }
}

// Every file a school edits, as Excel and older editors save it: Excel's "Unicode テキスト" (UTF-16 LE
// behind its mark, TABs between the cells), tab-separated text in CP932, UTF-16 from a tool that
// writes no mark, and the DOS end-of-file mark 0x1A right after the last item. Each starts as the
// file of commas does: nothing told, every level's criteria, every sound category, the common folder
// and the site code read.
TEST_F(Startup, EveryFileReadsAsExcelAndOlderEditorsSaveIt) {
    const QString criteria = inst.data + QStringLiteral("タイム回数データ.txt");
    const QString soundList = inst.sounds + QStringLiteral("新音ファイル.txt");
    const QString pathFile = inst.root + QStringLiteral("パスデータ.txt");
    const QString common = inst.common + QStringLiteral("共通データ.txt");
    // Reads a standard file back as text, so each case can re-save the very content the standard
    // setup wrote.
    const auto text = [](const QString& file) { return plat::fromCp932(tsupport::Installation::readBytes(file)); };
    // Cells as a sheet holds them: TABs between them, quotes only where a cell needs them.
    const auto tabs = [](QString t) { return t.remove(u'"').replace(u',', u'\t'); };
    const auto unicode = [](const QString& t) { return tsupport::utf16Bytes(t, true); };
    // Drops the first two bytes of the little-endian encoding, its mark.
    const auto noMark = [](const QString& t) { return tsupport::utf16Bytes(t, true).mid(2); };
    const auto noMarkBE = [](const QString& t) { return tsupport::utf16Bytes(t, false).mid(2); };
    // Drops the text's last two characters and appends the byte 0x1A in their place.
    const auto endMark = [](const QString& t) { return plat::toCp932(t.chopped(2)) + "\x1a"; };
    struct Case { const char* what; QString file; std::function<QByteArray(const QString&)> save; };
    const Case cases[] = {
        {"criteria as Excel's Unicode text", criteria, [&](const QString& t) { return unicode(tabs(t)); }},
        {"criteria as tab-separated text", criteria, [&](const QString& t) { return plat::toCp932(tabs(t)); }},
        {"criteria as UTF-16 without the mark", criteria, [&](const QString& t) { return noMark(tabs(t)); }},
        {"criteria with 0x1A after the last item", criteria, endMark},
        {"sound list as Excel's Unicode text", soundList, [&](const QString& t) { return unicode(tabs(t)); }},
        {"sound list as tab-separated text", soundList, [&](const QString& t) { return plat::toCp932(tabs(t)); }},
        {"sound list as Excel's CSV with 0x1A after the last \"*\"", soundList,
         [&](const QString& t) { return endMark(QString(t).remove(u'"')); }},
        {"path file with 0x1A after its folder", pathFile,
         [&](const QString& t) { return plat::toCp932(t.left(t.indexOf(QStringLiteral("\r\n")))) + "\x1a"; }},
        {"path file as UTF-16 big-endian without the mark", pathFile, noMarkBE},
        {"common settings as UTF-16 without the mark", common, noMark},
        {"common settings with 0x1A after the last item", common, endMark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.boxes.shown.clear();
        // The standard setup and the state are both reset, so neither the last case's file nor the
        // values it read can make this one pass.
        inst.writeStandardSetup();
        fw::resetState();
        // Re-saves the one file of this case; every other file stays in its standard form.
        tsupport::Installation::writeBytes(c.file, c.save(text(c.file)));
        fw::LoadStartupData();
        // Any box counts as a failure and shows its title and text.
        for (const auto& b : env.boxes.shown) ADD_FAILURE() << b.title.toStdString() << ": " << b.text.toStdString();
        const auto& cr = S().criteria;
        for (int level = 1; level <= 3; ++level) {
            EXPECT_EQ(cr.PassTime[level], 60) << level;
            EXPECT_EQ(cr.ClearPoints[level], 30) << level;
            EXPECT_EQ(cr.RecentDays[level], QStringLiteral("7")) << level;
        }
        EXPECT_EQ(cr.RowTexts[0].value(0), QStringLiteral("目標Time"));
        const auto& t = S().sounds.SoundTable;
        for (int k = 1; k <= 10; ++k) {
            // Category k is named "snd" followed by k with a count of 1 in the standard list, so a
            // wrong reading of the separators or the encoding shows as a wrong name or count.
            EXPECT_EQ(t[k][1], QStringLiteral("snd%1").arg(k)) << k;
            EXPECT_EQ(t[k][21], QStringLiteral("1")) << k;
        }
        EXPECT_EQ(S().folders.CommonFolder, inst.common);
        EXPECT_EQ(S().settings.SchoolYearStartMonth, 4);
        EXPECT_EQ(S().settings.SiteCode, QStringLiteral("12345"));
        EXPECT_EQ(S().settings.SiteName, QStringLiteral("テスト小学校"));
    }
}

// A sheet's second column beside the common settings' items, as Excel's Unicode text saves it (and
// as a teacher types it in Notepad): a TAB after each item, a note after some. Each item reads as it does without the notes, and
// the teacher is told once which notes were not read as items.
TEST_F(Startup, NotesAfterATabBesideTheCommonSettingsMoveNoItem) {
    const QString file = inst.common + QStringLiteral("共通データ.txt");
    const QString text = QStringLiteral(
        "4\t年度の始まる月\r\n\"12345さくら小学校\"\t塾番号と塾名\r\n0\t\r\n0\t\r\n\"D:\\鍵\"\t\"鍵の場所, 変えないこと\"\r\n"
        "\"\"\t\r\n\"\"\t\r\n\"\"\t\r\n\"\"\t\r\n\"\"\t予備\r\n");
    // The same text as UTF-16 with its mark and as CP932; both must read alike.
    for (const QByteArray& bytes : {tsupport::utf16Bytes(text, true), plat::toCp932(text)}) {
        env.boxes.shown.clear();
        tsupport::Installation::writeBytes(file, bytes);
        fw::LoadStartupData();
        const auto& s = S().settings;
        EXPECT_EQ(s.SchoolYearStartMonth, 4);
        EXPECT_EQ(s.SiteCode, QStringLiteral("12345"));
        EXPECT_EQ(s.SiteName, QStringLiteral("さくら小学校"));
        EXPECT_EQ(s.ShowStatus2Pupils, 0);
        // The quoted key folder keeps its backslash and loses its quotes.
        EXPECT_EQ(s.KeyFileFolder, QStringLiteral("D:\\鍵"));
        EXPECT_EQ(s.CommonItems.size(), 10);
        ASSERT_EQ(env.boxes.shown.size(), 1);
        // Only the four non-empty notes are told, in line order; a TAB with nothing after it is
        // not, and the quoted note with a comma is quoted whole, without its quotes.
        EXPECT_EQ(env.boxes.shown[0].text,
                  QStringLiteral("共通データ.txtに正しくない項目があります。\r\n"
                                 "1行目の1番目（年度が始まる月）の後のTABからの「年度の始まる月」は、項目として読んでいません。\r\n"
                                 "2行目の2番目（塾名）の後のTABからの「塾番号と塾名」は、項目として読んでいません。\r\n"
                                 "5行目の5番目（鍵ファイルの場所）の後のTABからの「鍵の場所, 変えないこと」は、項目として読んでいません。\r\n"
                                 "10行目の10番目の後のTABからの「予備」は、項目として読んでいません。\r\n") +
                      file);
    }
}

// Every "注意" of the start-up fits the smallest screen a school has, 800 x 600, its OK button on it,
// however long the items it quotes (a site text of 3,000 characters once made a box 1,204 px high)
// and however many findings it has: shown by the real message box on the real start-up.
TEST_F(Startup, EveryStartUpNoteFitsAnEightHundredBySixHundredScreen) {
    // The available area of the screen the tests run on; the check below refuses a larger one,
    // since the boxes' sizes would then prove nothing.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    ASSERT_LE(screen.width(), 800) << "the boxes are laid out for the screen they are on";
    // 3000 copies of one character, long enough that any item quoted whole would outgrow the
    // screen.
    const QString longText = QString(3000, QChar(0x3042));
    // The common settings: every item faulty and quoted whole, a bad byte in the site text, notes.
    QByteArray common = plat::toCp932(QStringLiteral("x%1\r\n\"12345%1").arg(longText)) + "\x81\x20" +
                        plat::toCp932(QStringLiteral("\"\r\ny%1\r\n0\r\n\"\"\r\n").arg(longText));
    for (int i = 6; i <= 30; ++i) common += plat::toCp932(QStringLiteral("\"%1\"\tメモ%1\r\n").arg(longText));
    tsupport::Installation::writeBytes(inst.common + QStringLiteral("共通データ.txt"), common);
    // The criteria: every line short of items, letters in every number, both sections of the note.
    QStringList criteria{QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,")};
    // Eight level lines of only three items each, with letters after every number, so the criteria
    // note gets both its line section and its number section.
    for (int level = 1; level <= 8; ++level) criteria << QStringLiteral("4O%1,9O%1,6O%1").arg(longText);
    writeCriteriaLines(criteria);
    // The sound list: the correct answers' files, long names, missing.
    QString names;
    // Fifteen names, each 200 characters of the long text plus an index, none with a file.
    for (int i = 0; i < 15; ++i) names += QStringLiteral("\"%1%2\",").arg(longText.left(200)).arg(i);
    // The standard list, with category 2's line given as the one built here.
    tsupport::Installation::writeText(inst.sounds + QStringLiteral("新音ファイル.txt"),
                                      tsupport::Installation::soundListLines(2, QStringLiteral("\"正解音2\",") + names + QStringLiteral("\"*\"")));

    // The fake boxes are taken out, so the real QMessageBox is shown and measured; they are put
    // back once the start-up returns.
    plat::setMessageBoxes(nullptr);
    struct Seen { QSize size; QString text; };
    QList<Seen> seen;
    // A zero-interval timer fires inside each modal box's event loop, records the box's frame size
    // and text, and clicks its first button, so the start-up goes on unattended.
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                seen.push_back({box->frameGeometry().size(), box->text()});
                box->buttons().value(0)->click();
            }
    });
    answer.start();
    fw::LoadStartupData();
    answer.stop();
    plat::setMessageBoxes(&env.boxes);

    // One box per damaged file, in start-up order: common settings, criteria, sound list.
    ASSERT_EQ(seen.size(), 3);
    const char* files[] = {"共通データ.txt", "タイム回数データ.txt", "新音ファイル.txt"};
    for (qsizetype i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_TRUE(seen[i].text.startsWith(QString::fromUtf8(files[i]))) << seen[i].text.left(40).toStdString();
        // The ellipsis shows that a long quoted item was cut.
        EXPECT_TRUE(seen[i].text.contains(QStringLiteral("…")));
        EXPECT_LE(seen[i].size.width(), 800);
        // Its window's title bar and the screen's edges besides.
        EXPECT_LE(seen[i].size.height(), 600 - 40);
    }
}

// Items of the common settings that are not what they must be are read as well as they can be
// (full-width digits as their digits) and told once at start, naming the line and the item.
TEST_F(Startup, CommonSettingsItemsThatAreNotWhatTheyMustBeAreToldOnce) {
    // told is the finding's line as the note must show it; the read fields are what the start-up
    // keeps from the item.
    struct Case {
        const char* month; const char* site; const char* show2;
        const char* told;   // nullptr: nothing told
        int readMonth; const char* code; const char* name; int readShow2;
    };
    const Case cases[] = {
        {"４", "12345さくら小学校", "0", "1行目の1番目（年度が始まる月）「４」を4と読みました。", 4, "12345", "さくら小学校", 0},
        {"１２", "12345さくら小学校", "0", "1行目の1番目（年度が始まる月）「１２」を12と読みました。", 12, "12345", "さくら小学校", 0},
        {"4月", "12345さくら小学校", "0", "1行目の1番目（年度が始まる月）「4月」を4と読みました。", 4, "12345", "さくら小学校", 0},
        {"13", "12345さくら小学校", "0", "1行目の1番目（年度が始まる月）「13」は1から12の月ではありません。", 13, "12345", "さくら小学校", 0},
        {"0", "12345さくら小学校", "0", "1行目の1番目（年度が始まる月）「0」は1から12の月ではありません。", 0, "12345", "さくら小学校", 0},
        {"１３", "12345さくら小学校", "0", "1行目の1番目（年度が始まる月）「１３」を13と読みました。1から12の月ではありません。", 13, "12345", "さくら小学校", 0},
        {"\"\"", "12345さくら小学校", "0", "1行目の1番目（年度が始まる月）が空です。", 0, "12345", "さくら小学校", 0},
        {"4", "１２３４５さくら小学校", "0", "2行目の2番目（頭5桁の塾番号）「１２３４５」を12345と読みました。", 4, "12345", "さくら小学校", 0},
        {"4", "123さくら小学校", "0", "2行目の2番目（頭5桁の塾番号）「123さく」は5桁の数ではありません。", 4, "123さく", "ら小学校", 0},
        {"4", "１２３さくら小学校", "0", "2行目の2番目（頭5桁の塾番号）「１２３さく」は5桁の数ではありません。", 4, "", "１２３さくら小学校", 0},
        {"4", "12", "0", "2行目の2番目（頭5桁の塾番号）「12」は5桁の数ではありません。", 4, "12", "", 0},
        {"4", "12345さくら小学校", "2", "3行目の3番目（状態2の子の表示）「2」は0か1ではありません。", 4, "12345", "さくら小学校", 2},
        {"4", "12345さくら小学校", "x", "3行目の3番目（状態2の子の表示）「x」を0と読みました。", 4, "12345", "さくら小学校", 0},
        {"4", "12345さくら小学校", "１", "3行目の3番目（状態2の子の表示）「１」を1と読みました。", 4, "12345", "さくら小学校", 1},
        // Not read as written, or beside a note after a TAB: told, the item read as the reader reads it.
        {"4", "12345さくら\"本校", "0", "2行目の2番目（塾名）の「\"」の後の「本校\"」は読んでいません。", 4, "12345", "さくら", 0},
        {"4\t年度の始まり", "12345さくら小学校", "0", "1行目の1番目（年度が始まる月）の後のTABからの「年度の始まり」は、項目として読んでいません。",
         4, "12345", "さくら小学校", 0},
        // An item quoted in the note: its first 40 characters.
        {"4", "12345さくら小学校", "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一",
         "3行目の3番目（状態2の子の表示）「一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十…」を0と読みました。",
         4, "12345", "さくら小学校", 0},
        {"\"4\r\n月\"", "12345さくら小学校", "0", "1行目の1番目（年度が始まる月）「4⏎月」を4と読みました。", 4, "12345", "さくら小学校", 0},
        // Right as they stand.
        {"\"4\"", "12345さくら小学校", "1", nullptr, 4, "12345", "さくら小学校", 1},
        {"4", "12345さくら\"\"本校\"\"", "0", nullptr, 4, "12345", "さくら\"本校\"", 0},
        {"12", "00000さくら小学校", "0", nullptr, 12, "", "00000さくら小学校", 0},
        {"04", "さくら小学校", "0", nullptr, 4, "", "さくら小学校", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.month) + " / " + c.site + " / " + c.show2);
        // The month is written raw so the cases can supply their own quotes; the site text is
        // quoted, and items 4 and 5 stay fixed.
        QStringList lines{QString::fromUtf8(c.month), plat::quoted(QString::fromUtf8(c.site)), QString::fromUtf8(c.show2),
                          QStringLiteral("0"), QStringLiteral("\"D:\\鍵\"")};
        for (int i = 6; i <= 10; ++i) lines << QStringLiteral("\"\"");
        // A blank line, a line of two spaces and a blank line after the tenth item, none of which
        // is told.
        lines << QString() << QStringLiteral("  ") << QString();   // blank lines at the end stay quiet
        inst.writeText(inst.common + QStringLiteral("共通データ.txt"), lines);
        env.boxes.shown.clear();
        fw::LoadStartupData();
        const auto& s = S().settings;
        EXPECT_EQ(s.SchoolYearStartMonth, c.readMonth);
        EXPECT_EQ(s.SiteCode, QString::fromUtf8(c.code));
        EXPECT_EQ(s.SiteName, QString::fromUtf8(c.name));
        EXPECT_EQ(s.ShowStatus2Pupils, c.readShow2);
        if (!c.told) {
            EXPECT_TRUE(env.boxes.shown.isEmpty());
            continue;
        }
        ASSERT_EQ(env.boxes.shown.size(), 1);
        EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
        // The heading, the one finding, then the file's path, each on its own line.
        EXPECT_EQ(env.boxes.shown[0].text, QStringLiteral("共通データ.txtに正しくない項目があります。\r\n") +
                                               QString::fromUtf8(c.told) + QStringLiteral("\r\n") + inst.common +
                                               QStringLiteral("共通データ.txt"));
    }
}

// The site code typed in full-width digits goes into every record as its digits, never as blanks.
TEST_F(Startup, AFullWidthSiteCodeIsRecordedAsItsDigits) {
    // The site code typed in full-width digits; the record must carry the ASCII digits.
    inst.writeCommon(QStringLiteral("１２３４５さくら小学校"));
    // An empty results file, so the appended record is the file's whole content.
    tsupport::Installation::writeBytes(inst.resultsFile(), QByteArray());
    fw::LoadStartupData();
    S().pupil.CurrentPupil = 1;
    S().run.SelectedLevel = 1;
    S().run.ResultTime = 42;
    // Appends one record for pupil 1 at level 1 with a time of 42.
    fw::AppendResultRecord();
    const QByteArray records = tsupport::Installation::readBytes(inst.resultsFile());
    // One record is 44 bytes; bytes 24 to 28 hold the site code.
    ASSERT_EQ(records.size(), 44);
    EXPECT_EQ(records.mid(24, 5), QByteArray("12345"));
    EXPECT_EQ(S().settings.SiteName, QStringLiteral("さくら小学校"));
}

// Several faults make one note, in the order of the items, each on the line where it stands: items
// typed on one line, or moved down by a line left empty.
TEST_F(Startup, CommonSettingsFaultsAreToldTogetherOnTheirOwnLines) {
    const QString file = inst.common + QStringLiteral("共通データ.txt");
    inst.writeText(file, {QStringLiteral("４,\"１２３４５さくら小学校\",2,0"), QStringLiteral("\"D:\\鍵\",,,,,,")});
    fw::LoadStartupData();
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].text, QStringLiteral("共通データ.txtに正しくない項目があります。\r\n"
                                                      "1行目の1番目（年度が始まる月）「４」を4と読みました。\r\n"
                                                      "1行目の2番目（頭5桁の塾番号）「１２３４５」を12345と読みました。\r\n"
                                                      "1行目の3番目（状態2の子の表示）「2」は0か1ではありません。\r\n") + file);
    // The key folder is still read from the second line.
    EXPECT_EQ(S().settings.KeyFileFolder, QStringLiteral("D:\\鍵"));

    env.boxes.shown.clear();
    inst.writeText(file, {QStringLiteral("4"), QString(), plat::quoted(QStringLiteral("12345さくら小学校")), QStringLiteral("0"),
                          QStringLiteral("0"), QStringLiteral("\"D:\\鍵\""), QStringLiteral("\"\""), QStringLiteral("\"\""),
                          QStringLiteral("\"\""), QStringLiteral("\"\""), QStringLiteral("\"\"")});
    fw::LoadStartupData();
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].text,
              QStringLiteral("共通データ.txtに正しくない項目があります。\r\n"
                             "3行目の3番目（状態2の子の表示）「12345さくら小学校」を12345と読みました。0か1ではありません。\r\n") + file);
}

// Each line is its own row: a line short of an item leaves that item empty and the next line its own.
TEST_F(Startup, CriteriaLinesAreReadOneRowEachWithTheHeaderInRowZero) {
    // Row 0 is the header; the third line is one item short; the fourth begins with a letter.
    writeCriteriaLines({
        QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,"),
        QStringLiteral("60,120,30,3,1.5,5,0,7,1,a,b,c"),
        QStringLiteral("2.5,3.5,1e12,99999,2,0,0,14,2,,"),   // one item short
        QStringLiteral("x,40,80,20,3,1,0,0,7,1,,"),
    });
    fw::LoadStartupData();
    ASSERT_EQ(env.boxes.shown.size(), 1);
    // Line faults come first, then letters in numbers, then numbers too large; 1e12 is held at
    // 2147483647 and 99999 at 32767.
    EXPECT_EQ(env.boxes.shown[0].text,
              QStringLiteral("タイム回数データ.txtの行が正しくありません。1行を1つのレベルとして読んでいます。\r\n"
                             "3行目（レベル2）は項目が11個です（12個のはずです）。12番目を空と読みました。\r\n"
                             "タイム回数データ.txtに数として読めない文字があります。頭の数だけを読んでいます。\r\n"
                             "4行目（レベル3）の1番目「目標Time」：「x」を0と読みました。\r\n"
                             "タイム回数データ.txtに大きすぎる数があります。\r\n"
                             "3行目（レベル2）の3番目「ｸﾘｱﾎﾟｲﾝﾄ」：「1e12」は大きすぎるので2147483647と読みました。\r\n"
                             "3行目（レベル2）の4番目「ｸﾘｱ回数」：「99999」は大きすぎるので32767と読みました。\r\n") +
                  inst.data + QStringLiteral("タイム回数データ.txt"));
    const auto& c = S().criteria;
    EXPECT_EQ(c.PassTime[0], 0);
    // The header row's text columns are kept as text in the same fields the levels use.
    EXPECT_EQ(c.OverpracticeRunLimit[0], QStringLiteral("禁回"));
    EXPECT_EQ(c.RecentDays[0], QStringLiteral("判期間"));
    EXPECT_EQ(c.RowTexts[0][4], QStringLiteral("ﾎﾟｲﾝﾄ倍率"));
    EXPECT_EQ(c.PassTime[1], 60);
    EXPECT_FLOAT_EQ(c.PointFactor[1], 1.5f);
    EXPECT_EQ(c.CriteriaSpare12[1], QStringLiteral("c"));
    // Whole numbers are rounded half to even and kept within their type.
    EXPECT_EQ(c.PassTime[2], 2);
    EXPECT_EQ(c.PassLineTime[2], 4);
    EXPECT_EQ(c.ClearPoints[2], 2147483647);
    EXPECT_EQ(c.ClearRuns[2], 32767);
    EXPECT_EQ(c.OverpracticeDays[2], QStringLiteral("2"));
    // The missing twelfth item stays empty and is not taken from the next line.
    EXPECT_EQ(c.CriteriaSpare12[2], QString());   // not taken from the next line
    EXPECT_EQ(c.PassTime[3], 0);
    EXPECT_EQ(c.PassLineTime[3], 40);
    EXPECT_EQ(c.ClearRuns[3], 20);
    EXPECT_EQ(c.RowTexts[3][0], QStringLiteral("x"));
    // "x,40,80,20,3,1,0,0,7,1,," splits into 12 items, the last two empty.
    EXPECT_EQ(c.RowTexts[3].size(), 12);
    // A level without a line has nothing, whatever was read before.
    writeCriteriaLines({QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,"),
                        QStringLiteral("60,120,30,3,1.5,5,0,7,1,a,b,c")});
    // Loaded again with level 1 only, so level 2's earlier values must be cleared.
    fw::LoadStartupData();
    EXPECT_EQ(c.PassTime[2], 0);
    EXPECT_EQ(c.ClearPoints[2], 0);
    EXPECT_EQ(c.CriteriaSpare12[2], QString());
    EXPECT_TRUE(c.RowTexts[2].isEmpty());
}

// A hand-edited criteria file: an item of a level's numeric columns that is not a number as a whole
// is read by its leading number as ever, and the start-up tells the teacher once where it is and
// what was read. Numbers in every form the reader takes, empty items, the header and the spare
// columns are not told.
TEST_F(Startup, ALetterInACriteriaNumberIsReadAsEverAndToldOnce) {
    // read is the value the note must quote, or nullptr when the item must pass quietly.
    struct Case { int col; const char* item; const char* read; };   // read nullptr: not told
    const Case cases[] = {
        {1, "4O", "4"},     {2, "6OO", "6"},     {1, "O40", "0"},     {3, "４０", "0"},     {4, "3回", "3"},
        {5, "1.5x", "1.5"}, {6, "5 回", "5"},    {8, "7日", "7"},     {9, "l", "0"},        {4, "99999z", "32767"},
        {1, " 40 ", nullptr}, {2, "+120", nullptr}, {3, "1e3", nullptr}, {5, ".5", nullptr}, {5, "2.", nullptr},
        {6, "&H10", nullptr}, {7, "", nullptr},    {10, "spare", nullptr}, {12, "x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const auto shown = startWithLevel2Item(c.col, QString::fromUtf8(c.item));
        if (!c.read) {
            EXPECT_TRUE(shown.isEmpty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].title, QStringLiteral("注意"));
        EXPECT_EQ(shown[0].text,
                  noteOnLevel2Item(QStringLiteral("タイム回数データ.txtに数として読めない文字があります。頭の数だけを読んでいます。"),
                                   c.col, QStringLiteral("「%1」を%2と読みました。")
                                              .arg(QString::fromUtf8(c.item), QString::fromUtf8(c.read))));
    }
    // Read as ever: the leading number.
    writeCriteriaLines({criteriaHeader, QStringLiteral("4O,6OO,3O,3,1,0,0,7,1,,,")});
    env.boxes.shown.clear();
    fw::LoadStartupData();
    EXPECT_EQ(S().criteria.PassTime[1], 4);
    EXPECT_EQ(S().criteria.PassLineTime[1], 6);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].text.count(QStringLiteral("読みました")), 3);
}

// A hand-edited criteria file holding a number that its use cannot hold: told once at start, with
// what the programs take instead. A 最低Time whose five times does not fit the run's clock keeps the
// largest time limit the clock holds.
TEST_F(Startup, ACriteriaNumberTooLargeForItsUseIsToldAtStart) {
    // told is the finding after the item's heading, or nullptr when nothing is told.
    struct Case { int col; const char* item; const char* told; };   // told nullptr: not told
    const Case cases[] = {
        {2, "500000000", "「500000000」の５倍が時間切れの秒数に収まらないので、時間切れを2147483647秒としました。"},
        {2, "9999999999", "「9999999999」の５倍が時間切れの秒数に収まらないので、時間切れを2147483647秒としました。"},
        {1, "3000000000", "「3000000000」は大きすぎるので2147483647と読みました。"},
        {3, "-3000000000", "「-3000000000」は大きすぎるので-2147483648と読みました。"},
        {4, "40000", "「40000」は大きすぎるので32767と読みました。"},
        {5, "1e39", "「1e39」は大きすぎるので0と読みました。"},
        {2, "429496729", nullptr}, {2, "-500000000", nullptr}, {4, "32767", nullptr}, {5, "3e38", nullptr},
        {6, "99999999999", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const auto shown = startWithLevel2Item(c.col, QString::fromUtf8(c.item));
        if (!c.told) {
            EXPECT_TRUE(shown.isEmpty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].title, QStringLiteral("注意"));
        EXPECT_EQ(shown[0].text, noteOnLevel2Item(QStringLiteral("タイム回数データ.txtに大きすぎる数があります。"), c.col,
                                                  QString::fromUtf8(c.told)));
    }
}

// Many findings are named up to ten in all, line faults first, then counted, so that the note fits
// the screen.
TEST(CriteriaNote, NamedUpToTenThenCounted) {
    // Built by hand: a header row and three level rows of 12 "1x" items, each row with its line
    // number and item count.
    fw::CriteriaLines read;
    read.rows.push_back({QStringList(12, QStringLiteral("見出し")), 1, 12});
    for (int level = 1; level <= 3; ++level) read.rows.push_back({QStringList(12, QStringLiteral("1x")), 1 + level, 12});
    // Three rows of nine numeric columns give 27 letter findings; only ten are named.
    EXPECT_EQ(fw::CriteriaNoteText(read, 3, QStringLiteral("/d/x")).count(QStringLiteral("読みました")), 10);
    // Twelve empty lines, 5 to 16, and the last line at 4, with five levels asked for, give 13
    // line faults: ten named, three counted.
    for (int line = 5; line <= 16; ++line) read.emptyLines << line;
    read.lastLine = 4;
    const QString text = fw::CriteriaNoteText(read, 5, QStringLiteral("/d/タイム回数データ.txt"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("タイム回数データ.txtの行が正しくありません。1行を1つのレベルとして読んでいます。\r\n"
                                               "5行目は空の行です。飛ばして読みました。\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("14行目は空の行です。飛ばして読みました。\r\nほかに3か所あります。\r\n"
                                             "タイム回数データ.txtに数として読めない")));
    // Ten in all, the line faults first: the typos are counted.
    EXPECT_TRUE(text.contains(QStringLiteral("タイム回数データ.txtに数として読めない文字があります。頭の数だけを読んでいます。\r\n"
                                             "27か所あります。\r\n/d/")));
    EXPECT_FALSE(text.contains(QStringLiteral("レベル4～5の行がありません"))) << "the eleventh line finding is counted";
    // Only the header remains: with no levels asked for the note is empty; with two it names the
    // missing levels 1 to 2 and the line where the file ends.
    read.rows.resize(1);
    read.emptyLines.clear();
    read.lastLine = 1;
    EXPECT_EQ(fw::CriteriaNoteText(read, 0, QStringLiteral("/d/x")), QString());
    EXPECT_EQ(fw::CriteriaNoteText(read, 2, QStringLiteral("/d/x")),
              QStringLiteral("タイム回数データ.txtの行が正しくありません。1行を1つのレベルとして読んでいます。\r\n"
                             "レベル1～2の行がありません（1行目で終わっています）。\r\n/d/x"));
}

// The sound list as the teacher leaves it, read through the start-up: every category the program
// plays (the correct and wrong answers, a personal best, a fail) has a name, and each name's file
// opens as sound; otherwise one "注意" naming the list and what is missing, and the program goes on.
// The categories it never plays (正解音1, 最高音1, ...) are not asked for.
TEST_F(Startup, TheSoundListIsCheckedAtStartAndTheProgramGoesOn) {
    using Inst = tsupport::Installation;
    // soundListLines gives the standard list with category k's line replaced by the one given.
    const auto listWith = &Inst::soundListLines;
    auto writeList = [](Inst& i, const QByteArray& bytes) { Inst::writeBytes(i.sounds + QStringLiteral("新音ファイル.txt"), bytes); };
    auto wav = [](Inst& i, const char* base) { return i.sounds + QString::fromUtf8(base) + QStringLiteral(".wav"); };
    // UTF-16 little-endian with its mark, written byte by byte.
    auto utf16 = [](const QString& text) {
        QByteArray b("\xFF\xFE");
        for (QChar c : text) b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return b;
    };
    // A list that names its sound in Japanese, so that a wrong reading of the list misses it.
    const QStringList japanese = listWith(2, QStringLiteral("\"正解音2\",\"ピンポン\",\"*\""));

    struct Case { const char* what; std::function<void(Inst&)> spoil; QStringList told; };
    const Case cases[] = {
        {"CP932, as the school writes it", [&](Inst& i) {
             i.writeText(i.sounds + QStringLiteral("新音ファイル.txt"), japanese);
             Inst::writeBytes(wav(i, "ピンポン"), Inst::tinyWav());
         }, {}},
        {"UTF-8", [&](Inst& i) {
             writeList(i, japanese.join(QStringLiteral("\r\n")).toUtf8());
             Inst::writeBytes(wav(i, "ピンポン"), Inst::tinyWav());
         }, {}},
        {"UTF-8 with its mark", [&](Inst& i) {
             writeList(i, "\xEF\xBB\xBF" + japanese.join(QStringLiteral("\r\n")).toUtf8());
             Inst::writeBytes(wav(i, "ピンポン"), Inst::tinyWav());
         }, {}},
        {"UTF-16", [&](Inst& i) {
             writeList(i, utf16(japanese.join(QStringLiteral("\r\n"))));
             Inst::writeBytes(wav(i, "ピンポン"), Inst::tinyWav());
         }, {}},
        {"categories it never plays left out, their files too", [&](Inst& i) {
             QStringList l = listWith(1, {});
             // Removes 最高音1 from the list; categories the program never plays, with their files,
             // are not asked for.
             l.removeAt(3);   // 最高音1
             i.writeText(i.sounds + QStringLiteral("新音ファイル.txt"), l);
             QFile::remove(wav(i, "snd5"));
             QFile::remove(wav(i, "snd7"));
         }, {}},
        {"a category left out", [&](Inst& i) {
             i.writeText(i.sounds + QStringLiteral("新音ファイル.txt"), listWith(4, {}));
         }, {"「間違い音2」がありません。"}},
        {"a category without a name", [&](Inst& i) {
             i.writeText(i.sounds + QStringLiteral("新音ファイル.txt"), listWith(10, QStringLiteral("\"不合格音1\",\"*\"")));
         }, {"「不合格音1」にファイルの名前がありません。"}},
        {"an empty name", [&](Inst& i) {
             i.writeText(i.sounds + QStringLiteral("新音ファイル.txt"), listWith(2, QStringLiteral("\"正解音2\",\"snd2\",\"\",\"*\"")));
         }, {"「正解音2」の2番目のファイルの名前が空です。"}},
        {"a file missing", [&](Inst& i) { QFile::remove(wav(i, "snd2")); }, {"「正解音2」の「snd2.wav」がありません。"}},
        {"a link that leads nowhere", [&](Inst& i) {
             QFile::remove(wav(i, "snd2"));
             QFile::link(i.root + QStringLiteral("どこにもない.wav"), wav(i, "snd2"));
         }, {"「正解音2」の「snd2.wav」がありません。"}},
        {"a file that is no sound", [&](Inst& i) { Inst::writeBytes(wav(i, "snd4"), "RIFF not really a wave"); },
         {"「間違い音2」の「snd4.wav」は音声ファイルとして読めません。"}},
        {"an empty file", [&](Inst& i) { Inst::writeBytes(wav(i, "snd4"), QByteArray()); },
         {"「間違い音2」の「snd4.wav」は音声ファイルとして読めません。"}},
        {"a folder in its place", [&](Inst& i) {
             QFile::remove(wav(i, "snd8"));
             QDir().mkpath(wav(i, "snd8"));
         }, {"「自己最高音2」の「snd8.wav」はフォルダです。"}},
        {"a FIFO in its place", [&](Inst& i) {
             QFile::remove(wav(i, "snd8"));
             mkfifo(QFile::encodeName(wav(i, "snd8")).constData(), 0666);
         }, {"「自己最高音2」の「snd8.wav」はファイルではありません。"}},
        {"one of three names missing, one shared with another category", [&](Inst& i) {
             i.writeText(i.sounds + QStringLiteral("新音ファイル.txt"),
                         listWith(2, QStringLiteral("\"正解音2\",\"snd2\",\"なし\",\"snd4\",\"*\"")));
             // snd4 is shared by 正解音2 and 間違い音2, so its fault is told once for each category.
             Inst::writeBytes(wav(i, "snd4"), "not a sound");
         }, {"「正解音2」の「なし.wav」がありません。", "「正解音2」の「snd4.wav」は音声ファイルとして読めません。",
             "「間違い音2」の「snd4.wav」は音声ファイルとして読めません。"}},
        {"several at once, in the list's order", [&](Inst& i) {
             i.writeText(i.sounds + QStringLiteral("新音ファイル.txt"), listWith(4, {}));
             QFile::remove(wav(i, "snd10"));
             QFile::remove(wav(i, "snd2"));
         }, {"「正解音2」の「snd2.wav」がありません。", "「間違い音2」がありません。", "「不合格音1」の「snd10.wav」がありません。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // State is reset per case, so each case's list is the one loaded.
        fw::resetState();   // a sound table is loaded once in a program's life
        env.boxes.shown.clear();
        tsupport::Installation fresh(QStringLiteral("vu"));
        fresh.writeStandardSetup();
        c.spoil(fresh);
        const QStringList before = snapshot(fresh.root);
        // Returns normally: a sound fault is told but never ends the program.
        fw::LoadStartupData();   // the program goes on
        EXPECT_EQ(S().folders.SoundFolder, fresh.sounds);
        // Checking the sound list writes nothing under root.
        EXPECT_EQ(snapshot(fresh.root), before);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(env.boxes.shown.isEmpty()) << env.boxes.shown.value(0).text.toStdString();
            continue;
        }
        EXPECT_EQ(env.boxes.shown.size(), 1);
        // Stops here when no box was shown, after the size check above has already failed, so
        // shown[0] is never read from an empty list.
        if (env.boxes.shown.isEmpty()) continue;
        EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
        EXPECT_EQ(env.boxes.shown[0].text.toStdString(),
                  (QStringLiteral("新音ファイル.txtに、鳴らせない音があります。その音は鳴らさずに続けます。\r\n") +
                   c.told.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + fresh.sounds +
                   QStringLiteral("新音ファイル.txt"))
                      .toStdString());
    }
    // Many are named up to ten, then counted.
    QString many = QStringLiteral("\"正解音2\"");
    // Twelve names with no files: ten are named, and the last two are counted as "ほかに2件".
    for (int k = 1; k <= 12; ++k) many += QStringLiteral(",\"無%1\"").arg(k);
    fw::resetState();
    tsupport::Installation fresh(QStringLiteral("vu"));
    fresh.writeStandardSetup();
    fresh.writeText(fresh.sounds + QStringLiteral("新音ファイル.txt"), listWith(2, many + QStringLiteral(",\"*\"")));
    env.boxes.shown.clear();
    fw::LoadStartupData();
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].text.count(QStringLiteral("がありません。")), 10);
    EXPECT_TRUE(env.boxes.shown[0].text.contains(QStringLiteral("「正解音2」の「無10.wav」がありません。\r\nほかに2件あります。\r\n")))
        << env.boxes.shown[0].text.toStdString();
}

// Forty level lines, but only levels 1 to 35 are read.
TEST_F(Startup, CriteriaLinesBeyondLevel35AreNotRead) {
    QStringList lines{QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,")};
    for (int level = 1; level <= 40; ++level) lines << QStringLiteral("%1,100,30,3,1,0,0,7,1,,,").arg(level * 10);
    writeCriteriaLines(lines);
    fw::LoadStartupData();
    // Level 35 read 350 (35 × 10); a level above it is not read.
    EXPECT_EQ(S().criteria.PassTime[35], 350);
    EXPECT_EQ(S().criteria.PassTime[1], 10);
}

TEST_F(Startup, WindowsStylePathFileWorksAndTheSeparatorMayBeLeftOff) {
    for (const QString& suffix : {QStringLiteral("\\"), QString()}) {
        // The common folder as a Windows path, drive letter and upper case, with or without its
        // closing backslash.
        QString stored = QStringLiteral("Z:") + inst.common.toUpper();
        stored.replace(u'/', u'\\');
        stored.chop(1);
        stored += suffix;
        inst.writeText(inst.root + QStringLiteral("パスデータ.txt"), {plat::quoted(stored), QStringLiteral("\"x\",\"y\"")});
        fw::LoadStartupData();
        // The separator is put back when the file leaves it off.
        EXPECT_TRUE(S().folders.CommonFolder.endsWith(u'\\'));
        EXPECT_EQ(S().folders.DataFolder, inst.data);
        // The path file's second line goes to PathSpare.
        EXPECT_EQ(S().folders.PathSpare.mid(0, 2), QStringList({"x", "y"}));
        EXPECT_EQ(S().criteria.PassTime[1], 60);
    }
}

// The program folder lies apart from the common folder; the data folder is still the common folder
// plus the program folder's name.
TEST_F(Startup, TheDataFolderIsNamedAfterTheProgramFolderWhereverItLies) {
    tsupport::Installation elsewhere(QStringLiteral("vu"));   // a program folder on another disk
    elsewhere.writeText(elsewhere.root + QStringLiteral("パスデータ.txt"), {plat::quoted(inst.common)});
    fw::LoadStartupData();
    EXPECT_EQ(S().folders.AppFolder, elsewhere.programFolder);
    EXPECT_EQ(S().folders.DataFolder, inst.data);
    EXPECT_EQ(S().criteria.PassTime[1], 60);
}

TEST_F(Startup, DeveloperFolderModeStillNeedsThePathFileThenUsesItsOwnCommonFolder) {
    struct Case { const char* folder; int mode; };
    // Mode 1 only for the exact folder directly under KX2207 with its case as written; a deeper
    // folder, another root or lower case gives 0.
    const Case cases[] = {{"/home/dev/KX2207/vu", 1}, {"/home/dev/KX2207/TRELLIS/vu", 0}, {"/school/vu", 0},
                          {"/home/dev/kx2207/vu", 0}};
    for (const Case& c : cases) EXPECT_EQ(fw::DevFolderModeFor(QString::fromUtf8(c.folder)), c.mode) << c.folder;

    S().folders.DevFolderMode = 1;
    // In mode 1 the start-up looks for its own common folder under KX2207/KXPLAIN, which is
    // missing here, so the end names it.
    EXPECT_TRUE(loadExpectingEnd().text.contains(QStringLiteral("/KX2207/KXPLAIN/")));
    QFile::remove(inst.root + QStringLiteral("パスデータ.txt"));
    // Without the path file the end names that file, so mode 1 still needs it.
    EXPECT_TRUE(loadExpectingEnd().text.contains(QStringLiteral("パスデータ.txt")));
}

TEST(BoardColour, FollowsTheMonth) {
    // One value for months 1 and 2, one for 3 to 5 and 12, one for 6 to 8, one for 9 to 11.
    const std::uint32_t expected[] = {0x80FF,   0x80FF,   0xC0FFC0, 0xC0FFC0, 0xC0FFC0, 0xC0C000,
                                      0xC0C000, 0xC0C000, 0x40C0,   0x40C0,   0x40C0,   0xC0FFC0};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(fw::BoardColourForMonth(m), expected[m - 1]) << m;
}

// Registers what StartProgram needs: the identity hook, the foundation's forms and the bare
// "namesel" form.
void installForTest() {
    fw::program().SetProgramIdentity = &testIdentity;
    fw::registerFoundationForms();
    plat::registerForm(QStringLiteral("namesel"), [] { return new StubForm(QStringLiteral("namesel")); });
}

TEST_F(Startup, TheSplashShowsTheDateThenItsTimerOpensTheSignInScreen) {
    // The fake clock fixes the date the splash shows and the month its colour follows.
    env.clock.t = QDateTime(QDate(2026, 12, 3), QTime(8, 30, 0));
    fw::StartProgram(&installForTest);
    auto* f = plat::loaded<fw::Firstfrm>(QStringLiteral("Firstfrm"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->Label1->text(), QStringLiteral("Just a moment, please."));
    EXPECT_EQ(f->Label5->text(), QStringLiteral("令和8年 12月 03日（木）"));
    EXPECT_EQ(f->Label3->text(), QStringLiteral("R.Okabe"));
    // The colour for month 12 in the table above.
    EXPECT_EQ(S().settings.BoardColour, 0xC0FFC0u);
    EXPECT_TRUE(f->Timer1->isActive());
    EXPECT_TRUE(f->Timer1->isSingleShot());
    EXPECT_EQ(f->Timer1->interval(), 100);
    // Until the timer fires, no start-up file is read and no sign-in screen is loaded.
    EXPECT_EQ(plat::loadedForm(QStringLiteral("namesel")), nullptr);   // nothing read yet

    // Calling the handler does what the timer would: read the start-up data, open "namesel" and
    // unload the splash.
    f->Timer1_Timer();
    EXPECT_FALSE(f->Timer1->isActive());
    auto* namesel = plat::loadedForm(QStringLiteral("namesel"));
    ASSERT_NE(namesel, nullptr);
    EXPECT_TRUE(namesel->isVisible());
    // Only "namesel" stays loaded.
    EXPECT_EQ(plat::loadedFormNames(), QStringList({"namesel"}));
    EXPECT_EQ(S().folders.DataFolder, inst.data);
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("vu"));
}

TEST_F(Startup, TheSplashSeedsTheRandomNumbersFromTheClock) {
    installForTest();
    env.clock.t = QDateTime(QDate(2026, 6, 1), QTime(9, 0, 0));
    plat::loadForm(QStringLiteral("Firstfrm"));
    // The first number after a load seeded from the fake clock.
    const double first = plat::rnd();
    plat::unloadForm(QStringLiteral("Firstfrm"));
    plat::loadForm(QStringLiteral("Firstfrm"));
    // The same clock time gives the same seed, and so the same first number.
    EXPECT_EQ(plat::rnd(), first);
    plat::unloadForm(QStringLiteral("Firstfrm"));
    // One second later gives another seed.
    env.clock.t = env.clock.t.addSecs(1);
    plat::loadForm(QStringLiteral("Firstfrm"));
    EXPECT_NE(plat::rnd(), first);
}

TEST_F(Startup, TheVersionBoxShowsTitleVersionAndMakerAndClosesOnOk) {
    installForTest();
    S().identity.ProgramTitle = QStringLiteral("vu");
    for (const bool byKey : {false, true}) {
        QString title, version, maker, notice;
        // Runs in the modal loop; while Label2 is still empty the form is still activating, so it
        // schedules itself again.
        std::function<void()> answer = [&] {
            auto* v = plat::loaded<fw::frmver>(QStringLiteral("frmver"));
            ASSERT_NE(v, nullptr);
            if (v->Label2->text().isEmpty()) {   // still activating
                QTimer::singleShot(0, answer);
                return;
            }
            title = v->Label1->text();
            version = v->Label2->text();
            maker = v->Label4->text();
            notice = v->windowTitle();
            EXPECT_FALSE(v->Command2->isVisible());
            // Closed once by Return and once by Command1, so both ways are checked.
            if (byKey) QTest::keyClick(v, Qt::Key_Return);
            else v->Command1->click();
        };
        QTimer::singleShot(0, answer);
        plat::showModal(QStringLiteral("frmver"));
        EXPECT_EQ(title, QStringLiteral("vu"));
        EXPECT_EQ(version, QStringLiteral("Version1.0.14"));
        EXPECT_EQ(maker, QStringLiteral("Tamarind42"));
        EXPECT_EQ(notice, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
        // Closing unloads the form.
        EXPECT_EQ(plat::loadedForm(QStringLiteral("frmver")), nullptr);
    }
    auto* base = plat::showForm(QStringLiteral("BASEFRM"));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(static_cast<fw::BASEFRM*>(base)->Label19->text(), QStringLiteral("Just a moment, please."));
}

TEST(DemoInstallation, EveryProgramStartsOnItAndARerunKeepsTheResults) {
    // makedemo is looked for beside the test binary; the test is skipped when it has not been
    // built.
    const QString makedemo = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/makedemo");
    if (!QFileInfo::exists(makedemo)) GTEST_SKIP() << "makedemo is not built";
    tsupport::TestEnv env;
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/demo/");
    ASSERT_EQ(QProcess::execute(makedemo, {root}), 0);
    const QString results = root + QStringLiteral("共通/vu/成績累積データ.dat");
    // A results file of 44 'r' bytes must survive the second run.
    tsupport::Installation::writeBytes(results, QByteArray(44, 'r'));
    ASSERT_EQ(QProcess::execute(makedemo, {root}), 0);
    EXPECT_EQ(tsupport::Installation::readBytes(results), QByteArray(44, 'r'));

    // Each program with its number of levels; the level above the last must read 0.
    const std::pair<const char*, int> programs[] = {
        {"vu", 3}, {"FracAdd1", 3}, {"FracSub1", 3}, {"FracMixed", 3}, {"FracDecimal", 5}};
    for (const auto& [name, levels] : programs) {
        fw::resetState();
        plat::setProgramFolder(root + QString::fromUtf8(name));
        fw::LoadStartupData();
        EXPECT_EQ(S().folders.DataFolder, root + QStringLiteral("共通/") + QString::fromUtf8(name) + u'/');
        EXPECT_EQ(S().settings.SiteCode, QStringLiteral("12345"));
        for (int level = 1; level <= levels; ++level) {
            EXPECT_GT(S().criteria.PassTime[level], 0) << name << " " << level;
            EXPECT_GT(S().criteria.PassLineTime[level], S().criteria.PassTime[level]) << name << " " << level;
        }
        EXPECT_EQ(S().criteria.PassTime[levels + 1], 0) << name;
        EXPECT_TRUE(QFileInfo::exists(S().folders.DataFolder + QStringLiteral("成績累積データ.dat")));
    }
    for (int c = 1; c <= 10; ++c) {
        // Every category counts at least one name, and ten draws per category each name a file of
        // more than 1000 bytes.
        EXPECT_GE(plat::Val(S().sounds.SoundTable[c][21]), 1) << c;
        for (int i = 0; i < 10; ++i) {
            const QString wav = S().folders.SoundFolder + fw::ChooseSoundInCategory(c) + QStringLiteral(".wav");
            EXPECT_GT(QFileInfo(wav).size(), 1000) << wav.toStdString();
        }
    }
    for (const char* fixed : {"警告1", "最高1", "合格"})
        EXPECT_TRUE(QFileInfo::exists(S().folders.SoundFolder + QString::fromUtf8(fixed) + QStringLiteral(".wav")));

    plat::ItemReader roster;
    ASSERT_TRUE(roster.open(root + QStringLiteral("共通/新名簿.txt")));
    QSet<int> grades;
    bool teacher = false;
    int pupils = 0;
    // Each record holds eight items: number, birth year, two texts, name, status, two texts.
    while (!roster.atEnd()) {
        const int number = int(roster.nextNumber());
        const int birth = int(roster.nextNumber());
        roster.nextText();
        roster.nextText();
        const QString name = roster.nextText();
        const int status = int(roster.nextNumber());
        roster.nextText();
        roster.nextText();
        EXPECT_TRUE(number >= 0 && number <= fw::MaxPupil);
        // The teacher's row is found by name; only rows with status 0 count as pupils.
        if (name.trimmed() == QStringLiteral("師匠")) teacher = true;
        else if (status == 0) {
            ++pupils;
            // Grades are told apart by the birth year's distance from this year; at least six must
            // appear.
            grades.insert(plat::today().year() - birth);
        }
    }
    EXPECT_TRUE(teacher);
    EXPECT_GE(pupils, 25);
    EXPECT_GE(grades.size(), 6);
}

}  // namespace

namespace {

// A teacher's week on the demo: what the editors and the roster changed survives the next start;
// only a fresh start writes the demo anew.
TEST(DemoInstallation, ARerunKeepsWhatTheTeacherChangedAndAFreshOneWritesItAnew) {
    // Like the test above, skipped when makedemo is not built.
    const QString makedemo = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/makedemo");
    if (!QFileInfo::exists(makedemo)) GTEST_SKIP() << "makedemo is not built";
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/demo/");
    ASSERT_EQ(QProcess::execute(makedemo, {root}), 0);
    const QString criteria = root + QStringLiteral("共通/FracSub1/タイム回数データ.txt");
    const QString roster = root + QStringLiteral("共通/新名簿.txt");
    const QString results = root + QStringLiteral("共通/FracSub1/成績累積データ.dat");
    const QString wav = root + QStringLiteral("共通/音フォルダ/合格.wav");
    const QByteArray firstCriteria = tsupport::Installation::readBytes(criteria);
    const QByteArray firstRoster = tsupport::Installation::readBytes(roster);
    const QByteArray firstWav = tsupport::Installation::readBytes(wav);
    ASSERT_FALSE(firstCriteria.isEmpty());
    ASSERT_FALSE(firstRoster.isEmpty());

    // The teacher's changes: a new criteria line, a new roster row, results, and a deleted sound
    // file.
    const QByteArray teachersCriteria = firstCriteria + "35,70,60,3,1,0,0,7,1,0,0,0\r\n";
    const QByteArray teachersRoster = firstRoster + "32,2015,0,0,\"\x90\x56\x93\xfc\x90\xb6\",0,\"\",\"\"\r\n";
    tsupport::Installation::writeBytes(criteria, teachersCriteria);
    tsupport::Installation::writeBytes(roster, teachersRoster);
    tsupport::Installation::writeBytes(results, QByteArray(44, 'r'));
    ASSERT_TRUE(QFile::remove(wav));

    // A rerun keeps every edit and writes only the missing file again.
    ASSERT_EQ(QProcess::execute(makedemo, {root}), 0);
    EXPECT_EQ(tsupport::Installation::readBytes(criteria), teachersCriteria);
    EXPECT_EQ(tsupport::Installation::readBytes(roster), teachersRoster);
    EXPECT_EQ(tsupport::Installation::readBytes(results), QByteArray(44, 'r'));
    EXPECT_EQ(tsupport::Installation::readBytes(wav), firstWav) << "a missing file is written again";

    // Fresh: written anew, also through a name that is now a link, which is replaced and not followed.
    const QString elsewhere = dir.path() + QStringLiteral("/elsewhere.txt");
    tsupport::Installation::writeBytes(elsewhere, "keep me");
    ASSERT_TRUE(QFile::remove(roster));
    ASSERT_TRUE(QFile::link(elsewhere, roster));
    // --fresh writes every file anew and empties the results.
    ASSERT_EQ(QProcess::execute(makedemo, {QStringLiteral("--fresh"), root}), 0);
    EXPECT_EQ(tsupport::Installation::readBytes(criteria), firstCriteria);
    EXPECT_EQ(tsupport::Installation::readBytes(roster), firstRoster);
    // The link is replaced by a file, and the file it pointed at keeps its "keep me" content.
    EXPECT_FALSE(QFileInfo(roster).isSymLink());
    EXPECT_EQ(tsupport::Installation::readBytes(elsewhere), QByteArray("keep me"));
    EXPECT_EQ(QFileInfo(results).size(), 0);
    // No file with "makedemo" in its name is left in the common folder.
    const QStringList left = QDir(root + QStringLiteral("共通/")).entryList({QStringLiteral("*makedemo*")});
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

}  // namespace
