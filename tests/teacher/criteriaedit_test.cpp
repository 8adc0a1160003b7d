// The criteria editor's rules: the file it reads and writes, the cells it refuses, the column help and
// the distribution of results beside the grid.
#include "framework/teacher/criteriaedit.h"
#include "platform/text.h"
#include "tests/support/install.h"
#include "tests/support/platform_print.h"
#include "tests/support/results_support.h"

#include <gtest/gtest.h>

namespace {

// The day every record built here carries; only the level, pupil and seconds vary.
const QDate kDay(2026, 6, 15);

TEST(CriteriaFile, ReadsLevelLinesAndWritesThemBackPlain) {
    tsupport::Installation inst;
    const QString path = inst.data + QStringLiteral("タイム回数データ.txt");
    // A header line, then three level lines: one with trailing empty columns, one with text in the
    // columns past the ninth, and one with a quoted number.
    tsupport::Installation::writeText(
        path, {QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,"),
               QStringLiteral("60,120,30,3,1.5,5,0,7,1,,,"), QStringLiteral("45,90,30,3,1,0,0,7,1,a,b,c"),
               QStringLiteral("\"30\",60,30,3,1,0,0,7")});
    const auto rows = teacher::ReadCriteriaRows(path);
    ASSERT_TRUE(rows);
    // The header is not returned as a row, so three level lines give three rows.
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0], (QStringList{"60", "120", "30", "3", "1.5", "5", "0", "7", "1", "", "", ""}));
    EXPECT_EQ((*rows)[1].mid(9), (QStringList{"a", "b", "c"}));
    // Quotes around a cell are removed on reading.
    EXPECT_EQ((*rows)[2].first(), QStringLiteral("30"));
    // A missing file gives no rows at all, not an empty list.
    EXPECT_FALSE(teacher::ReadCriteriaRows(inst.data + QStringLiteral("none.txt")));

    // All but the first header text make up the file's first line, as the expected bytes show.
    QStringList header = teacher::CriteriaHeaderTexts().mid(1);
    std::vector<QStringList> write{{"60", "120", "", "3", "1.5", "5", "0", "7", "1", "", "", ""},
                                   {"45", "90", "30", "3", "1", "0", "0", "7", "1", "a", "b", ""}};
    // The bytes are CP932, with CRLF after every line including the last; empty cells stay as
    // empty fields, with no quotes added.
    const QByteArray bytes = teacher::CriteriaFileBytes(header, write);
    EXPECT_EQ(bytes, plat::toCp932(QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,\r\n"
                                                 "60,120,,3,1.5,5,0,7,1,,,\r\n45,90,30,3,1,0,0,7,1,a,b,\r\n")));
}

TEST(CriteriaFile, RefusesCellsTheStartUpCouldNotReadBack) {
    // Columns 1 to 9 take numbers, with spaces around them allowed. Columns 10 to 12 take CP932
    // text without commas, quotes or line breaks. Row 0, the header, is not checked as a number.
    struct Case { int row, col; const char* text; bool ok; };
    // The limits follow what each column is read into. Column 1 holds a 32-bit int, and column 4 a
    // 16-bit one, where 32767.4 rounds to 32767 and passes. Column 5 holds a float, which has room
    // for 3e38 but not 4e38. Column 2 is limited by five times its value: 5 × 429496729 =
    // 2147483645 still fits a 32-bit int, but 5 × 429496730 = 2147483650 does not.
    for (const Case& c : {Case{1, 1, "60", true}, Case{1, 1, "", true}, Case{1, 5, "1.5", true},
                          Case{1, 4, " 3 ", true}, Case{1, 1, "六十", false}, Case{2, 5, "1.5倍", false},
                          Case{1, 6, "なし", false}, Case{2, 9, "x", false}, Case{1, 7, " 0 ", true}, Case{1, 10, "メモ", true}, Case{1, 10, "a,b", false},
                          Case{1, 8, "\"7\"", false}, Case{2, 11, "a\nb", false}, Case{0, 1, "目標Time", true},
                          // What CP932 holds, half-width katakana and circled figures too; nothing else.
                          Case{1, 10, "ﾒﾓ①髙", true}, Case{1, 10, "café", false}, Case{1, 12, "\xEF\xBF\xBD", false},
                          Case{1, 11, "𠮷", false},
                          // What each column is read into, and five times 最低Time.
                          Case{1, 2, "429496729", true}, Case{1, 2, "429496730", false}, Case{1, 2, "-600", true},
                          Case{1, 1, "2147483647", true}, Case{1, 1, "2147483648", false}, Case{1, 3, "-2147483649", false},
                          Case{1, 4, "32767", true}, Case{1, 4, "32768", false}, Case{1, 4, "32767.4", true},
                          Case{1, 5, "3e38", true}, Case{1, 5, "4e38", false}, Case{1, 6, "1e300", true}}) {
        const QString why = teacher::CheckCriteriaCell(c.row, c.col, QString::fromUtf8(c.text));
        EXPECT_EQ(why.isEmpty(), c.ok) << c.text;
    }
    // The message names the level by the row number and the column by its header text.
    EXPECT_EQ(teacher::CheckCriteriaCell(3, 1, QStringLiteral("x")),
              QStringLiteral("レベル3の目標Timeには数を入れてください。"));
}

TEST(CriteriaHelp, ThreeColumnsReadDifferentlyInTheRewordedPrograms) {
    struct Case { int col; const char* plain; const char* reworded; };
    // A null reworded text means the reworded programs show the plain help; columns 0, 10 and 12
    // have no help.
    for (const Case& c :
         {Case{1, "合格基準タイム\n　大部分の人ががんばったら出せそうなタイムにしてください", nullptr},
          Case{2, "合格最低ラインタイム\n  合格基準タイムの２～５割増しにしてください この５倍が時間切れになります",
               "合格最低ラインタイム\n  この５倍が時間切れになります"},
          Case{3, "クリアポイント\n　　 次のレベルへ進むことができるようになるためのポイント", "目標ポイント\n　　 目標ポイント"},
          Case{4, "クリア回数\n　　 次のレベルへ進むことができるようになるための回数", "目標回数\n　　 目標回数"},
          Case{9, "やりすぎ判定をする日数\n　何日前からのポイントを有効にするか", nullptr}, Case{0, "", nullptr},
          Case{10, "", nullptr}, Case{12, "", nullptr}}) {
        EXPECT_EQ(teacher::ColumnHelp(c.col, false), QString::fromUtf8(c.plain)) << c.col;
        EXPECT_EQ(teacher::ColumnHelp(c.col, true), QString::fromUtf8(c.reworded ? c.reworded : c.plain)) << c.col;
    }
}

// Each triple is level, pupil, seconds, while resultRecord takes the pupil before the level.
std::vector<teacher::NumberedRecord> records(const QList<std::array<int, 3>>& levelPupilSeconds) {
    std::vector<teacher::NumberedRecord> out;
    for (const auto& x : levelPupilSeconds) {
        teacher::NumberedRecord r;
        r.record = tsupport::resultRecord(kDay, x[1], x[0], x[2]);
        out.push_back(r);
    }
    return out;
}

// A bar of n black stars, the character the distribution lines draw with.
QString stars(int n) { return QString(n, QChar(0x2605)); }

TEST(Distribution, CountsAllResultsAndEachPupilsBest) {
    // Level 1: pupil 1 runs 15, 12 and 99999; pupil 2 only times out; a level-0 and a level-60 record
    // count nowhere.
    const auto d = teacher::ComputeDistribution(
        records({{1, 1, 15}, {1, 1, 12}, {1, 1, 99999}, {1, 2, 99999}, {1, 3, 1500}, {0, 1, 5}, {60, 1, 5}}));
    const QStringList all = teacher::AllResultLines(d, 1);
    ASSERT_EQ(all.size(), 102);
    // Five level-1 results are counted; the level-0 and level-60 records are left out.
    EXPECT_EQ(all[0], QStringLiteral("レベル1 今まで5回  （★=1）"));
    EXPECT_EQ(all[1], QStringLiteral("   0～"));
    // Class b starts at 10 × (b − 1) seconds, with its label right-justified to four places, so 12
    // and 15 both fall in class 2, "  10～".
    EXPECT_EQ(all[2], QStringLiteral("  10～") + stars(2));
    EXPECT_EQ(all[101], QStringLiteral("1000～") + stars(3));   // 1000 seconds and more, time-outs too
    const QStringList best = teacher::BestResultLines(d, 1);
    ASSERT_EQ(best.size(), 102);
    EXPECT_EQ(best[0], QStringLiteral("レベル1 （★=1）"));
    EXPECT_EQ(best[2], QStringLiteral("  10～") + stars(1));     // pupil 1's best, 12
    EXPECT_EQ(best[31], QStringLiteral(" 300～") + stars(2));    // pupil 2's time-out and pupil 3's 1500
    // In the best list, every result from 300 seconds up falls into class 31. Classes 32 to 101
    // show only their labels; for b = 32 that is " 310～".
    for (int b = 32; b <= 101; ++b) EXPECT_EQ(best[b], QString::number(10 * (b - 1)).rightJustified(4) + "～");

    // A level without records: count 0, unit 1, no stars anywhere.
    const QStringList none = teacher::AllResultLines(d, 2);
    EXPECT_EQ(none[0], QStringLiteral("レベル2 今まで0回  （★=1）"));
    for (int b = 1; b <= 101; ++b) EXPECT_FALSE(none[b].contains(QChar(0x2605)));
}

TEST(Distribution, ScalesTheBarsToTheLargestClass) {
    // 25 results in class 2 and 4 in class 3: unit 2, bars of Int(25/2+0.5) = 13 and 2.
    QList<std::array<int, 3>> rs;
    // These 25 results go to the 20～ line and the next 4 (30 to 33 seconds) to the 30～ line; the
    // 20～ line is the largest class, which sets the unit.
    for (int i = 0; i < 25; ++i) rs << std::array<int, 3>{1, 100 + i, 20};
    for (int i = 0; i < 4; ++i) rs << std::array<int, 3>{1, 1, 30 + i};
    const auto d = teacher::ComputeDistribution(records(rs));
    const QStringList all = teacher::AllResultLines(d, 1);
    EXPECT_EQ(all[0], QStringLiteral("レベル1 今まで29回  （★=2）"));
    EXPECT_EQ(all[3], QStringLiteral("  20～") + stars(13));
    EXPECT_EQ(all[4], QStringLiteral("  30～") + stars(2));
}

}  // namespace
