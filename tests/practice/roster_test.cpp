// The roster, school grades and the rows of the sign-in list, without a screen.
#include "framework/foundation/state.h"
#include "framework/practice/roster.h"
#include "platform/text.h"
#include "tests/support/install.h"
#include "tests/support/utf16_bytes.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using practice::GradeLabel;
using practice::ShortGradeLabel;

TEST(SchoolGrade, StartMonthDecidesTheSchoolYear) {
    struct Case { QDate today; int startMonth, birth; const char* label; const char* shortLabel; };
    const Case cases[] = {
        {QDate(2017, 4, 1), 4, 2010, "小１", "小1"},
        {QDate(2018, 3, 31), 4, 2010, "小１", "小1"},
        {QDate(2017, 3, 31), 4, 2010, "幼３", "幼3"},
        {QDate(2017, 1, 10), 1, 2010, "小１", "小1"},
        {QDate(2017, 8, 31), 9, 2010, "幼３", "幼3"},
    };
    for (const Case& c : cases) {
        const int g = fw::SchoolGrade(fw::SchoolYearFor(c.today, c.startMonth), c.birth);
        EXPECT_EQ(GradeLabel(g).value_or(QStringLiteral("none")), QString::fromUtf8(c.label)) << qPrintable(c.today.toString());
        EXPECT_EQ(ShortGradeLabel(g), QString::fromUtf8(c.shortLabel)) << qPrintable(c.today.toString());
    }
}

TEST(SchoolGrade, BothLabelSets) {
    struct Case { int g; const char* label; const char* shortLabel; };
    const Case cases[] = {{-3, nullptr, "幼-"}, {-2, nullptr, "幼1"}, {-1, nullptr, "幼2"}, {0, "幼３", "幼3"},
                          {1, "小１", "小1"},    {6, "小６", "小6"},    {7, "中１", "中1"},    {9, "中３", "中3"},
                          {10, "高１", "高1"},   {11, nullptr, "高2"},  {12, nullptr, "高3"},  {13, nullptr, "大+"},
                          {40, nullptr, "大+"}};
    for (const Case& c : cases) {
        if (c.label) EXPECT_EQ(GradeLabel(c.g), QString::fromUtf8(c.label)) << c.g;
        else EXPECT_FALSE(GradeLabel(c.g).has_value()) << c.g;
        EXPECT_EQ(ShortGradeLabel(c.g), QString::fromUtf8(c.shortLabel)) << c.g;
        EXPECT_EQ(ShortGradeLabel(c.g).size(), 2) << c.g;
    }
}

TEST(SchoolGrade, NameListFilter) {
    struct Case { const char* filter; int g; bool kept; };
    const Case cases[] = {{"全学年", -5, true},  {"全学年", 13, true},    {"小学生全体", 1, true},
                          {"小学生全体", 6, true}, {"小学生全体", 7, false}, {"小学生全体", 0, false},
                          {"中学生全体", 7, true}, {"中学生全体", 9, true},  {"中学生全体", 10, false},
                          {"小１", 1, true},     {"小１", 2, false},      {"小６", 6, true},
                          {"中１", 7, true},     {"中３", 9, true},       {"中３", 8, false},
                          {"家族", 3, false},    {"小1", 1, false},       {"", 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(practice::NameListFilterKeeps(c.g, QString::fromUtf8(c.filter)), c.kept) << c.filter << " " << c.g;
}

TEST(NameListRow, FiguresRightAlignedAndZeroAsBlanks) {
    EXPECT_EQ(practice::TodayRunsText(0), QStringLiteral("     "));
    EXPECT_EQ(practice::TodayRunsText(3), QStringLiteral("  3回"));
    EXPECT_EQ(practice::TodayRunsText(1234), QStringLiteral("234回"));   // leading digits lost
    EXPECT_EQ(practice::TodayPointsText(0), QStringLiteral("  　"));
    EXPECT_EQ(practice::TodayPointsText(57), QStringLiteral("  57"));
    EXPECT_EQ(practice::TotalRunsText(0), QStringLiteral("     　"));
    EXPECT_EQ(practice::TotalRunsText(12), QStringLiteral("   12回"));
    EXPECT_EQ(practice::TotalPointsText(0), QStringLiteral("       "));
    EXPECT_EQ(practice::TotalPointsText(1234), QStringLiteral("   1234"));
    // Points taken away: the sign is a character of the number, cut as its digits are.
    EXPECT_EQ(practice::TotalPointsText(-5), QStringLiteral("     -5"));
    EXPECT_EQ(practice::TodayPointsText(-1234), QStringLiteral("1234"));
    EXPECT_EQ(practice::TotalPointsText(123456789), QStringLiteral("3456789"));
}

TEST(NameListRow, OptionsAndNamePadding) {
    practice::PupilFigures f;
    f.totalRuns = 12;
    f.totalPoints = 340;
    const QString name = QStringLiteral("山田　太郎          ");
    // Option 0: no run today, 12 until now; grade 1 pads the name part to 9 characters.
    EXPECT_EQ(practice::NameListRow(0, 1, name, f),
              QStringLiteral("小1 山田　太郎　") + QStringLiteral("     /   12回"));
    // Grade 0 and below pad to 11 under options 0, 2 and 3, not under option 1.
    EXPECT_EQ(practice::NameListRow(0, 0, name, f), QStringLiteral("幼3 山田　太郎　　　     /   12回"));
    EXPECT_EQ(practice::NameListRow(1, 0, name, f), QStringLiteral("幼3 山田　太郎　  　/    340"));
    EXPECT_EQ(practice::NameListRow(2, -1, name, f), QStringLiteral("幼2 山田　太郎　　　  　/     "));
    EXPECT_EQ(practice::NameListRow(3, 5, name, f), QStringLiteral("小5 山田　太郎　    340/   12回"));
    // A name too long for its column still gives a row, unpadded.
    EXPECT_EQ(practice::NameListRow(1, 3, QStringLiteral("寿限無寿限無五劫"), f),
              QStringLiteral("小3 寿限無寿限無五劫  　/    340"));
    EXPECT_FALSE(practice::NameListRow(4, 1, name, f).has_value());
}

class RosterFile : public ::testing::Test {
protected:
    tsupport::TestEnv env;
    tsupport::Installation inst;
    QString path() const { return inst.common + QStringLiteral("新名簿.txt"); }
};

TEST_F(RosterFile, BadNumbersArePassedOverNotFatal) {
    inst.writeRoster({QStringLiteral("1,2016,0,0,\"山田　太郎\",0,\"\",\"\""),
                      QStringLiteral("5001,2016,0,0,\"範囲外\",0,\"\",\"\""),
                      QStringLiteral("-1,2016,0,0,\"負の番号\",0,\"\",\"\""),
                      QStringLiteral("abc,2016,0,0,\"文字の番号\",0,\"\",\"\""),
                      QStringLiteral("7,two,0,0,\"文字の年\",0,\"\",\"\""),
                      QStringLiteral("8,2015,0,0,\"文字の状態\",x,\"\",\"\""),
                      QStringLiteral("5000,2014,0,0,\"上限\",0,\"abc\",\"\""),
                      QStringLiteral("0,2013,0,0,ゼロ,0,,")});
    practice::RosterFaults faults;
    const auto entries = practice::ReadRoster(path(), &faults);
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ(faults.leftOut, (QList<int>{3, 4, 5, 6}));
    EXPECT_EQ(faults.aboveLimit, QList<int>{2});
    EXPECT_EQ((*entries)[0].PupilNumber, 1);
    EXPECT_EQ((*entries)[0].PupilName, QStringLiteral("山田　太郎") + QString(15, u' '));
    EXPECT_EQ((*entries)[1].PupilNumber, 5000);
    EXPECT_EQ((*entries)[1].SpareText7.size(), 20);
    EXPECT_EQ((*entries)[2].PupilNumber, 0);
    EXPECT_EQ((*entries)[2].BirthYear, 2013);
    EXPECT_FALSE(practice::ReadRoster(inst.common + QStringLiteral("ない.txt")).has_value());
}

TEST_F(RosterFile, NumbersAreWholeOrDecimalASCIIAndRoundHalfToEven) {
    constexpr int notANumber = -1, aboveLimit = -2;
    struct Case {
        const char* number;
        int read;   // or the fault the line is left out for
    };
    const Case cases[] = {{" 12 ", 12}, {"+13", 13}, {"0014", 14}, {"14.5", 14}, {"15.5", 16}, {".5", 0},
                          {"19.", 19},  {"１７", notANumber}, {"18e0", notANumber}, {"&H13", notANumber},
                          {"1.2.3", notANumber}, {"+", notANumber}, {".", notANumber}, {"-3", notANumber},
                          {"5000.5", 5000}, {"5000.6", aboveLimit}, {"32768", aboveLimit},
                          {"99999999999", aboveLimit}, {"-0", 0}};
    QStringList lines;
    for (const Case& c : cases) lines << QString::fromUtf8(c.number) + QStringLiteral(",2016,0,0,\"名\",0,\"\",\"\"");
    // The other numbers: the year, the spare numbers and the status, at the 16-bit edges.
    lines << QStringLiteral("30,02016.4,-32768,32767,\"名\",-0,\"\",\"\"") << QStringLiteral("31,2016,32768,0,\"名\",0,\"\",\"\"");
    inst.writeRoster(lines);
    practice::RosterFaults faults;
    const auto entries = practice::ReadRoster(path(), &faults);
    ASSERT_TRUE(entries.has_value());
    QList<int> expectedOut, expectedAbove;
    // Numbers that read the same name the same pupil: "14.5" rounds to the 14 of "0014", "-0" is the
    // 0 of ".5"; the later line is left out as a repeat.
    QList<practice::RosterRepeat> expectedRepeats;
    QMap<int, int> firstLine;
    std::size_t e = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int line = int(i + 1);
        if (cases[i].read < 0) {
            (cases[i].read == aboveLimit ? expectedAbove : expectedOut) << line;
            continue;
        }
        if (firstLine.contains(cases[i].read)) {
            expectedRepeats.append({cases[i].read, {firstLine[cases[i].read], line}});
            continue;
        }
        firstLine[cases[i].read] = line;
        ASSERT_LT(e, entries->size());
        EXPECT_EQ((*entries)[e++].PupilNumber, cases[i].read) << cases[i].number;
    }
    expectedOut << int(std::size(cases)) + 2;
    EXPECT_EQ(faults.leftOut, expectedOut);
    EXPECT_EQ(faults.aboveLimit, expectedAbove);
    EXPECT_EQ(faults.repeats, expectedRepeats);
    EXPECT_EQ(expectedRepeats.size(), 2);
    ASSERT_EQ(entries->size(), e + 1);
    EXPECT_EQ(entries->back().BirthYear, 2016);
    EXPECT_EQ(entries->back().Spare3, -32768);
    EXPECT_EQ(entries->back().Spare4, 32767);
}

TEST_F(RosterFile, LineEndsOfEveryKindAndABrokenCharacterAtALineEnd) {
    // CR LF, CR alone and LF alone; a lead byte with nothing after it at the end of a line.
    const QByteArray bytes = plat::toCp932(QStringLiteral("1,2016,0,0,\"あ\",0,\"\",x")) + "\x82\r\n" +
                             plat::toCp932(QStringLiteral("2,2016,0,0,\"い\",0,\"\",\"\"\r3,2016,0,0,\"う\",0,\"\",\"\"\n"));
    tsupport::Installation::writeBytes(path(), bytes);
    const auto entries = practice::ReadRoster(path());
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0].SpareText8, practice::Fit20(QStringLiteral("x\uFFFD")));
    EXPECT_EQ((*entries)[1].PupilName, practice::Fit20(QStringLiteral("い")));
    EXPECT_EQ((*entries)[2].PupilNumber, 3);
}

// A roster as a school saves it: CP932 from the old PCs, Excel's "CSV UTF-8" (UTF-8 behind the mark
// EF BB BF), plain UTF-8 from a newer editor, and CP932 with the mark in front. Every pupil is read
// with his name, line 1's pupil too, and no line is left out.
TEST_F(RosterFile, EncodingsASchoolSavesTheRosterIn) {
    const QString text = QStringLiteral("1,2016,0,0,\"石井　蓮\",0,\"\",\"\"\r\n2,2015,0,0,\"ｶﾀｶﾅ　①髙\",0,\"\",\"\"\r\n"
                                        "3,2014,0,0,\"ASCII\",0,\"\",\"\"\r\n");
    const QByteArray mark("\xEF\xBB\xBF");
    struct Case { const char* what; QByteArray bytes; };
    const Case cases[] = {
        {"CP932", plat::toCp932(text)},
        {"UTF-8 with the mark", mark + text.toUtf8()},
        {"UTF-8", text.toUtf8()},
        {"CP932 with the mark", mark + plat::toCp932(text)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tsupport::Installation::writeBytes(path(), c.bytes);
        practice::RosterFaults faults{{-1}, {-1}, {}};
        const auto entries = practice::ReadRoster(path(), &faults);
        ASSERT_TRUE(entries.has_value());
        EXPECT_TRUE(faults.leftOut.isEmpty());
        EXPECT_TRUE(faults.aboveLimit.isEmpty());
        ASSERT_EQ(entries->size(), 3u);
        EXPECT_EQ((*entries)[0].PupilNumber, 1);
        EXPECT_EQ((*entries)[0].PupilName, practice::Fit20(QStringLiteral("石井　蓮")));
        EXPECT_EQ((*entries)[1].PupilName, practice::Fit20(QStringLiteral("ｶﾀｶﾅ　①髙")));
        EXPECT_EQ((*entries)[2].PupilName, practice::Fit20(QStringLiteral("ASCII")));
    }
}

// A pupil number on two lines would give two rows that share one pupil's records: the first line
// keeps the number, every later one is left out and told with the number and all of its lines.
TEST_F(RosterFile, ARepeatedPupilNumberKeepsItsFirstLine) {
    inst.writeRoster({QStringLiteral("1,2016,0,0,\"山田\",0,\"\",\"\""),
                      QStringLiteral("2,2016,0,0,\"佐藤\",1,\"\",\"\""),    // not listed, still the number's line
                      QStringLiteral("2,2016,0,0,\"佐藤二\",0,\"\",\"\""),
                      QStringLiteral("x,2016,0,0,\"番号なし\",0,\"\",\"\""),
                      QStringLiteral("1.0,2015,0,0,\"山田二\",0,\"\",\"\""),
                      QStringLiteral("01,2014,0,0,\"山田三\",0,\"\",\"\""),
                      QStringLiteral("3,2016,0,0,\"鈴木\",0,\"\",\"\"")});
    practice::RosterFaults faults;
    const auto entries = practice::ReadRoster(path(), &faults);
    ASSERT_TRUE(entries.has_value());
    QStringList names;
    for (const auto& e : *entries) names << fw::TrimBlanks(e.PupilName);
    EXPECT_EQ(names, (QStringList{QStringLiteral("山田"), QStringLiteral("佐藤"), QStringLiteral("鈴木")}));
    EXPECT_EQ(faults.leftOut, QList<int>{4});
    EXPECT_EQ(faults.repeats, (QList<practice::RosterRepeat>{{2, {2, 3}}, {1, {1, 5, 6}}}));
    EXPECT_EQ(practice::RosterNoteText(faults),
              QStringLiteral("新名簿.txtの4行目は、番号や生まれ年などの数が正しくないので、名前の一覧に入れていません。\r\n"
                             "新名簿.txtでは番号2が2、3行目、番号1が1、5、6行目にあります。同じ番号の後の行は、名前の一覧に入れていません。"));
    EXPECT_EQ(practice::RosterNoteText({}), QString());
    // Many repeats are named up to ten, then counted.
    QList<practice::RosterRepeat> many;
    for (int n = 1; n <= 12; ++n) many.append({n, {n, n + 12}});
    EXPECT_TRUE(practice::RosterNoteText({{}, {}, many}).contains(QStringLiteral("番号10が10、22行目ほか2件にあります。")));
}

// The roster's lines are split in place; every item reads as the sequential input reads it, line by
// line: quotes, blanks and tabs, text after a closing quote, a quote never closed, missing and
// surplus items, long texts, the end-of-file mark.
TEST_F(RosterFile, ItemsReadAsTheSequentialInputReadsThem) {
    const QStringList lines{QStringLiteral("1,2016,0,0,\"山田　太郎\",0,\"\",\"\""),
                            QStringLiteral("  2 ,\t2016\t, 0 ,0, \"a,b\" ,0,\"x\"y,\"z"),
                            QStringLiteral("3,2016,0,0,名前 \t,0,  spare  ,\"\"tail"),
                            QStringLiteral("4,2016"),
                            QStringLiteral("5,2016,1,2,\"unclosed name,0,\"\",\"\""),
                            QStringLiteral("6,2016,0,0,\"長い名前はここで二十文字を超えてしまうのでそこで切られる\",0,,,surplus,items"),
                            QStringLiteral(" \t"),
                            QStringLiteral(",2016,0,0,\"no number\",0"),
                            QStringLiteral("\"7\",\"2016\",\"0\",\"0\",\"quoted numbers\",\"0\",\"\",\"\""),
                            QStringLiteral("8,2016,0,0,\"\",0,\"  \",\"\t\""),
                            QStringLiteral("9,2016,0,0,\"山田 \"\"ﾀﾛｳ\"\"\",0\x1A,\"after the mark\"")};
    inst.writeRoster(lines);

    // The same lines through plat::ItemReader, one line at a time.
    std::vector<fw::RosterEntry> expected;
    QList<int> expectedOut;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        plat::ItemReader r(plat::toCp932(lines[i]));
        if (r.atEnd()) continue;
        QString items[8];
        for (QString& it : items) it = r.nextText();
        if (items[0].trimmed().isEmpty() || items[1].trimmed().isEmpty()) {
            expectedOut << int(i + 1);
            continue;
        }
        fw::RosterEntry e;
        e.PupilNumber = int(plat::Val(items[0]));
        e.BirthYear = int(plat::Val(items[1]));
        e.Spare3 = int(plat::Val(items[2]));
        e.Spare4 = int(plat::Val(items[3]));
        e.PupilName = items[4].left(20).leftJustified(20, u' ');
        e.PupilStatus = int(plat::Val(items[5]));
        e.SpareText7 = items[6].left(20).leftJustified(20, u' ');
        e.SpareText8 = items[7].left(20).leftJustified(20, u' ');
        expected.push_back(e);
    }
    practice::RosterFaults faults;
    const auto entries = practice::ReadRoster(path(), &faults);
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(faults.leftOut, expectedOut);
    ASSERT_EQ(entries->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const fw::RosterEntry& a = (*entries)[i];
        const fw::RosterEntry& b = expected[i];
        SCOPED_TRACE(b.PupilNumber);
        EXPECT_EQ(std::tie(a.PupilNumber, a.BirthYear, a.Spare3, a.Spare4, a.PupilStatus),
                  std::tie(b.PupilNumber, b.BirthYear, b.Spare3, b.Spare4, b.PupilStatus));
        EXPECT_EQ(a.PupilName, b.PupilName);
        EXPECT_EQ(a.SpareText7, b.SpareText7);
        EXPECT_EQ(a.SpareText8, b.SpareText8);
    }
}

// Rows with TABs between their cells as Excel writes them and as hands and editors leave them: a
// quote left open ends with its line, a line break inside quotes is a cell's only where rows end in
// CR LF, and counts its line even in a cell past the eighth; commas and TABs may meet in one file;
// a CSV line whose quoted name holds a TAB reads as it always has.
TEST_F(RosterFile, TabSeparatedRowsAsHandsAndEditorsLeaveThem) {
    const auto utf16le = [](const QString& s) { return tsupport::utf16Bytes(s, true); };
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList names;
        QList<int> leftOut;
    };
    const Case cases[] = {
        {"a quote left open", utf16le(QStringLiteral("1\t2016\t0\t0\t\"山田\t0\r\n2\t2015\t0\t0\t佐藤\t0\r\n")),
         {QStringLiteral("山田"), QStringLiteral("佐藤")}, {}},
        {"a quote left open before a line feed", utf16le(QStringLiteral("1\t2016\t0\t0\t\"山田\n2\t2015\t0\t0\t佐藤\t0\r\n")),
         {QStringLiteral("山田"), QStringLiteral("佐藤")}, {}},
        {"rows ending in LF alone", utf16le(QStringLiteral("1\t2016\t0\t0\t\"山\n2\t2015\t0\t0\t佐藤\"\t0\n3\t2014\t0\t0\t鈴木\t0\n")),
         {QStringLiteral("山"), QStringLiteral("佐藤\""), QStringLiteral("鈴木")}, {}},
        {"a line break in the ninth cell",
         utf16le(QStringLiteral("1\t2016\t0\t0\t山田\t0\t\t\t\"メモ\n二行目\"\r\nx\t2015\t0\t0\t佐藤\t0\r\n")),
         {QStringLiteral("山田")}, {3}},
        {"commas and TABs in UTF-16", utf16le(QStringLiteral("1,2016,0,0,\"山田\",0,\"\",\"\"\r\n2\t2015\t0\t0\t佐藤\t0\r\n")),
         {QStringLiteral("山田"), QStringLiteral("佐藤")}, {}},
        {"the last row without a line end", utf16le(QStringLiteral("1\t2016\t0\t0\t山田\t0")), {QStringLiteral("山田")}, {}},
        {"a CP932 row with a quoted comma and doubled quotes",
         plat::toCp932(QStringLiteral("1\t2016\t0\t0\t\"山田,\"\"太郎\"\"\"\t0\r\n")), {QStringLiteral("山田,\"太郎\"")}, {}},
        {"a CSV name holding a TAB", plat::toCp932(QStringLiteral("1,2016,0,0,\"山\t田\",0\r\nx,2016,0,0,\"a\tb\",0\r\n")),
         {QStringLiteral("山\t田")}, {2}},
        {"Excel's CSV of six cells, 0x1A right after the last", plat::toCp932(QStringLiteral("1,2016,0,0,山田,0\r\n100,1986,0,0,師匠,0")) + "\x1a",
         {QStringLiteral("山田"), QStringLiteral("師匠")}, {}},
        {"0x1A in the middle: the rest is no part of the roster",
         plat::toCp932(QStringLiteral("1,2016,0,0,山田,0\r\n")) + "\x1a" + plat::toCp932(QStringLiteral("x,2016,0,0,佐藤,0\r\n")),
         {QStringLiteral("山田")}, {}},
        {"UTF-16 without the mark, TABs", utf16le(QStringLiteral("1\t2016\t0\t0\t山田\t0\r\n2\t2015\t0\t0\t佐藤\t0\r\n")).mid(2),
         {QStringLiteral("山田"), QStringLiteral("佐藤")}, {}},
        {"a TSV cell with a comma of its own", plat::toCp932(QStringLiteral("1\t2016\t0\t0\t山田,太郎\t0\r\n")),
         {QStringLiteral("山田,太郎")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tsupport::Installation::writeBytes(path(), c.bytes);
        practice::RosterFaults faults;
        const auto entries = practice::ReadRoster(path(), &faults);
        ASSERT_TRUE(entries.has_value());
        QStringList names;
        for (const auto& e : *entries) names << fw::TrimBlanks(e.PupilName);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(faults.leftOut, c.leftOut);
        EXPECT_TRUE(faults.aboveLimit.isEmpty());
        EXPECT_TRUE(faults.repeats.isEmpty());
    }
}

// Every read reads the file as it stands: a roster rewritten between two reads, even to the same
// size, gives the new entries and the new left-out lines; the same bytes give the same again.
TEST_F(RosterFile, EachReadSeesTheRosterAsItStandsNow) {
    inst.writeRoster({QStringLiteral("1,2016,0,0,\"あ\",0,\"\",\"\""), QStringLiteral("x,2016,0,0,\"い\",0,\"\",\"\"")});
    practice::RosterFaults faults;
    auto entries = practice::ReadRoster(path(), &faults);
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(faults.leftOut, QList<int>{2});
    inst.writeRoster({QStringLiteral("y,2016,0,0,\"あ\",0,\"\",\"\""), QStringLiteral("2,2016,0,0,\"う\",0,\"\",\"\"")});
    entries = practice::ReadRoster(path(), &faults);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].PupilNumber, 2);
    EXPECT_EQ((*entries)[0].PupilName, practice::Fit20(QStringLiteral("う")));
    EXPECT_EQ(faults.leftOut, QList<int>{1});
    entries = practice::ReadRoster(path(), &faults);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].PupilNumber, 2);
    EXPECT_EQ(faults.leftOut, QList<int>{1});
    QFile::remove(path());
    EXPECT_FALSE(practice::ReadRoster(path(), &faults).has_value());
}

TEST_F(RosterFile, StatusRulesTablesAndOrder) {
    inst.writeRoster({QStringLiteral("1,2015,0,0,\"あおい\",0,\"\",\"\""),
                      QStringLiteral("2,2016,0,0,\"かえで\",0,\"\",\"\""),
                      QStringLiteral("3,2016,0,0,\"さくら\",0,\"\",\"\""),
                      QStringLiteral("4,2016,0,0,\"いつき\",1,\"\",\"\""),
                      QStringLiteral("5,2014,0,0,\"うみ\",2,\"\",\"\""),
                      QStringLiteral("6,2015,0,0,\"え*り\",0,\"\",\"\"")});
    const auto entries = *practice::ReadRoster(path());
    const int schoolYear = 2026;   // 2016 -> grade 4, 2015 -> 5, 2014 -> 6
    auto& ro = fw::S().roster;

    practice::NameList list = practice::RebuildRoster(entries, 1, QStringLiteral("全学年"), schoolYear);
    EXPECT_EQ(ro.PupilCount, 4);
    // Youngest first; within a year the names in descending order.
    ASSERT_EQ(list.rows.size(), 4);
    EXPECT_TRUE(list.rows[0].startsWith(QStringLiteral("小4 さくら")));
    EXPECT_TRUE(list.rows[1].startsWith(QStringLiteral("小4 かえで")));
    EXPECT_TRUE(list.rows[2].startsWith(QStringLiteral("小5 え*り")));
    EXPECT_TRUE(list.rows[3].startsWith(QStringLiteral("小5 あおい")));
    // A "*" in a name does not take the pupil's number with it.
    EXPECT_EQ(practice::PupilNumberOfTagged(list.tagged[2]), 6);
    EXPECT_EQ(list.tagged[2], list.rows[2] + QStringLiteral("*6"));
    EXPECT_EQ(ro.RosterRowToId[1], 1);
    EXPECT_EQ(ro.RosterRowToId[4], 6);
    // Unlisted pupils keep their name, birth year and grade label under their number.
    EXPECT_EQ(ro.RosterNames[4], practice::Fit20(QStringLiteral("いつき")));
    EXPECT_EQ(ro.RosterBirthYears[5], 2014);
    EXPECT_EQ(ro.RosterGradeLabels[5], QStringLiteral("小６"));

    fw::S().settings.ShowStatus2Pupils = 1;
    list = practice::RebuildRoster(entries, 1, QStringLiteral("全学年"), schoolYear);
    EXPECT_EQ(ro.PupilCount, 5);
    EXPECT_TRUE(list.rows.back().startsWith(QStringLiteral("小6 うみ")));

    list = practice::RebuildRoster(entries, 1, QStringLiteral("小５"), schoolYear);
    EXPECT_EQ(list.rows.size(), 2);
    EXPECT_EQ(ro.PupilCount, 5);   // the filter only narrows the list
}

TEST_F(RosterFile, TablesKeepEntriesThatLeftTheRoster) {
    inst.writeRoster({QStringLiteral("9,2016,0,0,\"転校生\",0,\"\",\"\"")});
    practice::RebuildRoster(*practice::ReadRoster(path()), 1, QStringLiteral("全学年"), 2026);
    inst.writeRoster({});
    const auto empty = practice::ReadRoster(path());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    const auto list = practice::RebuildRoster(*empty, 1, QStringLiteral("全学年"), 2026);
    EXPECT_TRUE(list.rows.isEmpty());
    EXPECT_EQ(fw::S().roster.PupilCount, 0);
    EXPECT_EQ(fw::S().roster.RosterNames[9], practice::Fit20(QStringLiteral("転校生")));
}

}  // namespace
