// The record editor driven as the teacher drives it: the list, a double-click to open a record, the
// edit panel's save and delete, and the way back to the board.
#include "framework/foundation/results.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "framework/teacher/FrmData.h"
#include "platform/screens.h"
#include "programs/vu/identity.h"
#include "tests/support/install.h"
#include "tests/support/platform_print.h"
#include "tests/support/results_support.h"

#include <QAbstractItemView>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

class Stand : public plat::Form {
public:
    explicit Stand(const QString& name) : plat::Form(name) {}
};

class RecordEditor : public ::testing::Test {
protected:
    tsupport::TestEnv env;
    tsupport::Installation inst;

    void SetUp() override {
        inst.writeStandardSetup();
        programs::vu::install();
        fw::program().SingleInstance = false;
        plat::registerForm(QStringLiteral("seisekitime1"), [] { return new Stand(QStringLiteral("seisekitime1")); });
        fw::LoadStartupData();
    }
    // Records of 山田 (1), 佐藤 (2) and a pupil not in the roster (30), levels 1..3.
    void records(const QList<fw::ResultRecord>& rs) { tsupport::writeResults(inst.resultsFile(), rs); }
    static fw::ResultRecord rec(int pupil, int level, int seconds) {
        return tsupport::resultRecord(QDate(2026, 6, 14), pupil, level, seconds);
    }
    teacher::FrmData* open() {
        plat::showForm(QStringLiteral("FrmData"));
        return plat::loaded<teacher::FrmData>(QStringLiteral("FrmData"));
    }
    // Ten records of 山田, 10 to 100 seconds, with the fifth opened in the edit panel.
    teacher::FrmData* openRecordFiveOfTen() {
        QList<fw::ResultRecord> rs;
        for (int i = 1; i <= 10; ++i) rs << rec(1, 1, 10 * i);
        records(rs);
        teacher::FrmData* f = open();
        doubleClick(f, 4);
        return f;
    }
    static QStringList rows(teacher::FrmData* f) {
        QStringList out;
        for (int i = 0; i < f->List1->count(); ++i) out << f->List1->item(i)->text();
        return out;
    }
    static void doubleClick(teacher::FrmData* f, int row) {
        const QRect r = f->List1->visualItemRect(f->List1->item(row));
        QTest::mouseClick(f->List1->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(f->List1->viewport(), Qt::LeftButton, {}, r.center());
    }
    static void click(teacher::FrmData* f, int row) {
        const QRect r = f->List1->visualItemRect(f->List1->item(row));
        QTest::mouseClick(f->List1->viewport(), Qt::LeftButton, {}, r.center());
    }
    QList<fw::ResultRecord> stored() const { return tsupport::readResults(inst.resultsFile()); }
};

TEST_F(RecordEditor, ListsEveryRecordInRecordOrder) {
    records({rec(1, 1, 42), rec(2, 2, 99999), rec(30, 3, 7)});
    teacher::FrmData* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->List1->isVisible());
    EXPECT_FALSE(f->Picture3->isVisible());
    const QString head = QStringLiteral(" 2026/06/14　 10:00:00ﾚﾍﾞﾙ");
    EXPECT_EQ(rows(f), (QStringList{
                           QStringLiteral("   1") + head + QStringLiteral("1　   42秒 　   1 山田　太郎　 小４++テスト小学校"),
                           QStringLiteral("   2") + head + QStringLiteral("2　99999秒 　   2 佐藤　花子　 小５++テスト小学校"),
                           QStringLiteral("   3") + head + QStringLiteral("3　    7秒 　  30 ") + QString(5, QChar(0x3000)) +
                               QStringLiteral(" ++テスト小学校")}));
    // The pupil field offers every roster entry.
    EXPECT_EQ(f->Combo1->count(), 3);
    EXPECT_EQ(f->Combo1->itemText(2), QStringLiteral("99 /  師匠"));
}

TEST_F(RecordEditor, AnEmptyFileOpensNothing) {
    records({});
    teacher::FrmData* f = open();
    EXPECT_EQ(f->List1->count(), 0);
    QTest::mouseDClick(f->List1->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(f->Picture3->isVisible());
    EXPECT_FALSE(f->Command2->isEnabled());
}

TEST_F(RecordEditor, OpensARecordAndSavesOnlyPupilAndTime) {
    records({rec(1, 1, 42), rec(30, 2, 55), rec(2, 3, 60)});
    const QByteArray before = tsupport::Installation::readBytes(inst.resultsFile());
    teacher::FrmData* f = open();
    doubleClick(f, 1);
    ASSERT_TRUE(f->Picture3->isVisible());
    EXPECT_EQ(f->EditRecordNo, 2);
    EXPECT_EQ(f->Label1->text(), QStringLiteral("2"));
    EXPECT_EQ(f->Label2[1]->text(), QStringLiteral("ﾚﾍﾞﾙ2"));
    EXPECT_EQ(f->Label2[2]->text(), QStringLiteral("2026/06/14"));
    EXPECT_EQ(f->Label2[4]->text(), QString());
    EXPECT_EQ(f->Text1[1]->text(), QStringLiteral("55"));
    EXPECT_EQ(f->VScroll1->value(), 55);
    EXPECT_EQ(f->Combo1->currentText(), QStringLiteral("30 /  "));   // not in the roster

    // Pick 佐藤 and type a new time.
    f->Combo1->setCurrentIndex(1);
    emit f->Combo1->activated(1);
    EXPECT_EQ(f->Label2[4]->text(), QStringLiteral("小５"));
    f->VScroll1->setValue(40);
    EXPECT_EQ(f->Text1[1]->text(), QStringLiteral("40"));
    f->Text1[1]->clear();
    QTest::keyClicks(f->Text1[1], QStringLiteral("48"));
    QTest::mouseClick(f->Command2, Qt::LeftButton);

    const auto rs = stored();
    ASSERT_EQ(rs.size(), 3);
    EXPECT_EQ(rs[1].PupilNumber, 2);
    EXPECT_EQ(rs[1].ResultSeconds, 48);
    const QByteArray after = tsupport::Installation::readBytes(inst.resultsFile());
    EXPECT_EQ(after.left(44), before.left(44));
    EXPECT_EQ(after.mid(44, 16), before.mid(44, 16));
    EXPECT_EQ(after.mid(44 + 18, 2), before.mid(44 + 18, 2));
    EXPECT_EQ(after.mid(44 + 24), before.mid(44 + 24));
    // The list shows the change, the same row is selected and the panel is closed.
    EXPECT_TRUE(f->List1->item(1)->text().contains(QStringLiteral("   48秒 　   2 佐藤")));
    EXPECT_EQ(f->List1->currentRow(), 1);
    EXPECT_FALSE(f->Picture3->isVisible());

    // A single click closes an open panel.
    doubleClick(f, 0);
    ASSERT_TRUE(f->Picture3->isVisible());
    click(f, 2);
    EXPECT_FALSE(f->Picture3->isVisible());
}

TEST_F(RecordEditor, ATimeOutKeepsItsTimeAndBadFieldsAreRefused) {
    records({rec(1, 1, 99999)});
    const QByteArray before = tsupport::Installation::readBytes(inst.resultsFile());
    teacher::FrmData* f = open();
    doubleClick(f, 0);
    EXPECT_EQ(f->Text1[1]->text(), QStringLiteral("99999"));
    EXPECT_EQ(f->VScroll1->value(), 6000);
    QTest::mouseClick(f->Command2, Qt::LeftButton);
    EXPECT_EQ(tsupport::Installation::readBytes(inst.resultsFile()), before);

    struct Case { const char* pupil; const char* seconds; const char* message; };
    for (const Case& c : {Case{"1 /  山田　太郎", "abc", "タイムは0から99999までの数で入れてください。"},
                          Case{"1 /  山田　太郎", "100000", "タイムは0から99999までの数で入れてください。"},
                          Case{"9000 / x", "40", "生徒は「番号 / 名前」か0から5000までの番号で入れてください。"},
                          Case{"山田", "40", "生徒は「番号 / 名前」か0から5000までの番号で入れてください。"},
                          Case{"1.5", "40", "生徒は「番号 / 名前」か0から5000までの番号で入れてください。"}}) {
        doubleClick(f, 0);
        env.boxes.shown.clear();
        f->Combo1->setEditText(QString::fromUtf8(c.pupil));
        f->Text1[1]->setText(QString::fromUtf8(c.seconds));
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        ASSERT_EQ(env.boxes.shown.size(), 1) << c.pupil << c.seconds;
        EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
        EXPECT_EQ(env.boxes.shown[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(tsupport::Installation::readBytes(inst.resultsFile()), before);
    }
}

TEST_F(RecordEditor, DeleteAsksThenClosesUpAndSelectsTheNextRecord) {
    records({rec(1, 1, 10), rec(1, 1, 20), rec(1, 1, 30), rec(1, 1, 40)});
    teacher::FrmData* f = open();

    doubleClick(f, 1);
    env.boxes.answer = plat::Answer::Cancel;
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    // The question names the record it will delete: pupil, date, time, level and result.
    EXPECT_EQ(env.boxes.shown[0].text,
              QStringLiteral("本当に消去しますか\n1 山田　太郎　2026/06/14 10:00:00　ﾚﾍﾞﾙ1　20秒"));
    EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
    EXPECT_EQ(stored().size(), 4);

    env.boxes.answer = plat::Answer::Ok;
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    QList<int> times;
    for (const auto& r : stored()) times << r.ResultSeconds;
    EXPECT_EQ(times, (QList<int>{10, 30, 40}));
    EXPECT_FALSE(QFile::exists(inst.data + QStringLiteral("成績累積データtemp.dat")));
    ASSERT_EQ(f->List1->count(), 3);
    EXPECT_TRUE(f->List1->item(1)->text().startsWith(QStringLiteral("   2 ")));
    EXPECT_TRUE(f->List1->item(1)->text().contains(QStringLiteral("   30秒")));
    EXPECT_EQ(f->List1->currentRow(), 1);
    EXPECT_FALSE(f->Picture3->isVisible());

    // The last record: the new last row is selected. The only record: the list is empty.
    doubleClick(f, 2);
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    EXPECT_EQ(f->List1->count(), 2);
    EXPECT_EQ(f->List1->currentRow(), 1);
    doubleClick(f, 0);
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    doubleClick(f, 0);
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    EXPECT_EQ(f->List1->count(), 0);
    EXPECT_TRUE(stored().isEmpty());
}

// A record of level 0 is not listed; the rows after it still open and delete their own records.
// Something put under the journal's name while the editor is open (here a link to the roster): the
// delete refuses and says why, writing nothing through it; the list read after it sets the stranger
// aside and says so; the next delete works.
TEST_F(RecordEditor, ADeleteRefusesWhileTheJournalsNameIsTakenAndWritesNothingThroughIt) {
    records({rec(1, 1, 10), rec(1, 1, 20), rec(1, 1, 30)});
    const QByteArray before = tsupport::Installation::readBytes(inst.resultsFile());
    const QString roster = inst.common + QStringLiteral("新名簿.txt");
    const QByteArray rosterBytes = tsupport::Installation::readBytes(roster);
    teacher::FrmData* f = open();
    doubleClick(f, 1);
    const QString journal = inst.data + QStringLiteral("成績累積データtemp.dat");
    ASSERT_TRUE(QFile::link(roster, journal));
    env.boxes.shown.clear();
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    ASSERT_EQ(env.boxes.shown.size(), 3);
    EXPECT_EQ(env.boxes.shown[1].text,
              QStringLiteral("「成績累積データtemp.dat」がそばにあるので、消去できませんでした。成績のファイルはそのままです。"));
    const QString aside = journal + QStringLiteral(".20260615-100000");
    EXPECT_EQ(env.boxes.shown[2].title, QStringLiteral("注意"));
    EXPECT_EQ(env.boxes.shown[2].text,
              QStringLiteral("成績のファイルのそばにあった「成績累積データtemp.dat」は、このファイルのものではないので使わず、"
                             "名前を変えて残しました。\r\n") + aside);
    EXPECT_EQ(tsupport::Installation::readBytes(inst.resultsFile()), before);
    EXPECT_EQ(tsupport::Installation::readBytes(roster), rosterBytes);
    EXPECT_EQ(QFile::symLinkTarget(aside), roster);
    EXPECT_FALSE(QFileInfo::exists(journal));
    ASSERT_EQ(f->List1->count(), 3);

    doubleClick(f, 1);
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    QList<int> times;
    for (const auto& r : stored()) times << r.ResultSeconds;
    EXPECT_EQ(times, (QList<int>{10, 30}));
    EXPECT_EQ(tsupport::Installation::readBytes(roster), rosterBytes);
}

// The share holding the results drops out while the teacher answers the question, and is back when
// the next box shows: the write of one kind fails with EIO meanwhile.
enum class Drops { JournalWrite, Move, Cut };
Drops drops = Drops::Move;
bool shareOut = false;
// Whether fd is the file at path.
bool isFileAt(int fd, const QString& path) {
    struct stat st {}, at {};
    return fstat(fd, &st) == 0 && ::stat(QFile::encodeName(path).constData(), &at) == 0 && st.st_dev == at.st_dev &&
           st.st_ino == at.st_ino;
}
bool isResultsFile(int fd) { return isFileAt(fd, fw::ResultsFilePath()); }
class ShareOutWhileAsked : public plat::FakeMessageBoxes {
public:
    ShareOutWhileAsked() : saved_(plat::fileCalls) {
        plat::fileCalls.pwrite = [](int fd, const void* buf, size_t n, off_t at) -> ssize_t {
            const bool fails = drops == (isResultsFile(fd) ? Drops::Move : Drops::JournalWrite);
            if (shareOut && fails) return errno = EIO, -1;
            return ::pwrite(fd, buf, n, at);
        };
        plat::fileCalls.ftruncate = [](int fd, off_t length) {
            if (shareOut && drops == Drops::Cut) return errno = EIO, -1;
            return ::ftruncate(fd, length);
        };
        plat::setMessageBoxes(this);
    }
    ~ShareOutWhileAsked() override {
        plat::fileCalls = saved_;
        shareOut = false;
    }
    plat::Answer ask(const QString& text, const QString& title, plat::Buttons b) override {
        shareOut = text.startsWith(QStringLiteral("本当に消去しますか"));
        return FakeMessageBoxes::ask(text, title, b);
    }

private:
    plat::FileCalls saved_;
};

// A delete that fails before the file is touched says the file is as it was, and it is; one that
// fails after its journal was written says the delete is finished at the next open, and the list
// read right after it (the share back) shows it finished.
TEST_F(RecordEditor, ADeleteCutShortByTheShareSaysWhatBecomesOfTheFile) {
    const QString unchanged = QStringLiteral("消去できませんでした。成績のファイルはそのままです。");
    const QString atNextOpen =
        QStringLiteral("消去を最後まで終えられませんでした。成績のファイルを次に開くときに消去が終わります。");
    struct Case { const char* failing; Drops drops; QString text; int left; };
    for (const Case& c : {Case{"the journal's write", Drops::JournalWrite, unchanged, 10},
                          Case{"the move of the later records", Drops::Move, atNextOpen, 9},
                          Case{"the cut", Drops::Cut, atNextOpen, 9}}) {
        SCOPED_TRACE(c.failing);
        teacher::FrmData* f = openRecordFiveOfTen();
        ASSERT_EQ(f->EditRecordNo, 5);
        drops = c.drops;
        ShareOutWhileAsked boxes;
        QTest::mouseClick(f->Command3, Qt::LeftButton);
        ASSERT_EQ(boxes.shown.size(), 2);
        EXPECT_EQ(boxes.shown[1].title, QStringLiteral("注意"));
        EXPECT_EQ(boxes.shown[1].text, c.text);
        ASSERT_EQ(f->List1->count(), c.left);
        QList<int> times;
        for (const auto& r : stored()) times << r.ResultSeconds;
        EXPECT_EQ(times.size(), c.left);
        EXPECT_EQ(times.contains(50), c.left == 10);
        EXPECT_FALSE(QFile::exists(inst.data + QStringLiteral("成績累積データtemp.dat")));
        plat::setMessageBoxes(&env.boxes);
    }
}

// A journal that cannot be read lies beside the file (a share failing to read it): it may be a delete
// cut short, so nothing is deleted, the list is not read, and the teacher is told which file stands
// in the way and why.
TEST_F(RecordEditor, AJournalThatCannotBeReadIsNamedAndNothingIsDeleted) {
    teacher::FrmData* f = openRecordFiveOfTen();
    ASSERT_EQ(f->EditRecordNo, 5);
    const QString journal = fw::ResultsFile().journalPath();
    const QByteArray lying(30, 'j');
    tsupport::Installation::writeBytes(journal, lying);
    const plat::FileCalls saved = plat::fileCalls;
    plat::fileCalls.pread = [](int fd, void* buf, size_t n, off_t at) -> ssize_t {
        if (isFileAt(fd, fw::ResultsFile().journalPath())) return errno = EIO, -1;
        return ::pread(fd, buf, n, at);
    };
    env.boxes.shown.clear();
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    plat::fileCalls = saved;

    ASSERT_EQ(env.boxes.shown.size(), 3);
    EXPECT_EQ(env.boxes.shown[1].text, QStringLiteral("消去できませんでした。成績のファイルはそのままです。"));
    EXPECT_EQ(env.boxes.shown[2].title, QStringLiteral("注意"));
    EXPECT_TRUE(env.boxes.shown[2].text.startsWith(
        QStringLiteral("成績のファイルのそばにある「成績累積データtemp.dat」が読めません。")))
        << env.boxes.shown[2].text.toStdString();
    EXPECT_TRUE(env.boxes.shown[2].text.endsWith(journal));
    EXPECT_EQ(f->List1->count(), 0);
    EXPECT_EQ(stored().size(), 10);
    EXPECT_EQ(tsupport::Installation::readBytes(journal), lying);
}

TEST_F(RecordEditor, RowsFindTheirRecordsPastALevelZeroRecord) {
    records({rec(1, 1, 10), rec(1, 0, 20), rec(1, 1, 30)});
    teacher::FrmData* f = open();
    ASSERT_EQ(f->List1->count(), 2);
    EXPECT_TRUE(f->List1->item(1)->text().startsWith(QStringLiteral("   3 ")));
    doubleClick(f, 1);
    EXPECT_EQ(f->EditRecordNo, 3);
    EXPECT_EQ(f->Text1[1]->text(), QStringLiteral("30"));
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    QList<int> times;
    for (const auto& r : stored()) times << r.ResultSeconds;
    EXPECT_EQ(times, (QList<int>{10, 20}));
}

// The panel shows one record, and 消去 deletes that one: a key that moves the list's selection closes
// the panel, and a delete still takes the record that was opened, never the row now selected.
TEST_F(RecordEditor, TheDownArrowClosesThePanelAndDeleteTakesTheRecordItShowed) {
    records({rec(1, 1, 10), rec(2, 1, 20), rec(1, 2, 30), rec(2, 2, 40)});
    teacher::FrmData* f = open();
    doubleClick(f, 1);
    ASSERT_TRUE(f->Picture3->isVisible());
    QTest::keyClick(f->List1, Qt::Key_Down);
    EXPECT_EQ(f->List1->currentRow(), 2);
    EXPECT_FALSE(f->Picture3->isVisible());
    EXPECT_FALSE(f->Command3->isVisible());

    // Reached all the same (as a form with the panel still up would let it), 消去 names record 2.
    env.boxes.answer = plat::Answer::Ok;
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].text,
              QStringLiteral("本当に消去しますか\n2 佐藤　花子　2026/06/14 10:00:00　ﾚﾍﾞﾙ1　20秒"));
    QList<int> times;
    for (const auto& r : stored()) times << r.ResultSeconds;
    EXPECT_EQ(times, (QList<int>{10, 30, 40}));
    EXPECT_EQ(rows(f).size(), 3);
    EXPECT_TRUE(f->List1->item(1)->text().contains(QStringLiteral("   30秒")));
}

// Another PC deletes an earlier record while the panel is open: record 3 is now another pupil's,
// and 消去 deletes nothing, says so and shows the list anew.
TEST_F(RecordEditor, ADeleteOfARecordThatMovedMeanwhileDeletesNothing) {
    records({rec(1, 1, 10), rec(2, 1, 20), rec(1, 2, 30), rec(2, 2, 40)});
    teacher::FrmData* f = open();
    doubleClick(f, 2);
    ASSERT_EQ(f->EditRecordNo, 3);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        const QByteArray first = tsupport::Installation::readBytes(inst.resultsFile()).left(44);
        _exit(fw::ResultsFile(inst.resultsFile()).remove(1, first) == fw::ResultsFile::Change::Done ? 0 : 1);
    }
    int status = 0;
    waitpid(other, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const QByteArray before = tsupport::Installation::readBytes(inst.resultsFile());

    env.boxes.answer = plat::Answer::Ok;
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    ASSERT_EQ(env.boxes.shown.size(), 2);
    EXPECT_EQ(env.boxes.shown[1].title, QStringLiteral("注意"));
    EXPECT_EQ(env.boxes.shown[1].text, QStringLiteral("このデータは開いた後に変わりました。もう一度選んでください。"));
    EXPECT_EQ(tsupport::Installation::readBytes(inst.resultsFile()), before);
    ASSERT_EQ(f->List1->count(), 3);
    EXPECT_TRUE(f->List1->item(2)->text().contains(QStringLiteral("   40秒")));
    EXPECT_FALSE(f->Picture3->isVisible());
}

// The grade beside the pupil field follows the number as it is typed; a number past the roster's
// range is refused when saving.
TEST_F(RecordEditor, TheGradeFollowsTheTypedPupilAndANumberPast5000IsRefused) {
    records({rec(1, 1, 42)});
    const QByteArray before = tsupport::Installation::readBytes(inst.resultsFile());
    teacher::FrmData* f = open();
    doubleClick(f, 0);
    EXPECT_EQ(f->Label2[4]->text(), QStringLiteral("小４"));
    f->Combo1->lineEdit()->selectAll();
    QTest::keyClick(f->Combo1->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(f->Combo1->lineEdit(), QStringLiteral("2"));
    EXPECT_EQ(f->Label2[4]->text(), QStringLiteral("小５"));
    QTest::keyClicks(f->Combo1->lineEdit(), QStringLiteral("0000"));
    EXPECT_EQ(f->Label2[4]->text(), QString());
    QTest::mouseClick(f->Command2, Qt::LeftButton);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
    EXPECT_EQ(env.boxes.shown[0].text, QStringLiteral("生徒は「番号 / 名前」か0から5000までの番号で入れてください。"));
    EXPECT_EQ(tsupport::Installation::readBytes(inst.resultsFile()), before);
    EXPECT_TRUE(f->List1->item(0)->text().contains(QStringLiteral("   1 山田")));
}

// With 100 師匠 first in the roster, the teacher opens record 4 (pupil 1), selects the pupil box's
// text and types a number: the box keeps what was typed and the record is saved with that pupil,
// one the roster has or not. Choosing an entry from the box's list still saves its pupil.
TEST_F(RecordEditor, ATypedPupilNumberIsSavedAsTyped) {
    inst.writeRoster({QStringLiteral("100,1980,0,0,\"師匠\",0,\"\",\"\""),
                      QStringLiteral("1,2016,0,0,\"山田　太郎\",0,\"\",\"\""),
                      QStringLiteral("2,2015,0,0,\"佐藤　花子\",0,\"\",\"\"")});
    struct Case { const char* typed; int saved; const char* grade; };
    for (const Case& c : {Case{"1", 1, "小４"}, Case{"10", 10, ""}, Case{"2", 2, "小５"}, Case{"0010", 10, ""}}) {
        SCOPED_TRACE(c.typed);
        records({rec(2, 1, 10), rec(2, 1, 20), rec(2, 1, 30), rec(1, 1, 40)});
        teacher::FrmData* f = open();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        doubleClick(f, 3);
        ASSERT_EQ(f->Combo1->currentText(), QStringLiteral("1 /  山田　太郎"));
        QLineEdit* box = f->Combo1->lineEdit();
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(f->Label2[4]->text(), QString::fromUtf8(c.grade));
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        EXPECT_TRUE(env.boxes.shown.isEmpty());
        const auto rs = stored();
        ASSERT_EQ(rs.size(), 4);
        EXPECT_EQ(rs[3].PupilNumber, c.saved);
        EXPECT_EQ(rs[3].ResultSeconds, 40);
        EXPECT_EQ(rs[2].PupilNumber, 2);
        EXPECT_TRUE(f->List1->item(3)->text().contains(QStringLiteral("   40秒 　%1 ").arg(c.saved, 4)));
        plat::unloadAllForms();
        plat::doEvents();
    }

    // Picked from the list: the entry's pupil.
    records({rec(2, 1, 10), rec(1, 1, 40)});
    teacher::FrmData* f = open();
    doubleClick(f, 1);
    f->Combo1->showPopup();
    QAbstractItemView* list = f->Combo1->view();
    ASSERT_TRUE(list->isVisible());
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(f->Combo1->currentText(), QStringLiteral("100 /  師匠"));
    QTest::mouseClick(f->Command2, Qt::LeftButton);
    EXPECT_EQ(stored()[1].PupilNumber, 100);
}

TEST_F(RecordEditor, LeavingShowsTheBoard) {
    records({rec(1, 1, 10)});
    teacher::FrmData* f = open();
    QTest::mouseClick(f->Command4, Qt::LeftButton);
    plat::doEvents();
    EXPECT_EQ(plat::loadedFormNames(), QStringList{QStringLiteral("seisekitime1")});
}

}  // namespace
