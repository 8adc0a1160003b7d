// The level board driven as a pupil or the teacher drives it.
#include "framework/board/seisekitime1.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "framework/foundation/statistics.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/screens.h"
#include "platform/text.h"
#include "programs/FracSub1/identity.h"
#include "programs/vu/identity.h"
#include "tests/support/install.h"
#include "tests/support/results_support.h"

#include <QDir>
#include <functional>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A screen that only shows that it was opened.
class Stand : public plat::Form {
public:
    explicit Stand(const QString& name) : plat::Form(name) {}
};
void stand(const QString& name) {
    plat::registerForm(name, [name] { return new Stand(name); });
}

class Board : public ::testing::Test {
protected:
    tsupport::TestEnv env;
    tsupport::Installation inst;
    fw::State& st = fw::S();

    // An installation of `levels` levels (criteria: pass time 60, 3 runs / 30 points, level 1
    // blocked after 5 runs today) with 山田 (1) signed in five minutes ago.
    void install(int levels, void (*installProgram)() = &programs::vu::install) {
        inst.writeStandardSetup();
        QList<QList<double>> criteria;
        for (int i = 1; i <= levels; ++i) criteria << QList<double>{60, 120, 30, 3, 1, i == 1 ? 5.0 : 0.0, 0, 7, 1};
        inst.writeCriteria(criteria);
        tsupport::Installation::writeBytes(inst.resultsFile(), QByteArray());
        installProgram();
        fw::program().SingleInstance = false;   // other copies may be running beside the tests
        stand(QStringLiteral("MainFrm"));
        stand(QStringLiteral("FrmData"));
        stand(QStringLiteral("FrmTimeData"));
        fw::LoadStartupData();
        auto& id = st.identity;
        id.LevelCount = levels;
        id.LastLevel = levels;
        for (int i = 1; i <= levels; ++i) {
            id.LevelNames[i] = QStringLiteral("レベル%1").arg(i);
            id.LevelKind[i] = 1;
        }
        signIn(1, QStringLiteral("山田　太郎"), QStringLiteral("小４"));
    }
    void signIn(int pupil, const QString& name, const QString& grade) {
        st.pupil.CurrentPupil = pupil;
        st.pupil.CurrentPupilName = name.leftJustified(20, u' ');
        st.pupil.CurrentPupilGrade = grade;
        st.pupil.PupilStartTimer = plat::secondsSinceMidnight() - 5 * 60 - 30;
    }
    void runs(int level, int count, int seconds = 30) {
        QList<fw::ResultRecord> records;
        for (int i = 0; i < count; ++i) records << tsupport::resultRecord(plat::today(), 1, level, seconds);
        tsupport::appendResults(inst.resultsFile(), records);
    }
    board::seisekitime1* show() {
        fw::ComputeResultStatistics();   // as sign-in and the result screen leave them
        plat::showForm(QStringLiteral("seisekitime1"));
        return plat::loaded<board::seisekitime1>(QStringLiteral("seisekitime1"));
    }
    static void reopen() {
        plat::unloadForm(QStringLiteral("seisekitime1"));
        plat::doEvents();
    }
    static void press(board::seisekitime1* b, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(b->focusWidget() ? b->focusWidget() : b, key, mods);
    }
    static bool shown(const char* form) { return plat::loadedFormNames().contains(QString::fromUtf8(form)); }
    QString settings() const { return inst.common + QStringLiteral("共通データ.txt"); }
};

TEST_F(Board, ColumnsFillTheBoardFor3To5Levels) {
    struct Case { int levels, width; bool scroll; };
    for (const Case c : {Case{3, 4864, false}, Case{4, 3648, false}, Case{5, 3456, true}}) {
        plat::unloadAllForms();
        plat::doEvents();
        install(c.levels);
        board::seisekitime1* b = show();
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(int(b->List5.size()), c.levels + 1);
        EXPECT_EQ(b->HScroll1->isVisible(), c.scroll) << c.levels;
        for (int i = 1; i <= c.levels; ++i) {
            const int x = int(std::lround(307.2 + (i - 1) * c.width));
            EXPECT_EQ(b->twips(b->List5[i]), QRect(x, 3521, c.width, 6690)) << c.levels << " " << i;
            EXPECT_EQ(b->twips(b->Label1[i]).topLeft(), QPoint(x, 1751));
            EXPECT_NEAR(b->twips(b->Label3[i]).x(), x + 0.2 * c.width, 1);
            EXPECT_EQ(b->twips(b->Command4[i]), QRect(x, 2171, c.width, 450));
            EXPECT_EQ(b->twips(b->Label9[i]).y(), 2621);
            EXPECT_EQ(b->twips(b->Label15[i]), QRect(x + c.width / 2, 2921, c.width / 2, 300));
            EXPECT_EQ(b->twips(b->Label8[i]).y(), 3221);
            EXPECT_EQ(b->twips(b->Label7[i]).y(), 10211);
            EXPECT_EQ(b->Command4[i]->text(), QStringLiteral("ｽﾀｰﾄ(&%1)").arg(i));
            EXPECT_EQ(b->Label3[i]->text(), QStringLiteral("レベル%1").arg(i));
        }
        if (c.scroll) {
            EXPECT_EQ(b->HScroll1->minimum(), 1);
            EXPECT_EQ(b->HScroll1->maximum(), 2);
        }
    }
}

TEST_F(Board, PagingSurvivesTheNextShowing) {
    install(5);
    board::seisekitime1* b = show();
    b->HScroll1->setValue(2);
    EXPECT_EQ(st.board.BoardScrollPos, 2);
    EXPECT_EQ(b->twips(b->List5[2]).x(), 307);
    EXPECT_EQ(b->twips(b->List5[1]).x(), 15360);   // paged off, moved past the right edge
    EXPECT_EQ(b->twips(b->Label15[5]).x(), 307 + 3 * 3456 + 1728);

    press(b, Qt::Key_2);   // a run, then the board anew
    EXPECT_EQ(st.run.SelectedLevel, 2);
    reopen();
    b = show();
    EXPECT_EQ(b->HScroll1->value(), 2);
    EXPECT_EQ(b->twips(b->List5[2]).x(), 307);

    st.board.BoardScrollPos = 7;   // beyond the last page
    reopen();
    b = show();
    EXPECT_EQ(b->HScroll1->value(), 1);
    EXPECT_EQ(st.board.BoardScrollPos, 1);
    EXPECT_EQ(b->twips(b->List5[1]).x(), 307);
}

TEST_F(Board, LabelsOfThePupilAndTheLevels) {
    install(3);
    st.criteria.ClearPoints[2] = 9999;
    st.criteria.PassTime[2] = 40;
    st.identity.LevelKind[3] = 0;
    runs(1, 2);   // 11 points each
    board::seisekitime1* b = show();
    EXPECT_EQ(b->Label7[1]->text(), QStringLiteral("目標=60秒 3回/30点(×1)"));
    EXPECT_EQ(b->Label7[2]->text(), QStringLiteral("目標=40秒 --------"));
    EXPECT_EQ(b->Label7[3]->text(), QStringLiteral("◎=60点以上"));
    EXPECT_EQ(b->Label8[1]->text(), QStringLiteral("最近7日=2回 / 22点"));
    EXPECT_EQ(b->Label14[1]->text(), QStringLiteral("2回/22点"));
    EXPECT_EQ(b->Label15[1]->text(), QStringLiteral("2回/22点"));
    EXPECT_EQ(b->Label14[2]->text(), QStringLiteral("-----"));
    EXPECT_EQ(b->Label15[2]->text(), QStringLiteral("------"));
    EXPECT_EQ(b->Label12->text(), QStringLiteral("小４ 山田　太郎"));
    EXPECT_EQ(b->Label13->text(), QStringLiteral("テスト小学校:1"));
    EXPECT_EQ(b->Label11->text(), QStringLiteral("vu"));
    EXPECT_EQ(b->Label17->text(), QStringLiteral("起動後5分"));
    EXPECT_EQ(b->Label18->text(), QStringLiteral("本日総回数＝2回"));
    EXPECT_EQ(st.board.TodayRunsAllLevels, 2);
    EXPECT_EQ(b->Option1[1]->text(), QStringLiteral("累計順"));
    EXPECT_TRUE(b->Option1[1]->isChecked());
    EXPECT_TRUE(b->Option2[1]->isChecked());
    EXPECT_EQ(st.board.RankValueKind, fw::RankValueKind::Points);
    EXPECT_EQ(b->Label5->text(), QStringLiteral("獲得ポイント（今まで順位）"));
    EXPECT_FALSE(b->Picture2->isVisible());
    EXPECT_FALSE(b->Picture6->isVisible());
    EXPECT_TRUE(b->List5[1]->isVisible());
    EXPECT_EQ(st.board.BoardReady, 1);
}

TEST_F(Board, PracticeLevelShowsOnlyItsHead) {
    install(3);
    st.identity.LevelNames[2] = QStringLiteral("レベル２練習");
    board::seisekitime1* b = show();
    for (QWidget* w : std::initializer_list<QWidget*>{b->List5[2], b->Label7[2], b->Label8[2], b->Label9[2],
                                                      b->Label10[2], b->Label14[2], b->Label15[2]})
        EXPECT_FALSE(w->isVisible()) << qPrintable(w->objectName());
    EXPECT_TRUE(b->Label1[2]->isVisible());
    EXPECT_TRUE(b->Label3[2]->isVisible());
    EXPECT_TRUE(b->Command4[2]->isEnabled());
    EXPECT_EQ(st.criteria.PassTime[2], 600);
    EXPECT_EQ(st.criteria.PassLineTime[2], 600);
    EXPECT_EQ(st.criteria.PassTime[1], 60);
}

TEST_F(Board, KeysStartLevelsAndGoBack) {
    install(3);
    board::seisekitime1* b = show();
    press(b, Qt::Key_A);                       // "a" is level 10
    press(b, Qt::Key_A, Qt::ShiftModifier);    // a capital never starts a level
    press(b, Qt::Key_4);
    EXPECT_FALSE(shown("MainFrm"));

    st.board.BoardReady = 0;                   // while the board is being drawn
    press(b, Qt::Key_1);
    EXPECT_FALSE(shown("MainFrm"));
    st.board.BoardReady = 1;

    press(b, Qt::Key_3);
    EXPECT_TRUE(shown("MainFrm"));
    EXPECT_EQ(st.run.SelectedLevel, 3);
    EXPECT_EQ(st.board.BoardReady, 0);
    EXPECT_TRUE(b->Picture2->isVisible());     // the wait panel until the drill closes the board

    plat::unloadAllForms();
    plat::doEvents();
    b = show();
    b->Command1->setEnabled(false);            // as while a listing is drawn
    press(b, Qt::Key_0);
    EXPECT_FALSE(shown("namesel"));
    b->Command1->setEnabled(true);
    press(b, Qt::Key_0);
    plat::doEvents();
    EXPECT_TRUE(shown("namesel"));
    EXPECT_FALSE(shown("seisekitime1"));
}

TEST_F(Board, OverPractisedLevelIsBlocked) {
    install(3);
    runs(1, 4);
    board::seisekitime1* b = show();
    EXPECT_TRUE(b->Command4[1]->isEnabled());
    EXPECT_FALSE(b->Text1[1]->isVisible());

    runs(1, 1);   // the fifth run today
    reopen();
    b = show();
    EXPECT_FALSE(b->Command4[1]->isEnabled());
    EXPECT_TRUE(b->Text1[1]->isVisible());
    EXPECT_EQ(b->Text1[1]->text(), QStringLiteral("やりすぎ禁止"));
    EXPECT_TRUE(b->Command4[2]->isEnabled());
    EXPECT_TRUE(b->Command4[3]->isEnabled());
    press(b, Qt::Key_1);
    QTest::mouseClick(b->Label3[1], Qt::LeftButton);
    EXPECT_FALSE(shown("MainFrm"));
    b->Command28Click(1);   // the practice button has no enabled test
    EXPECT_TRUE(shown("MainFrm"));
    EXPECT_EQ(st.run.SelectedLevel, 1);

    // Clearing the last level (3 runs, 30 points) lifts the block.
    runs(3, 3, 5);
    plat::unloadAllForms();
    plat::doEvents();
    b = show();
    EXPECT_EQ(st.board.LastLevelCleared, 1);
    EXPECT_TRUE(b->Command4[1]->isEnabled());
    EXPECT_FALSE(b->Text1[1]->isVisible());
}

TEST_F(Board, LevelNameStartsARunWithoutTheWaitPanel) {
    install(3);
    board::seisekitime1* b = show();
    QTest::mouseClick(b->Label3[2], Qt::LeftButton);
    EXPECT_TRUE(shown("MainFrm"));
    EXPECT_EQ(st.run.SelectedLevel, 2);
    EXPECT_FALSE(shown("seisekitime1"));
    EXPECT_EQ(st.board.BoardReady, 1);
}

TEST_F(Board, TeacherButtonsFollowTheName) {
    install(3);
    struct Case { const char* name; bool dataPanel; };
    for (const Case c : {Case{" 師匠", true}, Case{"師匠 ", true}, Case{"大師匠", false}, Case{"山田　太郎", false}}) {
        signIn(99, QString::fromUtf8(c.name), QString());
        board::seisekitime1* b = show();
        EXPECT_EQ(b->Command8->isVisible(), c.dataPanel) << c.name;
        EXPECT_FALSE(b->Command27->isVisible()) << c.name;   // printing is off in every program
        reopen();
    }
}

TEST_F(Board, KeyFileLockGuardsTheEditors) {
    install(3);
    inst.writeCommon(QStringLiteral("01234テスト塾"), 4, 0, inst.root + QStringLiteral("鍵"));
    fw::LoadStartupData();
    signIn(99, QStringLiteral("師匠"), QString());
    const QByteArray before = tsupport::Installation::readBytes(settings());
    board::seisekitime1* b = show();
    QTest::mouseClick(b->Command8, Qt::LeftButton);
    EXPECT_TRUE(b->Picture7->isVisible());
    EXPECT_EQ(b->Text2->text(), inst.root + QStringLiteral("鍵"));

    // No key file: a message, no editor, nothing written.
    QTest::mouseClick(b->Command10[0], Qt::LeftButton);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
    EXPECT_FALSE(shown("FrmData"));
    EXPECT_EQ(tsupport::Installation::readBytes(settings()), before);

    // While the panel is up, typing a folder never starts a level or leaves the board.
    b->Text2->setFocus();
    press(b, Qt::Key_1);
    press(b, Qt::Key_0);
    EXPECT_FALSE(shown("MainFrm"));
    EXPECT_TRUE(shown("seisekitime1"));

    // The key file in the same folder: the editor opens, the settings stay byte for byte.
    QDir().mkpath(inst.root + QStringLiteral("鍵"));
    tsupport::Installation::writeBytes(inst.root + QStringLiteral("鍵/doorfob.txt"), "key");
    b->Text2->setText(inst.root + QStringLiteral("鍵"));
    QTest::mouseClick(b->Command10[1], Qt::LeftButton);
    EXPECT_TRUE(shown("FrmTimeData"));
    EXPECT_FALSE(shown("seisekitime1"));
    EXPECT_EQ(tsupport::Installation::readBytes(settings()), before);

    // A new folder holding the key file is written into the settings.
    plat::unloadAllForms();
    plat::doEvents();
    QDir().mkpath(inst.root + QStringLiteral("USB"));
    tsupport::Installation::writeBytes(inst.root + QStringLiteral("USB/DOORFOB.TXT"), "key");
    b = show();
    QTest::mouseClick(b->Command8, Qt::LeftButton);
    b->Text2->setText(inst.root + QStringLiteral("USB"));
    QTest::mouseClick(b->Command10[0], Qt::LeftButton);
    EXPECT_TRUE(shown("FrmData"));
    const QStringList lines = plat::fromCp932(tsupport::Installation::readBytes(settings())).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines[1], QStringLiteral("\"01234テスト塾\""));
    EXPECT_EQ(lines[4], plat::quoted(inst.root + QStringLiteral("USB")));
}

// A settings file as Notepad or Excel saves it.
QByteArray saved(const QString& text, plat::TextEncoding e) {
    switch (e) {
    case plat::TextEncoding::Cp932: return plat::toCp932(text);
    case plat::TextEncoding::Utf8: return text.toUtf8();
    case plat::TextEncoding::Utf8Marked: return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case plat::TextEncoding::Utf16LE:
    case plat::TextEncoding::Utf16BE: break;
    }
    QByteArray b("\xFF\xFE");
    for (const QChar c : text) b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return b;
}

// The teacher's way through the panel: start, the board as 師匠, the panel, a new key-file folder
// typed, データ変更.
struct PanelVisit {
    QStringList startNotes;   // "注意" at start
    QString school, panelFolder;
    int month = 0;
    QStringList notes;        // "注意" on データ変更
    bool editorOpened = false;
};

class SettingsFiles : public Board {
protected:
    QString usb() {
        QDir().mkpath(inst.root + QStringLiteral("USB"));
        tsupport::Installation::writeBytes(inst.root + QStringLiteral("USB/doorfob.txt"), "key");
        return inst.root + QStringLiteral("USB");
    }
    // Runs the start-up afresh on the files as they stand; `meanwhile` changes them after it.
    PanelVisit visit(const std::function<void()>& meanwhile = {}) {
        PanelVisit v;
        plat::unloadAllForms();
        plat::doEvents();
        env.boxes.shown.clear();
        fw::LoadStartupData();
        for (const auto& box : env.boxes.shown) v.startNotes << box.title + u':' + box.text;
        env.boxes.shown.clear();
        v.month = st.settings.SchoolYearStartMonth;
        signIn(99, QStringLiteral("師匠"), QString());
        board::seisekitime1* b = show();
        v.school = b->Label13->text();
        if (meanwhile) meanwhile();
        QTest::mouseClick(b->Command8, Qt::LeftButton);
        v.panelFolder = b->Text2->text();
        b->Text2->setText(usb());
        QTest::mouseClick(b->Command10[0], Qt::LeftButton);
        for (const auto& box : env.boxes.shown) v.notes << box.title + u':' + box.text;
        v.editorOpened = shown("FrmData");
        return v;
    }
    // The common settings as the system writes them, item 7 a teacher's note.
    static QString commonText(const QString& site, const QString& keyFolder) {
        return QStringLiteral("4\r\n\"%1\"\r\n0\r\n0\r\n\"%2\"\r\n\"\"\r\n\"職員室のPC\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n").arg(site, keyFolder);
    }
};

// Every way a school saves the two settings files reads the same, and データ変更 writes the common
// settings in the code page with every other item as it was. A UTF-8 file with its mark once gave the
// month 0 and was rewritten as "?ｻｿ4"; UTF-16 without its mark gave the site code NUL and was
// rewritten full of NULs; 0x1A after the last item stopped every program at the path file; a CP932
// file is rewritten byte for byte as ever.
TEST_F(SettingsFiles, EveryEncodingOfBothFilesReadsAndIsRewrittenInTheCodePage) {
    install(3);
    using E = plat::TextEncoding;
    enum Saved { AsItIs, WithoutTheMark, EndMark };
    struct Case { const char* file; E encoding; Saved how = AsItIs; };
    const Case cases[] = {
        {"共通データ.txt", E::Cp932}, {"共通データ.txt", E::Utf8}, {"共通データ.txt", E::Utf8Marked}, {"共通データ.txt", E::Utf16LE},
        {"共通データ.txt", E::Utf16LE, WithoutTheMark}, {"共通データ.txt", E::Cp932, EndMark},
        {"パスデータ.txt", E::Cp932}, {"パスデータ.txt", E::Utf8}, {"パスデータ.txt", E::Utf8Marked}, {"パスデータ.txt", E::Utf16LE},
        {"パスデータ.txt", E::Utf16LE, WithoutTheMark}, {"パスデータ.txt", E::Cp932, EndMark},
    };
    const auto save = [](const QString& text, const Case& c) {
        if (c.how == EndMark) return saved(text.chopped(2), c.encoding) + "\x1a";
        const QByteArray bytes = saved(text, c.encoding);
        return c.how == WithoutTheMark ? bytes.mid(2) : bytes;
    };
    const QString oldKey = QStringLiteral("A:\\古い鍵");
    for (const Case& c : cases) {
        const bool common = QString::fromUtf8(c.file) == QStringLiteral("共通データ.txt");
        SCOPED_TRACE(std::string(c.file) + " encoding " + std::to_string(int(c.encoding)) + " saved " + std::to_string(c.how));
        inst.writeStandardSetup();
        tsupport::Installation::writeBytes(settings(), plat::toCp932(commonText(QStringLiteral("12345さくら小学校"), oldKey)));
        const QString pathFile = inst.root + QStringLiteral("パスデータ.txt");
        const QString pathText = plat::quoted(inst.common) + QStringLiteral("\r\n\"予備\"\r\n");
        if (common) tsupport::Installation::writeBytes(settings(), save(commonText(QStringLiteral("12345さくら小学校"), oldKey), c));
        tsupport::Installation::writeBytes(pathFile, common ? saved(pathText, E::Cp932) : save(pathText, c));
        const QByteArray pathBefore = tsupport::Installation::readBytes(pathFile);

        const PanelVisit v = visit();
        EXPECT_EQ(v.startNotes, QStringList());
        EXPECT_EQ(st.folders.DataFolder, inst.data);
        EXPECT_EQ(st.folders.PathSpare.value(0), QStringLiteral("予備"));
        EXPECT_EQ(v.month, 4);
        EXPECT_EQ(st.settings.SiteCode, QStringLiteral("12345"));
        EXPECT_EQ(v.school, QStringLiteral("さくら小学校:99"));
        EXPECT_EQ(v.panelFolder, oldKey);
        EXPECT_EQ(v.notes, QStringList());
        EXPECT_TRUE(v.editorOpened);
        EXPECT_EQ(tsupport::Installation::readBytes(settings()),
                  plat::toCp932(commonText(QStringLiteral("12345さくら小学校"), inst.root + QStringLiteral("USB"))));
        EXPECT_EQ(tsupport::Installation::readBytes(pathFile), pathBefore);
    }
}

// データ変更 rewrites the common settings only from a reading that is right; otherwise the teacher is
// told why, the editor stays shut and the file keeps every byte. The start-up names what it could not
// read.
TEST_F(SettingsFiles, TheCommonSettingsAreRewrittenOnlyFromAReadingThatIsRight) {
    install(3);
    const QString oldKey = QStringLiteral("A:\\古い鍵");
    const QString good = commonText(QStringLiteral("12345さくら小学校"), oldKey);
    QByteArray brokenUtf8 = saved(good, plat::TextEncoding::Utf8Marked);
    brokenUtf8.replace(QByteArray("\xE5\xB0\x8F"), QByteArray("\xE5\xB0"));   // 小 cut short
    QByteArray brokenCp932 = plat::toCp932(good);
    brokenCp932.replace(plat::toCp932(QStringLiteral("小")), QByteArray("\x81\x20"));   // a lead byte astray
    const QString nineItems = good.left(good.lastIndexOf(QStringLiteral("\"\"\r\n")));
    struct Case { const char* what; QByteArray atStart, atPanel; QString startNote, note; };
    const Case cases[] = {
        {"UTF-8 with its mark, one character cut", brokenUtf8, brokenUtf8,
         QStringLiteral("注意:共通データ.txtに正しくない項目があります。\r\n2行目の2番目（塾名）「12345さくら\uFFFD\uFFFD学校」に読めない文字があります。\r\n") + settings(),
         QStringLiteral("注意:共通データ.txtに読めない文字があるので、書き換えませんでした。")},
        {"CP932 with a byte that is no character", brokenCp932, brokenCp932,
         QStringLiteral("注意:共通データ.txtに正しくない項目があります。\r\n2行目の2番目（塾名）「12345さくら\uFFFD 学校」に読めない文字があります。\r\n") + settings(),
         QStringLiteral("注意:共通データ.txtに読めない文字があるので、書き換えませんでした。")},
        {"UTF-8 holding a character the code page lacks", saved(good, plat::TextEncoding::Utf8),
         saved(commonText(QStringLiteral("12345さくら小学校"), oldKey).replace(QStringLiteral("職員室のPC"), QStringLiteral("職員室のPC😀")), plat::TextEncoding::Utf8),
         QString(), QStringLiteral("注意:共通データ.txtにシフトJISで書けない文字があるので、書き換えませんでした。")},
        {"nine items, cut after the start", plat::toCp932(good), plat::toCp932(nineItems),
         QString(), QStringLiteral("注意:共通データ.txtの項目が10個そろっていないので、書き換えませんでした。")},
        {"text after a closing quote", plat::toCp932(QString(good).replace(QStringLiteral("さくら小学校\""), QStringLiteral("さくら\"小学校"))),
         plat::toCp932(QString(good).replace(QStringLiteral("さくら小学校\""), QStringLiteral("さくら\"小学校"))),
         QStringLiteral("注意:共通データ.txtに正しくない項目があります。\r\n2行目の2番目（塾名）の「\"」の後の「小学校」は読んでいません。\r\n") + settings(),
         QStringLiteral("注意:共通データ.txtに書かれたとおりに読めない項目があるので、書き換えませんでした。")},
        {"a quote no quote closes", plat::toCp932(good + QStringLiteral("\"十一")), plat::toCp932(good + QStringLiteral("\"十一")),
         QStringLiteral("注意:共通データ.txtに正しくない項目があります。\r\n11行目の11番目「十一」は「\"」で始まり、閉じる「\"」がありません。\r\n") + settings(),
         QStringLiteral("注意:共通データ.txtに書かれたとおりに読めない項目があるので、書き換えませんでした。")},
        {"a zero byte, and no UTF-16", plat::toCp932(good).replace("PC", QByteArray("P\0C", 3)),
         plat::toCp932(good).replace("PC", QByteArray("P\0C", 3)),
         QStringLiteral("注意:共通データ.txtに正しくない項目があります。\r\n7行目の7番目「職員室のP\uFFFDC」に読めない文字があります。\r\n") + settings(),
         QStringLiteral("注意:共通データ.txtに読めない文字があるので、書き換えませんでした。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tsupport::Installation::writeBytes(settings(), c.atStart);
        const PanelVisit v = visit([&] { tsupport::Installation::writeBytes(settings(), c.atPanel); });
        EXPECT_EQ(v.startNotes, c.startNote.isEmpty() ? QStringList() : QStringList{c.startNote});
        EXPECT_EQ(v.panelFolder, oldKey);
        EXPECT_EQ(v.notes, QStringList{c.note});
        EXPECT_FALSE(v.editorOpened);
        EXPECT_EQ(tsupport::Installation::readBytes(settings()), c.atPanel);
    }
}

// What a hand-edited file holds beyond the rules is written back as it was: a double quote inside an
// unquoted item (in quotes, the quotes doubled), items after the tenth, a full-width month.
TEST_F(SettingsFiles, HandTypedItemsAreWrittenBackAsTheyWere) {
    install(3);
    const QString typed = QStringLiteral("４,12345さくら\"本校\",1,\"0\"\r\n\"A:\\古い鍵\",,,,,\r\n\"十一番目\"\r\n\r\n");
    tsupport::Installation::writeBytes(settings(), plat::toCp932(typed));
    const PanelVisit v = visit();
    EXPECT_EQ(v.month, 4);
    EXPECT_EQ(v.school, QStringLiteral("さくら\"本校\":99"));
    EXPECT_EQ(v.startNotes, QStringList{QStringLiteral("注意:共通データ.txtに正しくない項目があります。\r\n"
                                                      "1行目の1番目（年度が始まる月）「４」を4と読みました。\r\n") + settings()});
    EXPECT_TRUE(v.editorOpened);
    EXPECT_EQ(plat::fromCp932(tsupport::Installation::readBytes(settings())),
              QStringLiteral("\"４\"\r\n\"12345さくら\"\"本校\"\"\"\r\n1\r\n0\r\n\"%1USB\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"十一番目\"\r\n")
                  .arg(inst.root));
    // And it reads back as it was.
    EXPECT_EQ(visit().school, QStringLiteral("さくら\"本校\":99"));
}

// A month typed in quotes with a line feed inside them, in a file of LF line ends, is one item:
// データ変更 writes it back in its quotes, so the file keeps its ten items and every item its place
// (written bare, it once gave eleven items, the site text empty and the key folder the old item 4).
TEST_F(SettingsFiles, AQuotedMonthWithALineFeedIsWrittenBackInItsQuotes) {
    install(3);
    const QString lf = QStringLiteral("\"4\n\"\n\"12345さくら小学校\"\n0\n0\n\"A:\\古い鍵\"\n\"\"\n\"職員室のPC\"\n\"\"\n\"\"\n\"\"\n");
    tsupport::Installation::writeBytes(settings(), plat::toCp932(lf));
    const PanelVisit v = visit();
    EXPECT_EQ(v.startNotes, QStringList());
    EXPECT_EQ(v.month, 4);
    EXPECT_EQ(v.school, QStringLiteral("さくら小学校:99"));
    EXPECT_EQ(v.notes, QStringList());
    EXPECT_TRUE(v.editorOpened);
    EXPECT_EQ(plat::fromCp932(tsupport::Installation::readBytes(settings())),
              QStringLiteral("\"4\n\"\r\n\"12345さくら小学校\"\r\n0\r\n0\r\n\"%1USB\"\r\n\"\"\r\n\"職員室のPC\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n")
                  .arg(inst.root));
    // Read back at the next start: the same items, the new folder in item 5.
    const PanelVisit again = visit();
    EXPECT_EQ(again.startNotes, QStringList());
    EXPECT_EQ(again.month, 4);
    EXPECT_EQ(again.school, QStringLiteral("さくら小学校:99"));
    EXPECT_EQ(again.panelFolder, inst.root + QStringLiteral("USB"));
    EXPECT_EQ(st.settings.CommonItems.value(6), QStringLiteral("職員室のPC"));
}

TEST_F(Board, CourseStepChoosesTheOnlyLevel) {
    install(7);
    auto& c = st.course;
    fw::program().CourseMode = 1;
    c.CourseLength = 3;
    c.CourseMaxLaps = 1;
    c.StepLevelTable[1] = 5;
    c.StepPassTable[1] = 2;
    c.StepLevelTable[2] = 6;
    c.StepLevelTable[3] = 2;
    // Pupil 1 at step 1 of lap 0; record 1 of the position file.
    tsupport::Installation::writeBytes(inst.data + QStringLiteral("ステップ.dat"), QByteArray("\x01\0\0\0\0\0\0\0", 8));
    board::seisekitime1* b = show();
    EXPECT_TRUE(b->Picture8->isVisible());
    EXPECT_EQ(b->Label24->text(), QStringLiteral("レベル5をやりなさい"));
    EXPECT_EQ(b->List1->count(), 3);
    EXPECT_EQ(b->HScroll1->value(), 3);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(b->Command4[i]->isEnabled(), i == 5) << i;
    QTest::mouseClick(b->Command11, Qt::LeftButton);
    EXPECT_EQ(st.run.SelectedLevel, 5);

    // All laps done: the finished panel, and every level free.
    tsupport::Installation::writeBytes(inst.data + QStringLiteral("ステップ.dat"), QByteArray("\x01\0\0\0\0\0\x01\0", 8));
    plat::unloadAllForms();
    plat::doEvents();
    b = show();
    EXPECT_EQ(c.CourseFinished, 1);
    EXPECT_FALSE(b->Picture8->isVisible());
    EXPECT_TRUE(b->Picture10->isVisible());
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(b->Command4[i]->isEnabled()) << i;
}

TEST_F(Board, SubtractionTeacherPanelHasNoLock) {
    install(3, &programs::FracSub1::install);
    signIn(99, QStringLiteral("師匠"), QString());
    const QByteArray before = tsupport::Installation::readBytes(settings());
    board::seisekitime1* b = show();
    QTest::mouseClick(b->Command8, Qt::LeftButton);
    EXPECT_TRUE(b->Picture7->isVisible());
    EXPECT_FALSE(b->Text2->isVisible());
    EXPECT_EQ(b->twips(b->Command10[1]).topLeft(), QPoint(720, 2205));
    QTest::mouseClick(b->Command10[1], Qt::LeftButton);
    EXPECT_TRUE(shown("FrmTimeData"));
    EXPECT_FALSE(shown("seisekitime1"));
    EXPECT_TRUE(env.boxes.shown.isEmpty());
    EXPECT_EQ(tsupport::Installation::readBytes(settings()), before);
}

}  // namespace
