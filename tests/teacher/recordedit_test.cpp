// The record editor's rules: row texts, the pupil tables and the field checks. Its changes to the
// results file are tested with the file's owner (tests/foundation/resultsfile_test.cpp).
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
    // Nor is a pupil number past 9999 cut (another program's record): it would read as pupil 0000.
    r.PupilNumber = 10000;
    EXPECT_TRUE(teacher::RecordRowText(1, r, t, "12345", "本校").contains(QStringLiteral("秒 　10000 ")));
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
    for (const P& c : {P{"12 /  山田", 12}, P{"12", 12}, P{" 5000 / x", 5000}, P{"0 /  ", 0}, P{"0007 / x", 7},
                       P{"2.5/", std::nullopt}, P{"1e2", std::nullopt}, P{"+3", std::nullopt},
                       P{"5001 / x", std::nullopt}, P{"-1 / x", std::nullopt}, P{"山田", std::nullopt},
                       P{"", std::nullopt}, P{"/ 12", std::nullopt}})
        EXPECT_EQ(teacher::ParsePupilField(QString::fromUtf8(c.text)), c.want) << c.text;
    struct S { const char* text; std::optional<std::int32_t> want; };
    for (const S& c : {S{"42", 42}, S{" 42 ", 42}, S{"99999", 99999}, S{"0", 0}, S{"3.5", 4}, S{"4.5", 4},
                       S{"100000", std::nullopt}, S{"-1", std::nullopt}, S{"abc", std::nullopt},
                       S{"", std::nullopt}, S{"1e12", std::nullopt}, S{"12秒", std::nullopt}})
        EXPECT_EQ(teacher::ParseSecondsField(QString::fromUtf8(c.text)), c.want) << c.text;
}

}  // namespace
