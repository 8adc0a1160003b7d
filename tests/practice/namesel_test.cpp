// The sign-in screen driven as a pupil drives it: arrow keys, Enter, Space, "1", "0".
#include "framework/board/seisekitime1.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/startforms.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "framework/practice/namesel.h"
#include "framework/practice/roster.h"
#include "framework/practice/reducedrill.h"
#include "platform/clock.h"
#include "platform/screens.h"
#include "platform/system.h"
#include "platform/text.h"
#include "programs/vu/identity.h"
#include "tests/support/install.h"
#include "tests/support/results_support.h"
#include "tests/support/rowpaint_check.h"
#include "tests/support/utf16_bytes.h"

#include <functional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kPrompt = QStringLiteral("名前を選びなさい");

class SignIn : public ::testing::Test {
protected:
    tsupport::TestEnv env;
    tsupport::Installation inst;

    void SetUp() override {
        inst.writeStandardSetup();   // 山田 (2016), 佐藤 (2015), 師匠 (1980); 2026-06-15
        tsupport::Installation::writeBytes(inst.resultsFile(), QByteArray());
        programs::vu::install();
        fw::program().SingleInstance = false;
        fw::LoadStartupData();
    }

    practice::namesel* show() {
        plat::showForm(QStringLiteral("namesel"));
        return plat::loaded<practice::namesel>(QStringLiteral("namesel"));
    }
    static QStringList rows(const practice::namesel* f) {
        QStringList r;
        for (int i = 0; i < f->List1->count(); ++i) r << f->List1->item(i)->text();
        return r;
    }
    // The program's start: the splash's timer reads the files and opens the sign-in screen.
    static practice::namesel* startFromTheSplash() {
        plat::showForm(fw::screen::Firstfrm);
        auto* splash = plat::loaded<fw::Firstfrm>(fw::screen::Firstfrm);
        if (!splash) return nullptr;
        splash->Timer1_Timer();
        plat::doEvents();
        return plat::loaded<practice::namesel>(QStringLiteral("namesel"));
    }
    // A key lands on the control that has the focus; the form sees it first.
    static void press(practice::namesel* f, Qt::Key key) {
        QWidget* target = f->focusWidget() ? f->focusWidget() : f;
        QTest::keyClick(target, key);
    }
    bool boardShown() const { return plat::loadedFormNames().contains(QStringLiteral("seisekitime1")); }
    // The first pupil of the list signs in with Enter; the board then shown, or nullptr.
    static board::seisekitime1* signInFirst(practice::namesel* f) {
        f->List1->setFocus();
        press(f, Qt::Key_Down);
        press(f, Qt::Key_Return);
        plat::doEvents();
        return plat::loaded<board::seisekitime1>(QStringLiteral("seisekitime1"));
    }
    // Exactly one box came up: "注意" with this text.
    void expectOneCaution(const QString& text) const {
        ASSERT_EQ(env.boxes.shown.size(), 1);
        EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
        EXPECT_EQ(env.boxes.shown[0].text, text);
    }
    // The list of the standard roster: 山田 (2016), 佐藤 (2015), 師匠 (1980), nothing practised.
    static QStringList standardRows() {
        return {QStringLiteral("－－－－－－"), QStringLiteral("小4 山田　太郎　  　/       "),
                QStringLiteral("小5 佐藤　花子　  　/       "), QStringLiteral("大+ 師匠　　　　  　/       ")};
    }
    bool wrongSoundPlayed() const {
        return !env.sound.played.isEmpty() && env.sound.played.last().endsWith(QStringLiteral("snd4.wav"));
    }
};

TEST_F(SignIn, PupilSignsInByEveryKeyAndDoubleClick) {
    enum Way { Enter, Space, One, DoubleClick };
    for (Way way : {Enter, Space, One, DoubleClick}) {
        plat::unloadAllForms();
        plat::doEvents();
        practice::namesel* f = show();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Label1->text(), kPrompt);
        f->List1->setFocus();
        press(f, Qt::Key_Down);
        // The first ten characters of the row; full-width blanks stay.
        EXPECT_EQ(f->Label1->text(), QStringLiteral("小4 山田　太郎　")) << way;
        switch (way) {
        case Enter: press(f, Qt::Key_Return); break;
        case Space: press(f, Qt::Key_Space); break;
        case One: press(f, Qt::Key_1); break;
        case DoubleClick: {
            const QPoint at = f->List1->visualItemRect(f->List1->item(1)).center();
            QTest::mouseClick(f->List1->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(f->List1->viewport(), Qt::LeftButton, {}, at);
            break;
        }
        }
        plat::doEvents();
        ASSERT_TRUE(boardShown()) << way;
        EXPECT_FALSE(plat::loadedFormNames().contains(QStringLiteral("namesel"))) << way;
        const auto& p = fw::S().pupil;
        EXPECT_EQ(p.CurrentPupil, 1);
        EXPECT_EQ(p.CurrentPupilName, practice::Fit20(QStringLiteral("山田　太郎")));
        EXPECT_EQ(p.CurrentPupilGrade, QStringLiteral("小４"));
        EXPECT_EQ(p.PupilStartTimer, 10 * 3600);
    }
}

// The minutes since sign-in on the board and on the drill's status strip, with the sign-in a fraction
// of a second either side of a whole second, and across midnight.
TEST_F(SignIn, MinutesSinceSignInReadTheSameOnTheBoardAndTheDrill) {
    struct Case {
        QTime signIn;
        int drillAfterMs;     // the drill starts this long after the sign-in
        const char* drill;
    };
    const Case cases[] = {
        {QTime(10, 0, 0, 600), 0, "0"},
        {QTime(10, 0, 0, 400), 0, "0"},
        {QTime(10, 0, 0, 600), 299'500, "5"},
        {QTime(10, 0, 0, 400), 299'500, "4"},
        {QTime(23, 59, 30, 600), 270'000, "4"},   // the drill starts after midnight
        {QTime(23, 59, 59, 600), 600, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signIn.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString());
        plat::unloadAllForms();
        plat::doEvents();
        env.clock.t = QDateTime(QDate(2026, 6, 15), c.signIn);
        practice::namesel* f = show();
        ASSERT_NE(f, nullptr);
        auto* b = signInFirst(f);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Label17->text(), QStringLiteral("起動後0分"));

        env.clock.advanceMs(c.drillAfterMs);
        QTest::keyClick(b->focusWidget() ? b->focusWidget() : b, Qt::Key_1);
        plat::doEvents();
        auto* d = plat::loaded<reduce::MainFrm>(QStringLiteral("MainFrm"));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->sLabel13->text().toStdString(), c.drill);
        // The strip's own ten-second clock reads the same way.
        d->sTimer2_Timer();
        EXPECT_EQ(d->sLabel13->text().toStdString(), c.drill);
    }
}

TEST_F(SignIn, TheTitleOpensTheVersionBoxAsAFixedDialogWithoutWindowButtons) {
    practice::namesel* f = show();
    ASSERT_NE(f, nullptr);
    Qt::WindowFlags flags;
    QSize size, least, most;
    QString title;
    bool open = false;
    std::function<void()> look = [&] {
        plat::Form* box = plat::loadedForm(QStringLiteral("frmver"));
        auto* v = static_cast<fw::frmver*>(box);
        if (!v || !v->isVisible() || v->Label2->text().isEmpty()) {   // not up yet
            QTimer::singleShot(0, look);
            return;
        }
        open = true;
        flags = box->windowFlags();
        if (auto* t = box->findChild<QLabel*>(QStringLiteral("TitleBar"))) title = t->isVisible() ? t->text() : QString();
        size = box->size();
        least = box->minimumSize();
        most = box->maximumSize();
        QTest::keyClick(box, Qt::Key_Return);
    };
    QTimer::singleShot(0, look);
    QTest::mouseClick(f->Label4, Qt::LeftButton);
    EXPECT_TRUE(open);
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    // No frame of the window manager's, which would carry its own buttons; the box shows its title.
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(title, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    for (Qt::WindowType button : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                  Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint,
                                  Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(flags.testFlag(button)) << std::hex << int(button);
    EXPECT_EQ(least, size);
    EXPECT_EQ(most, size);
    EXPECT_EQ(plat::loadedForm(QStringLiteral("frmver")), nullptr);
}

// The sign-in screen's "印刷" is there only in a program whose switches include worksheet printing
// (none of the five).
TEST_F(SignIn, WorksheetPrintingOnlyWhereTheProgramHasIt) {
    for (int enabled : {0, 1}) {
        plat::unloadAllForms();
        plat::doEvents();
        fw::program().PrintEnabled = enabled;
        practice::namesel* f = show();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Command1->isVisible(), enabled == 1) << enabled;
        if (enabled == 0) continue;
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        EXPECT_TRUE(plat::loadedFormNames().contains(QStringLiteral("FormPrint0")));
    }
}

TEST_F(SignIn, NoNameChosenOnlyPlaysTheWrongSound) {
    practice::namesel* f = show();
    f->List1->setFocus();
    press(f, Qt::Key_1);
    EXPECT_TRUE(wrongSoundPlayed());
    EXPECT_FALSE(boardShown());

    inst.writeRoster({});
    plat::unloadAllForms();
    plat::doEvents();
    env.sound.played.clear();
    f = show();
    EXPECT_EQ(rows(f), QStringList{QStringLiteral("－－－－－－")});
    EXPECT_EQ(fw::S().roster.PupilCount, 0);
    QTest::mouseClick(f->Command14, Qt::LeftButton);
    EXPECT_TRUE(wrongSoundPlayed());
    EXPECT_FALSE(boardShown());
}

// A roster as hand-edited and spreadsheet-exported ones come: short lines lose only their own
// trailing items, bad lines are left out and told once, every other pupil is listed.
TEST_F(SignIn, ShortRosterLinesKeepTheirPupilsAndBadLinesAreToldOnce) {
    inst.writeRoster({QStringLiteral("1,2016,0,0,\"山田　太郎\",0,\"\",\"\""),
                      QStringLiteral("2,2015,0,0,\"佐藤　花子\""),          // no status, no spare texts
                      QStringLiteral("x,2014,0,0,\"番号なし\",0,\"\",\"\""),
                      QStringLiteral("3,2014,0,0,\"鈴木　一郎\",0"),
                      QStringLiteral("4,20l4,0,0,\"年まちがい\",0,\"\",\"\""),
                      QString(),
                      QStringLiteral("5,2016,,,\"高橋　三郎\""),
                      QStringLiteral("7000,2013,0,0,\"範囲外\",0,\"\",\"\""),
                      QStringLiteral("6,2013,0,0,\"田中　四郎\",1"),        // not listed, as before
                      QStringLiteral("8,2013"),
                      QStringLiteral("99,1980,0,0,\"師匠\",0,\"\",\"\"")});
    practice::namesel* f = show();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("－－－－－－"),
                                    QStringLiteral("小4 高橋　三郎　  　/       "),
                                    QStringLiteral("小4 山田　太郎　  　/       "),
                                    QStringLiteral("小5 佐藤　花子　  　/       "),
                                    QStringLiteral("小6 鈴木　一郎　  　/       "),
                                    QStringLiteral("中1 　　　　　　  　/       "),
                                    QStringLiteral("大+ 師匠　　　　  　/       ")}));
    expectOneCaution(QStringLiteral("新名簿.txtの3、5行目は、番号や生まれ年などの数が正しくないので、名前の一覧に入れていません。\r\n"
                                    "新名簿.txtの8行目は、番号が5000より大きいので、名前の一覧に入れていません。"));

    // A short line's pupil signs in under his own number and name.
    f->List1->setFocus();
    for (int i = 0; i < 3; ++i) press(f, Qt::Key_Down);
    press(f, Qt::Key_Return);
    plat::doEvents();
    ASSERT_TRUE(boardShown());
    EXPECT_EQ(fw::S().pupil.CurrentPupil, 2);
    EXPECT_EQ(fw::TrimBlanks(fw::S().pupil.CurrentPupilName), QStringLiteral("佐藤　花子"));

    // Back from the board, and a new figure option: not told again.
    plat::unloadAllForms();
    plat::doEvents();
    f = show();
    QTest::mouseClick(f->Option1[0], Qt::LeftButton);
    EXPECT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(f->List1->count(), 7);
}

// One roster in every form a school saves it: the list shows the same rows, the pupil of line 1
// among them, no "注意" comes up, and the first pupil signs in under his own name. Each roster is
// written as the CSV roster (names in quotes) and as Excel's tab-separated text (Excel quotes only a
// cell that needs it), and a roster of half-width katakana names only is among them.
TEST_F(SignIn, ARosterInEveryEncodingListsEveryPupilByName) {
    struct Roster {
        const char* what;
        QStringList names;   // born 2016, 2015 and 1980, numbered 1, 2 and 99
        QStringList rows;
        bool kanaOnly = false;
    };
    const Roster rosters[] = {
        {"kanji", {QStringLiteral("山田　太郎"), QStringLiteral("佐藤　花子"), QStringLiteral("師匠")}, standardRows()},
        {"half-width katakana",
         {QStringLiteral("ﾅｶﾞｲ ﾏｷ"), QStringLiteral("ﾏｷ ﾅｵ"), QStringLiteral("ﾊｾ ﾕｷ")},
         {QStringLiteral("－－－－－－"), QStringLiteral("小4 ﾅｶﾞｲ ﾏｷ  　/       "),
          QStringLiteral("小5 ﾏｷ ﾅｵ　  　/       "), QStringLiteral("大+ ﾊｾ ﾕｷ　  　/       ")},
         true},
    };
    const QByteArray mark("\xEF\xBB\xBF");
    for (const Roster& r : rosters) {
        const int numbers[] = {1, 2, 99}, years[] = {2016, 2015, 1980};
        QString csv, tsv;
        for (int i = 0; i < 3; ++i) {
            csv += QStringLiteral("%1,%2,0,0,\"%3\",0,\"\",\"\"\r\n").arg(numbers[i]).arg(years[i]).arg(r.names[i]);
            tsv += QStringLiteral("%1\t%2\t0\t0\t%3\t0\t\t\r\n").arg(numbers[i]).arg(years[i]).arg(r.names[i]);
        }
        const std::pair<const char*, QByteArray> cases[] = {
            {"CP932", plat::toCp932(csv)},
            {"Excel's CSV UTF-8", mark + csv.toUtf8()},
            {"UTF-8", csv.toUtf8()},
            {"CP932 with the mark", mark + plat::toCp932(csv)},
            {"Excel's Unicode text: UTF-16 LE, TABs", tsupport::utf16Bytes(tsv, true)},
            {"UTF-16 BE, TABs", tsupport::utf16Bytes(tsv, false)},
            {"UTF-16 LE, commas", tsupport::utf16Bytes(csv, true)},
            {"Excel's tab-separated text in CP932", plat::toCp932(tsv)},
            {"tab-separated UTF-8", tsv.toUtf8()},
        };
        for (const auto& [what, bytes] : cases) {
            // A mark says UTF-8, and katakana-only CP932 is valid UTF-8 behind it.
            if (r.kanaOnly && bytes == mark + plat::toCp932(csv)) continue;
            SCOPED_TRACE(std::string(r.what) + ", " + what);
            plat::unloadAllForms();
            plat::doEvents();
            env.boxes.shown.clear();
            fw::S().roster.RosterNoteTold.clear();
            tsupport::Installation::writeBytes(inst.common + QStringLiteral("新名簿.txt"), bytes);
            practice::namesel* f = show();
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(rows(f), r.rows);
            for (const auto& b : env.boxes.shown) ADD_FAILURE() << b.title.toStdString() << ": " << b.text.toStdString();
            ASSERT_NE(signInFirst(f), nullptr);
            EXPECT_EQ(fw::S().pupil.CurrentPupil, 1);
            EXPECT_EQ(fw::S().pupil.CurrentPupilName, practice::Fit20(r.names[0]));
        }
    }
}

// Excel's Unicode text quotes a cell that holds a quote, a TAB, a comma or a line break, and doubles
// the quotes inside: the cell reads as it stood in the sheet, a line break inside it as a blank, and
// it does not end the pupil's line, so later lines keep their numbers in the notes.
TEST_F(SignIn, ExcelsQuotedCellsReadAsTheSheetHeldThem) {
    const QString tsv = QStringLiteral("1\t2016\t0\t0\t\"山田 \"\"ﾀﾛｳ\"\"\"\t0\t\t\r\n"
                                       "\"2\"\t2015\t0\t0\t\"佐藤,花子\"\t0\t\"a\tb\"\t\r\n"
                                       "3\t2014\t0\t0\t\"鈴木\n一郎\"\t0\t\t\r\n"
                                       "x\t2014\t0\t0\t番号なし\t0\t\t\r\n"
                                       "4\t2013\t0\t0\t高橋\"四郎\"\t0\t\t\r\n");
    tsupport::Installation::writeBytes(inst.common + QStringLiteral("新名簿.txt"), tsupport::utf16Bytes(tsv, true));
    practice::namesel* f = show();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("－－－－－－"), QStringLiteral("小4 山田 \"ﾀﾛｳ\"  　/       "),
                                    QStringLiteral("小5 佐藤,花子　  　/       "),
                                    QStringLiteral("小6 鈴木 一郎　  　/       "),
                                    QStringLiteral("中1 高橋\"四郎\"  　/       ")}));
    expectOneCaution(QStringLiteral("新名簿.txtの5行目は、番号や生まれ年などの数が正しくないので、名前の一覧に入れていません。"));
    ASSERT_GT(fw::S().roster.RosterEntries.size(), 2u);
    EXPECT_EQ(fw::S().roster.RosterEntries[2].SpareText7, practice::Fit20(QStringLiteral("a\tb")));
}

// What is wrong with a roster's lines is told once, in one "注意", each fault in its own sentence:
// lines whose numbers are not numbers, pupil numbers above the roster's 5000, repeated numbers.
// Rows of commas only, as Excel leaves below a sheet, and lines of TABs only pass quietly; a line
// pasted from a sheet (TABs between its cells) into a CSV roster is read as its cells.
TEST_F(SignIn, EachFaultOfTheRosterLinesIsToldInItsOwnSentence) {
    const QString line1 = QStringLiteral("1,2016,0,0,\"山田　太郎\",0,\"\",\"\"");
    const QString line2 = QStringLiteral("2,2015,0,0,\"佐藤　花子\",0,\"\",\"\"");
    const QString line99 = QStringLiteral("99,1980,0,0,\"師匠\",0,\"\",\"\"");
    const QString badNumbers = QStringLiteral("は、番号や生まれ年などの数が正しくないので、名前の一覧に入れていません。");
    const QString aboveLimit = QStringLiteral("は、番号が5000より大きいので、名前の一覧に入れていません。");
    QStringList aboveMany{line1, line2, line99};
    for (int i = 0; i < 12; ++i) aboveMany << QStringLiteral("%1,2015,0,0,\"多\",0,\"\",\"\"").arg(6000 + i);
    struct Case {
        const char* what;
        QStringList lines;
        QString note;   // "" : no box
    };
    const Case cases[] = {
        {"rows of commas only", {line1, QStringLiteral(",,,,,,,"), line2, QStringLiteral(", ,\t,,"), line99, QStringLiteral(",,,,,,,")}, {}},
        {"lines of TABs only", {line1, QStringLiteral("\t\t\t\t\t\t\t"), line2, line99}, {}},
        {"a line pasted from a sheet", {line1, QStringLiteral("2\t2015\t0\t0\t佐藤　花子\t0\t\t"), line99}, {}},
        {"numbers above the limit",
         {line1, QStringLiteral("5001,2016,0,0,\"範囲外\",0,\"\",\"\""), line2, QStringLiteral("70000,2013,0,0,\"範囲外\",0"),
          QStringLiteral("5000.6,2013,0,0,\"範囲外\",0"), line99},
         QStringLiteral("新名簿.txtの2、4、5行目") + aboveLimit},
        {"a pasted line above the limit", {line1, line2, QStringLiteral("6000\t2015\t0\t0\t範囲外\t0"), line99},
         QStringLiteral("新名簿.txtの3行目") + aboveLimit},
        {"above the limit and a bad year on one line: the numbers are wrong",
         {line1, line2, QStringLiteral("6000,20x5,0,0,\"範囲外\",0"), line99}, QStringLiteral("新名簿.txtの3行目") + badNumbers},
        {"twelve lines above the limit: ten named, the rest counted", aboveMany,
         QStringLiteral("新名簿.txtの4、5、6、7、8、9、10、11、12、13行目ほか2行") + aboveLimit},
        {"every fault at once",
         {line1, QStringLiteral("x,2016,0,0,\"番号なし\",0"), QStringLiteral("9999,2016,0,0,\"範囲外\",0"), line2,
          QStringLiteral(",,,,,,,"), QStringLiteral("1,2016,0,0,\"山田　次郎\",0"), QStringLiteral("-1,2016,0,0,\"負\",0"), line99},
         QStringLiteral("新名簿.txtの2、7行目") + badNumbers + QStringLiteral("\r\n新名簿.txtの3行目") + aboveLimit +
             QStringLiteral("\r\n新名簿.txtでは番号1が1、6行目にあります。同じ番号の後の行は、名前の一覧に入れていません。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::unloadAllForms();
        plat::doEvents();
        env.boxes.shown.clear();
        fw::S().roster.RosterNoteTold.clear();
        inst.writeRoster(c.lines);
        practice::namesel* f = show();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(rows(f), standardRows());
        if (c.note.isEmpty()) {
            for (const auto& b : env.boxes.shown) ADD_FAILURE() << b.title.toStdString() << ": " << b.text.toStdString();
        } else {
            expectOneCaution(c.note);
        }
    }
}

// Two lines with one pupil number: the list shows the first line's pupil only, the teacher is told
// once with the number and both lines, and the pupil signs in as the first line names him.
TEST_F(SignIn, ARepeatedPupilNumberIsToldOnceAndItsLaterLineLeftOut) {
    inst.writeRoster({QStringLiteral("1,2016,0,0,\"山田　太郎\",0,\"\",\"\""),
                      QStringLiteral("2,2015,0,0,\"佐藤　花子\",0,\"\",\"\""),
                      QStringLiteral("1,2016,0,0,\"山田　次郎\",0,\"\",\"\""),
                      QStringLiteral("99,1980,0,0,\"師匠\",0,\"\",\"\"")});
    practice::namesel* f = show();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(rows(f), standardRows());
    expectOneCaution(QStringLiteral("新名簿.txtでは番号1が1、3行目にあります。同じ番号の後の行は、名前の一覧に入れていません。"));
    ASSERT_NE(signInFirst(f), nullptr);
    EXPECT_EQ(fw::S().pupil.CurrentPupilName, practice::Fit20(QStringLiteral("山田　太郎")));
    // Back from the board and another figure option: not told again.
    auto* b = plat::loaded<board::seisekitime1>(QStringLiteral("seisekitime1"));
    ASSERT_NE(b, nullptr);
    QTest::keyClick(b, Qt::Key_0);
    plat::doEvents();
    f = plat::loaded<practice::namesel>(QStringLiteral("namesel"));
    ASSERT_NE(f, nullptr);
    QTest::mouseClick(f->Option1[0], Qt::LeftButton);
    EXPECT_EQ(f->List1->count(), 4);
    EXPECT_EQ(env.boxes.shown.size(), 1);
}

// "40" typed as "4O" in the criteria file: the program starts from its splash, the teacher is told
// once which line and item hold what and what was read, and the board shows the target as read.
TEST_F(SignIn, ALetterInTheCriteriaIsToldAtStartAndTheBoardShowsWhatWasRead) {
    inst.writeText(inst.data + QStringLiteral("タイム回数データ.txt"),
                   {QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,"),
                    QStringLiteral("4O,90,60,3,1,0,0,7,1,,,"), QStringLiteral("60,6OO,60,3,1,0,0,7,1,,,"),
                    QStringLiteral("80,160,60,3,1,0,0,7,1,,,")});
    practice::namesel* f = startFromTheSplash();
    ASSERT_NE(f, nullptr);
    expectOneCaution(QStringLiteral("タイム回数データ.txtに数として読めない文字があります。頭の数だけを読んでいます。\r\n"
                                    "2行目（レベル1）の1番目「目標Time」：「4O」を4と読みました。\r\n"
                                    "3行目（レベル2）の2番目「最低Time」：「6OO」を6と読みました。\r\n") +
                     inst.data + QStringLiteral("タイム回数データ.txt"));
    board::seisekitime1* b = signInFirst(f);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Label7[1]->text(), QStringLiteral("目標=4秒 3回/60点(×1)"));
    // Told at start only: back to the sign-in screen and on to the board again, nothing more.
    QTest::keyClick(b, Qt::Key_0);
    plat::doEvents();
    f = plat::loaded<practice::namesel>(QStringLiteral("namesel"));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(signInFirst(f), nullptr);
    EXPECT_EQ(env.boxes.shown.size(), 1);
}

// Faults of the criteria file's lines as a teacher makes them in a text editor: each line is read as
// its own level, so one fault stays in its line; the teacher is told once at start, in the box of
// the criteria's other findings, which line and item it is; the board shows each level as read.
TEST_F(SignIn, CriteriaLineFaultsAreToldAtStartAndStayInTheirLine) {
    const QString header = QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,");
    const QString one = QStringLiteral("40,90,60,3,1,0,0,7,1,,,");
    const QString two = QStringLiteral("50,100,60,3,1,0,0,7,1,,,");
    const QString three = QStringLiteral("70,140,40,2,1.5,0,0,7,1,,,");
    const QString c1 = QStringLiteral("目標=40秒 3回/60点(×1)");
    const QString c2 = QStringLiteral("目標=50秒 3回/60点(×1)");
    const QString c3 = QStringLiteral("目標=70秒 2回/40点(×1.5)");
    const QString path = inst.data + QStringLiteral("タイム回数データ.txt");
    const QString lines = QStringLiteral("タイム回数データ.txtの行が正しくありません。1行を1つのレベルとして読んでいます。\r\n");
    struct Case {
        const char* what;
        QStringList file;
        QString note;            // "" when nothing is told
        QStringList captions;    // levels 1..3 on the board
    };
    const Case cases[] = {
        {"an empty line after level 1", {header, one, QString(), two, three},
         lines + QStringLiteral("3行目は空の行です。飛ばして読みました。\r\n") + path, {c1, c2, c3}},
        {"level 2's line deleted", {header, one, three},
         lines + QStringLiteral("レベル3の行がありません（3行目で終わっています）。\r\n") + path,
         {c1, c3, QStringLiteral("目標=0秒 0回/0点(×0)")}},
        {"a line of 11 items", {header, one, QStringLiteral("50,60,3,1,0,0,7,1,,,"), three},
         lines + QStringLiteral("3行目（レベル2）は項目が11個です（12個のはずです）。12番目を空と読みました。\r\n") + path,
         {c1, QStringLiteral("目標=50秒 1回/3点(×0)"), c3}},
        {"a line of 13 items", {header, one, QStringLiteral("50,,100,60,3,1,0,0,7,1,,,"), three},
         lines + QStringLiteral("3行目（レベル2）は項目が13個です（12個のはずです）。13番目からは読んでいません。\r\n") + path,
         {c1, QStringLiteral("目標=50秒 60回/100点(×3)"), c3}},
        {"blank lines at the end", {header, one, two, three, QString(), QStringLiteral("  "), QString()}, QString(),
         {c1, c2, c3}},
        {"a well-formed file", {header, one, two, three}, QString(), {c1, c2, c3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::unloadAllForms();
        plat::doEvents();
        fw::resetState();   // a fresh start
        env.boxes.shown.clear();
        inst.writeText(path, c.file);
        practice::namesel* f = startFromTheSplash();
        ASSERT_NE(f, nullptr);
        if (c.note.isEmpty()) EXPECT_TRUE(env.boxes.shown.isEmpty()) << qPrintable(env.boxes.shown.value(0).text);
        else expectOneCaution(c.note);
        board::seisekitime1* b = signInFirst(f);
        ASSERT_NE(b, nullptr);
        QStringList captions;
        for (int level = 1; level <= 3; ++level) captions << b->Label7[level]->text();
        EXPECT_EQ(captions, c.captions);
        // A level left without a line cannot start, and the pupil is told where its times are set.
        if (c.captions[2].startsWith(QStringLiteral("目標=0秒"))) {
            env.boxes.shown.clear();
            QTest::mouseClick(b->Command4[3], Qt::LeftButton);
            plat::doEvents();
            expectOneCaution(QStringLiteral("このレベルはタイムが設定されていないので、始められません。\r\n") + path);
        }
    }
}

// The way back from the board shows the list of the figure option the activation chooses, built as
// a rebuild of the shown screen builds it, and tells a roster's faults once, when the screen is
// loaded: sign in, back, another figure option, sign in, back again, with the roster changed on the
// board in between.
TEST_F(SignIn, BackFromTheBoardListsAsARebuildDoesAndTellsTheRosterOnce) {
    const QDate today = plat::today();
    tsupport::writeResults(inst.resultsFile(), {tsupport::resultRecord(today, 1, 1, 30),
                                                tsupport::resultRecord(today.addDays(-3), 2, 2, 40),
                                                tsupport::resultRecord(today.addYears(-1), 1, 1, 30)});
    const QStringList roster{QStringLiteral("1,2016,0,0,\"山田　太郎\",0,\"\",\"\""),
                             QStringLiteral("2,2015,0,0,\"佐藤　花子\",0,\"\",\"\""),
                             QStringLiteral("x,2015,0,0,\"番号なし\",0,\"\",\"\""),
                             QStringLiteral("4,2014,0,0,\"休み\",1,\"\",\"\""),
                             QStringLiteral("3,1980,0,0,\"師匠\",0,\"\",\"\"")};
    inst.writeRoster(roster);
    struct Screen {
        QStringList list1, list2, list3;
        QString label1;
        int option = -1, pupilCount = -1;
        std::vector<int> rowToId;
        bool operator==(const Screen&) const = default;
    };
    const auto items = [](const QListWidget* l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
        return r;
    };
    const auto screen = [&](const practice::namesel* f) {
        const auto& ro = fw::S().roster;
        return Screen{items(f->List1), items(f->List2), items(f->List3), f->Label1->text(), f->NameListOption,
                      ro.PupilCount, std::vector<int>(ro.RosterRowToId.begin(), ro.RosterRowToId.begin() + 6)};
    };
    // What the screen shows once the list is rebuilt as it stands.
    const auto rebuilt = [&](practice::namesel* f) {
        const Screen before = screen(f);
        EXPECT_TRUE(f->名簿表示());
        Screen after = screen(f);
        after.label1 = before.label1;
        return after;
    };
    const auto back = [&] {
        auto* b = plat::loaded<board::seisekitime1>(QStringLiteral("seisekitime1"));
        EXPECT_NE(b, nullptr);
        if (!b) return static_cast<practice::namesel*>(nullptr);
        QTest::keyClick(b, Qt::Key_0);
        plat::doEvents();
        EXPECT_FALSE(boardShown());
        return plat::loaded<practice::namesel>(QStringLiteral("namesel"));
    };
    const auto signIn = [&](practice::namesel* f) { ASSERT_NE(signInFirst(f), nullptr); };
    const QString leftOut3 = QStringLiteral("新名簿.txtの3行目は、番号や生まれ年などの数が正しくないので、名前の一覧に入れていません。");

    practice::namesel* f = show();
    ASSERT_NE(f, nullptr);
    const Screen first = screen(f);
    EXPECT_EQ(first.list1, (QStringList{QStringLiteral("－－－－－－"), QStringLiteral("小4 山田　太郎　  11/     22"),
                                        QStringLiteral("小5 佐藤　花子　  　/      6"),
                                        QStringLiteral("大+ 師匠　　　　  　/       ")}));
    EXPECT_EQ(first.label1, kPrompt);
    EXPECT_EQ(first.option, 1);
    EXPECT_EQ(first.pupilCount, 3);
    EXPECT_EQ(std::vector<int>(first.rowToId.begin() + 1, first.rowToId.begin() + 4), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(first, rebuilt(f));

    signIn(f);
    f = back();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(screen(f), first);
    EXPECT_TRUE(f->Option1[1]->isChecked());

    // Another figure option, then the board and back: the activation's option again.
    QTest::mouseClick(f->Option1[0], Qt::LeftButton);
    EXPECT_EQ(f->List1->item(1)->text(), QStringLiteral("小4 山田　太郎　  1回/    2回"));
    signIn(f);
    // A pupil joins while the board is up, and a line goes bad.
    inst.writeRoster(QStringList(roster) << QStringLiteral("5,2016,0,0,\"新人\",0,\"\",\"\"")
                                         << QStringLiteral("6,20x6,0,0,\"年まちがい\",0,\"\",\"\""));
    f = back();
    ASSERT_NE(f, nullptr);
    const Screen again = screen(f);
    EXPECT_EQ(again.option, 1);
    EXPECT_EQ(again.list1.size(), 5);
    EXPECT_TRUE(again.list1.contains(QStringLiteral("小4 新人　　　　  　/       ")));
    EXPECT_EQ(again.pupilCount, 4);
    EXPECT_EQ(again, rebuilt(f));

    // Each fault told once, in the order they came.
    QStringList told;
    for (const auto& b : env.boxes.shown) told << b.title + u':' + b.text;
    EXPECT_EQ(told, (QStringList{QStringLiteral("注意:") + leftOut3,
                                 QStringLiteral("注意:新名簿.txtの3、7行目は、番号や生まれ年などの数が正しくないので、名前の一覧に入れていません。")}));

    // No roster while the board is up: told once on the way back, and no one listed.
    signIn(f);
    QFile::remove(inst.common + QStringLiteral("新名簿.txt"));
    f = back();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(screen(f).list1, QStringList{QStringLiteral("－－－－－－")});
    ASSERT_EQ(env.boxes.shown.size(), 3);
    EXPECT_EQ(env.boxes.shown[2].text, QStringLiteral("名簿ファイル（新名簿.txt）が読めません。"));
    EXPECT_EQ(f->Label1->text(), kPrompt);
}

// What the screen holds once the sign-in screen is up, first and on the way back from the board, is
// the screen as it stands drawn afresh: the list's rows in their columns, the scroll bar, the labels.
TEST_F(SignIn, TheScreenShowsTheListAsItStands) {
    QStringList roster;
    for (int p = 1; p <= 150; ++p)
        roster << QStringLiteral("%1,%2,0,0,\"生徒%3\",0,\"\",\"\"").arg(p).arg(2010 + p % 7).arg(p, 3, 10, QChar(u'0'));
    inst.writeRoster(roster);
    const auto settled = [] {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            plat::doEvents();
        }
    };
    const auto shown = [](const practice::namesel* f) {
        return f->screen()->grabWindow(f->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    practice::namesel* f = show();
    ASSERT_NE(f, nullptr);
    settled();
    const QImage first = shown(f);
    EXPECT_EQ(first, f->grab().toImage().convertToFormat(QImage::Format_RGB32));

    auto* b = signInFirst(f);
    ASSERT_NE(b, nullptr);
    QTest::keyClick(b, Qt::Key_0);
    settled();
    f = plat::loaded<practice::namesel>(QStringLiteral("namesel"));
    ASSERT_NE(f, nullptr);
    const QImage back = shown(f);
    EXPECT_EQ(back, f->grab().toImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(back, first);
}

TEST_F(SignIn, MissingRosterIsReportedOnceAndListsNoOne) {
    QFile::remove(inst.common + QStringLiteral("新名簿.txt"));
    practice::namesel* f = show();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(rows(f), QStringList{QStringLiteral("－－－－－－")});
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
}

TEST_F(SignIn, RowsShowThePupilsFiguresUnderEachOption) {
    const QDate today = plat::today();
    tsupport::writeResults(inst.resultsFile(), {tsupport::resultRecord(today, 1, 1, 30),
                                                tsupport::resultRecord(today, 1, 2, 30),
                                                tsupport::resultRecord(today.addYears(-1), 1, 1, 30)});
    practice::namesel* f = show();
    // Points of one run: ((60 - 30) / 60)^3 * 50 + 5 = 11. The activation chooses option 1.
    EXPECT_EQ(f->NameListOption, 1);
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("－－－－－－"), QStringLiteral("小4 山田　太郎　  22/     33"),
                                    QStringLiteral("小5 佐藤　花子　  　/       "),
                                    QStringLiteral("大+ 師匠　　　　  　/       ")}));
    QTest::mouseClick(f->Option1[0], Qt::LeftButton);
    EXPECT_EQ(f->List1->item(1)->text(), QStringLiteral("小4 山田　太郎　  2回/    3回"));
    EXPECT_EQ(f->List1->item(2)->text(), QStringLiteral("小5 佐藤　花子　     /     　"));
    QTest::mouseClick(f->Option1[3], Qt::LeftButton);
    EXPECT_EQ(f->List1->item(1)->text(), QStringLiteral("小4 山田　太郎　     33/    3回"));
}

// The name list, drawn by its row painter, looks exactly as with the standard delegate, the row the
// pupil moved to included.
TEST_F(SignIn, TheNameListLooksAsWithTheStandardDelegate) {
    practice::namesel* f = show();
    ASSERT_EQ(f->List1->count(), 4);
    for (int moves = 0; moves < 2; ++moves) {
        const tsupport::BothWays both = tsupport::drawnBothWays(f, {f->List1});
        EXPECT_GT(both.composed, 0) << moves;
        EXPECT_FALSE(both.standard.isNull());
        EXPECT_TRUE(both.rowPainter == both.standard) << moves;
        press(f, Qt::Key_Down);
    }
}

TEST_F(SignIn, GradeFilterChosenOrTyped) {
    practice::namesel* f = show();
    EXPECT_EQ(fw::S().roster.GradeFilter, QStringLiteral("全学年"));
    ASSERT_EQ(f->Combo1->count(), 12);
    f->Combo1->setFocus();
    f->Combo1->lineEdit()->setText(QStringLiteral("小５"));
    QTest::keyClick(f->Combo1->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(fw::S().roster.GradeFilter, QStringLiteral("小５"));
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("－－－－－－"), QStringLiteral("小5 佐藤　花子　  　/       ")}));
    EXPECT_EQ(f->focusWidget(), f->List1);

    // A text that is none of the twelve lists no one at the next rebuild.
    f->Combo1->lineEdit()->setText(QStringLiteral("家族"));
    QTest::mouseClick(f->Option1[2], Qt::LeftButton);
    EXPECT_EQ(rows(f), QStringList{QStringLiteral("－－－－－－")});
    EXPECT_EQ(fw::S().roster.PupilCount, 3);
}

TEST_F(SignIn, ZeroLeavesForTheLauncherWhereverItIs) {
    practice::namesel* f = show();
    EXPECT_THROW(press(f, Qt::Key_0), plat::ProgramEnded);   // no launcher installed

    // An installed launcher is started with "001" before the end.
    QDir().mkpath(inst.root + QStringLiteral("起動"));
    const QString exe = inst.root + QStringLiteral("起動/ZuvuZavaz.exe");
    const QString marker = inst.root + QStringLiteral("started.txt");
    QFile script(exe);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Written aside and renamed, so the marker appears only once it holds the whole line.
    script.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1.part' && mv '%1.part' '%1'\n").arg(marker).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    plat::unloadAllForms();
    plat::doEvents();
    f = show();
    EXPECT_THROW(QTest::mouseClick(f->Command7, Qt::LeftButton), plat::ProgramEnded);
    for (int i = 0; i < 3000 && !QFileInfo::exists(marker); ++i) QThread::msleep(10);
    EXPECT_EQ(tsupport::Installation::readBytes(marker), QByteArray("001\n"));
}

TEST_F(SignIn, SecondCopyIsTurnedAway) {
    const QString key = QStringLiteral("namesel_single_test");
    // The lock the running copy holds, taken here through a file description of our own.
    const QString lock = QDir::tempPath() + QStringLiteral("/fracdrill-%1-%2.lock").arg(getuid()).arg(key);
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    plat::releaseSingleInstance();
    fw::program().name = key;
    fw::program().SingleInstance = true;
    EXPECT_THROW(show(), plat::ProgramEnded);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
    EXPECT_TRUE(env.boxes.shown[0].text.startsWith(QStringLiteral("このプログラムと同じプログラムがすでに起動され")));
    ::close(fd);
    QFile::remove(lock);

    // Once the other copy has gone, this one runs.
    plat::unloadAllForms();
    plat::doEvents();
    EXPECT_NE(show(), nullptr);
    plat::releaseSingleInstance();
}

TEST_F(SignIn, TitleOpensTheVersionBoxInTheMiddle) {
    practice::namesel* f = show();
    EXPECT_EQ(f->Label4->text(), QStringLiteral("vu"));
    QRect box;
    QString shownTitle;
    // Closed as the user closes it: once it shows the title, from within its modal loop.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        plat::Form* v = plat::loadedForm(QStringLiteral("frmver"));
        auto* title = v ? v->findChild<QLabel*>(QStringLiteral("Label1")) : nullptr;
        if (!title || title->text().isEmpty()) return;
        box = v->frameGeometry();
        shownTitle = title->text();
        closer.stop();
        plat::unloadForm(QStringLiteral("frmver"));
    });
    closer.start(1);
    QTest::mouseClick(f->Label4, Qt::LeftButton);
    EXPECT_EQ(shownTitle, QStringLiteral("vu"));
    ASSERT_TRUE(box.isValid());
    EXPECT_NEAR(box.center().x(), f->geometry().center().x(), 2);
    EXPECT_NEAR(box.center().y(), f->geometry().center().y(), 2);
}

}  // namespace
