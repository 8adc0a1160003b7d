// The record editor's rules: row texts, the pupil tables, the field checks, and the changes to the
// results file (one record rewritten, one deleted) with other programs appending beside them.
#include "framework/foundation/results.h"
#include "framework/teacher/recordedit.h"
#include "platform/clock.h"
#include "platform/records.h"
#include "tests/support/install.h"
#include "tests/support/platform_print.h"
#include "tests/support/results_support.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using teacher::PupilTables;

const QDate kDay(2026, 6, 15);

PupilTables tablesWith(const QStringList& roster, const QDate& today, int startMonth = 4) {
    tsupport::Installation inst;
    inst.writeRoster(roster);
    PupilTables t;
    EXPECT_TRUE(teacher::LoadPupilTables(t, inst.common + QStringLiteral("新名簿.txt"), today, startMonth));
    return t;
}

TEST(RecordRows, ShowTheRecordAsTheListLaysItOut) {
    const PupilTables t = tablesWith({QStringLiteral("7,2016,0,0,\"  山田　太郎  \",0,\"\",\"\""),
                                      QStringLiteral("8,2015,0,0,\"長い名前の生徒さん\",2,\"\",\"\"")},
                                     kDay);
    fw::ResultRecord r = tsupport::resultRecord(kDay, 7, 3, 42, 9);
    struct Case { std::int64_t n; int pupil, seconds; QString siteCode, siteName, want; };
    const QString head = QStringLiteral(" 2026/06/15　  9:00:00ﾚﾍﾞﾙ3　");
    const Case cases[] = {
        {1, 7, 42, "12345", "本校",
         QStringLiteral("   1") + head + QStringLiteral("   42秒 　   7 山田　太郎　 小４++本校")},
        // A long name is cut to six characters; a pupil not in the roster has blanks and no grade.
        {12, 8, 99999, "12345", "本校",
         QStringLiteral("  12") + head + QStringLiteral("99999秒 　   8 長い名前の生 小５++本校")},
        {123, 30, 5, "12345", "本校",
         QStringLiteral(" 123") + head + QStringLiteral("    5秒 　  30 ") + QString(5, QChar(0x3000)) +
             QStringLiteral(" ++本校")},
        // No site code, or a shorter one stored blank-padded: never the site's own record.
        {1, 7, 42, "", "本校", QStringLiteral("   1") + head + QStringLiteral("   42秒 　   7 山田　太郎　 小４++他塾")},
        {1, 7, 42, "123", "本校",
         QStringLiteral("   1") + head + QStringLiteral("   42秒 　   7 山田　太郎　 小４++他塾")},
        // Past 9999 records the number is shown whole.
        {10000, 7, 42, "12345", "本校",
         QStringLiteral("10000") + head + QStringLiteral("   42秒 　   7 山田　太郎　 小４++本校")},
    };
    for (const Case& c : cases) {
        r.PupilNumber = std::int16_t(c.pupil);
        r.ResultSeconds = c.seconds;
        if (c.siteCode == QStringLiteral("123")) r.SiteCode = QStringLiteral("123  ");
        else r.SiteCode = QStringLiteral("12345");
        EXPECT_EQ(teacher::RecordRowText(c.n, r, t, c.siteCode, c.siteName), c.want) << c.n;
    }
    // A pupil number outside the tables (a damaged record) reads as no pupil.
    r.PupilNumber = -3;
    EXPECT_TRUE(teacher::RecordRowText(1, r, t, "12345", "本校").contains(QStringLiteral("  -3 ") + QString(5, QChar(0x3000)) + QStringLiteral(" ++")));
}

TEST(RecordRows, GradeIsOneLowerBeforeTheStartMonth) {
    const QStringList roster{QStringLiteral("1,2016,0,0,\"一\",0,\"\",\"\""),
                             QStringLiteral("2,2010,0,0,\"二\",0,\"\",\"\""),
                             QStringLiteral("3,2020,0,0,\"三\",0,\"\",\"\"")};
    struct Case { QDate today; QString g1, g2, g3; };
    for (const Case& c : {Case{QDate(2026, 6, 1), "小４", "高１", "幼３"},
                          // March, before the April start: the school year is 2025 and one more off.
                          Case{QDate(2026, 3, 1), "小２", "中２", ""}}) {
        const PupilTables t = tablesWith(roster, c.today);
        EXPECT_EQ(t.PupilGradeLabels[1], c.g1) << qPrintable(c.today.toString());
        EXPECT_EQ(t.PupilGradeLabels[2], c.g2) << qPrintable(c.today.toString());
        EXPECT_EQ(t.PupilGradeLabels[3], c.g3) << qPrintable(c.today.toString());
    }
    const PupilTables t = tablesWith(roster, kDay);
    EXPECT_EQ(t.comboEntries, (QStringList{"1 /  一", "2 /  二", "3 /  三"}));
    EXPECT_EQ(teacher::PupilFieldText(30, t), QStringLiteral("30 /  "));
}

TEST(RecordFields, TakeOnlyNumbersThatFitTheRecord) {
    struct P { const char* text; std::optional<int> want; };
    for (const P& c : {P{"12 /  山田", 12}, P{"12", 12}, P{" 5000 / x", 5000}, P{"0 /  ", 0}, P{"2.5/", 2},
                       P{"5001 / x", std::nullopt}, P{"-1 / x", std::nullopt}, P{"山田", std::nullopt},
                       P{"", std::nullopt}, P{"/ 12", std::nullopt}})
        EXPECT_EQ(teacher::ParsePupilField(QString::fromUtf8(c.text)), c.want) << c.text;
    struct S { const char* text; std::optional<std::int32_t> want; };
    for (const S& c : {S{"42", 42}, S{" 42 ", 42}, S{"99999", 99999}, S{"0", 0}, S{"3.5", 4}, S{"4.5", 4},
                       S{"100000", std::nullopt}, S{"-1", std::nullopt}, S{"abc", std::nullopt},
                       S{"", std::nullopt}, S{"1e12", std::nullopt}, S{"12秒", std::nullopt}})
        EXPECT_EQ(teacher::ParseSecondsField(QString::fromUtf8(c.text)), c.want) << c.text;
}

class ResultsFile : public ::testing::Test {
protected:
    tsupport::TestEnv env;
    tsupport::Installation inst;
    QString path() const { return inst.resultsFile(); }
    QString copy() const { return inst.data + QStringLiteral("成績累積データtemp.dat"); }
    void fill(int n) {
        QList<fw::ResultRecord> rs;
        for (int i = 1; i <= n; ++i) rs << tsupport::resultRecord(kDay, i, 1, 10 * i);
        tsupport::writeResults(path(), rs);
    }
    QList<int> pupils() const {
        QList<int> p;
        for (const auto& r : tsupport::readResults(path())) p << r.PupilNumber;
        return p;
    }
    QByteArray recordBytes(int n) const {
        return tsupport::Installation::readBytes(path()).mid((n - 1) * 44, 44);
    }
};

TEST_F(ResultsFile, DeleteClosesUpTheLaterRecordsAndRemovesTheCopy) {
    struct Case { int n, r; QList<int> left; };
    for (const Case& c : {Case{4, 2, {1, 3, 4}}, Case{4, 1, {2, 3, 4}}, Case{4, 4, {1, 2, 3}}, Case{1, 1, {}}}) {
        fill(c.n);
        ASSERT_EQ(teacher::DeleteRecord(path(), copy(), c.r), teacher::DeleteOutcome::Done);
        EXPECT_EQ(pupils(), c.left) << c.n << " " << c.r;
        EXPECT_EQ(QFileInfo(path()).size(), 44 * (c.n - 1));
        EXPECT_FALSE(QFile::exists(copy()));
    }
    fill(2);
    EXPECT_EQ(teacher::DeleteRecord(path(), copy(), 3), teacher::DeleteOutcome::NoSuchRecord);
    EXPECT_EQ(pupils(), (QList<int>{1, 2}));
}

TEST_F(ResultsFile, DeleteWithoutACopyLeavesTheFileAlone) {
    fill(3);
    const QByteArray before = tsupport::Installation::readBytes(path());
    const QString nowhere = inst.data + QStringLiteral("no/such/folder/成績累積データtemp.dat");
    EXPECT_EQ(teacher::DeleteRecord(path(), nowhere, 2), teacher::DeleteOutcome::CopyFailed);
    EXPECT_EQ(tsupport::Installation::readBytes(path()), before);
}

// A program that opened the file for its append before the delete still appends into the file the
// others read: the delete rewrites the same file rather than putting a new one in its place.
TEST_F(ResultsFile, AnAppenderThatOpenedTheFileBeforeADeleteIsNotLost) {
    fill(3);
    plat::RecordFile waiting;
    ASSERT_TRUE(waiting.open(path(), 44));
    ASSERT_EQ(teacher::DeleteRecord(path(), copy(), 1), teacher::DeleteOutcome::Done);
    const QByteArray rec = fw::encodeResultRecord(tsupport::resultRecord(kDay, 9, 2, 77));
    ASSERT_TRUE(waiting.lockExclusive());
    ASSERT_TRUE(waiting.write(waiting.count() + 1, rec.constData()));
    waiting.unlock();
    waiting.close();
    EXPECT_EQ(pupils(), (QList<int>{2, 3, 9}));
}

// Another program holding the lock (an append under way): the delete waits for it and keeps its record.
TEST_F(ResultsFile, DeleteWaitsForAnAppendUnderWay) {
    fill(3);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const QByteArray native = QFile::encodeName(path());
    const QByteArray rec = fw::encodeResultRecord(tsupport::resultRecord(kDay, 9, 2, 77));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(native.constData(), O_RDWR);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fcntl(fd, F_SETLKW, &fl);
        // As an append does: the place is taken under the lock, the write follows a moment later.
        struct stat st {};
        fstat(fd, &st);
        (void)!write(ready[1], "x", 1);
        usleep(150 * 1000);
        (void)!pwrite(fd, rec.constData(), 44, st.st_size / 44 * 44);
        fdatasync(fd);
        fl.l_type = F_UNLCK;
        fcntl(fd, F_SETLK, &fl);
        _exit(0);
    }
    char x;
    ASSERT_EQ(read(ready[0], &x, 1), 1);
    EXPECT_EQ(teacher::DeleteRecord(path(), copy(), 2), teacher::DeleteOutcome::Done);
    int status = 0;
    waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(pupils(), (QList<int>{1, 3, 9}));
}

TEST_F(ResultsFile, RewriteChangesOnlyPupilAndTime) {
    fill(3);
    const QByteArray opened = recordBytes(2);
    ASSERT_EQ(teacher::RewriteRecord(path(), 2, opened, 4321, 99999), teacher::EditOutcome::Done);
    const QByteArray now = recordBytes(2);
    const auto r = fw::decodeResultRecord(now.constData());
    EXPECT_EQ(r.PupilNumber, 4321);
    EXPECT_EQ(r.ResultSeconds, 99999);
    EXPECT_EQ(now.left(16), opened.left(16));     // date and time of day
    EXPECT_EQ(now.mid(18, 2), opened.mid(18, 2)); // level
    EXPECT_EQ(now.mid(24), opened.mid(24));       // the text fields
    EXPECT_EQ(recordBytes(1), tsupport::Installation::readBytes(path()).left(44));
    EXPECT_EQ(pupils(), (QList<int>{1, 4321, 3}));

    // Another copy deleted a record meanwhile: record 2 is no longer the one opened.
    ASSERT_EQ(teacher::DeleteRecord(path(), copy(), 1), teacher::DeleteOutcome::Done);
    const QByteArray before = tsupport::Installation::readBytes(path());
    EXPECT_EQ(teacher::RewriteRecord(path(), 2, now, 5, 5), teacher::EditOutcome::Changed);
    EXPECT_EQ(teacher::RewriteRecord(path(), 3, now, 5, 5), teacher::EditOutcome::Changed);
    EXPECT_EQ(tsupport::Installation::readBytes(path()), before);
}

}  // namespace
