// School grades, grade marks, the grade filter, the greatest common divisor, the rankings' merge sort and the trimming
// of roster names.
#include "framework/foundation/helpers.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

TEST(Helpers, SchoolGradeAndTheYearMoreOffBeforeTheStartMonth) {
    // A pupil born in 2010: sign-in's grade, and the other-pupils list's and record editor's grade.
    const struct { QDate today; int startMonth, signIn, oneLower; } cases[] = {
        {QDate(2017, 3, 31), 4, 0, -1},  {QDate(2017, 4, 1), 4, 1, 1},     // the day the school year turns
        {QDate(2018, 3, 31), 4, 1, 0},   {QDate(2017, 12, 31), 4, 1, 1},
        {QDate(2018, 1, 1), 4, 1, 0},    // a new calendar year, the same school year
        {QDate(2017, 1, 1), 1, 1, 1},    // the school year starts in January: never early
        {QDate(2017, 12, 31), 13, 0, -1}, {QDate(2017, 6, 1), 0, 1, 1},   // settings out of 1..12
    };
    for (const auto& c : cases) {
        const QString at = c.today.toString(Qt::ISODate) + QStringLiteral(" start %1").arg(c.startMonth);
        EXPECT_EQ(fw::SchoolGrade(fw::SchoolYearFor(c.today, c.startMonth), 2010), c.signIn) << qPrintable(at);
        EXPECT_EQ(fw::GradeOneLowerBeforeStartMonth(c.today, c.startMonth, 2010), c.oneLower) << qPrintable(at);
    }
}

TEST(Helpers, GradeMark) {
    const struct { int grade; const char* mark; } cases[] = {
        {1, "①"}, {2, "②"}, {3, "③"}, {4, "④"}, {5, "⑤"}, {6, "⑥"}, {7, "Ⅰ"}, {8, "Ⅱ"}, {9, "Ⅲ"},
        {0, "　"}, {10, "　"}, {-1, "　"},
    };
    for (const auto& c : cases) EXPECT_EQ(fw::GradeMark(c.grade), QString::fromUtf8(c.mark)) << c.grade;
}

TEST(Helpers, GradeInSelectedGroup) {
    // For each filter: the grades from -1 to 11 it keeps.
    const struct { const char* filter; std::vector<int> kept; } cases[] = {
        {"全学年", {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"家族", {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"小学生全体", {1, 2, 3, 4, 5, 6}},
        {"中学生全体", {7, 8, 9}},
        {"小１", {1}}, {"小４", {4}}, {"小６", {6}},
        {"中１", {7}}, {"中３", {9}},
    };
    for (const auto& c : cases) {
        for (int g = -1; g <= 11; ++g) {
            const bool keep = std::find(c.kept.begin(), c.kept.end(), g) != c.kept.end();
            EXPECT_EQ(fw::GradeInSelectedGroup(g, QString::fromUtf8(c.filter)), std::optional<int>(keep ? 1 : 0))
                << c.filter << " " << g;
        }
    }
    for (const char* other : {"", "小1", "高１", " 全学年"})
        EXPECT_EQ(fw::GradeInSelectedGroup(3, QString::fromUtf8(other)), std::nullopt) << other;
}

TEST(Helpers, GreatestCommonDivisor) {
    const struct { int a, b, gcd; } cases[] = {
        {12, 18, 6}, {18, 12, 6}, {7, 7, 7}, {1, 99, 1}, {99, 1, 1}, {13, 5, 1}, {32767, 32767, 32767},
        {6, 0, 6}, {0, 6, 6}, {0, 0, 1},   // never 0, so a caller may always divide by it
    };
    for (const auto& c : cases) EXPECT_EQ(fw::GreatestCommonDivisor(c.a, c.b), c.gcd) << c.a << "," << c.b;
}

TEST(Helpers, MinutesSinceSignInWrapOnlyAtARealMidnight) {
    struct Case { int now, start, minutes; };
    const Case cases[] = {
        {36000 + 359, 36000, 5},
        {36000, 36000, 0},
        {35999, 36000, 0},              // a reading a second before the sign-in's is no midnight
        {36000 - 300, 36000, 0},        // nor a clock set back a few minutes
        {120, 86400 - 180, 5},          // signed in before midnight, read after it
        {0, 86399, 0},
        {86399, 0, 1439},
    };
    for (const Case& c : cases) EXPECT_EQ(fw::MinutesSinceSignIn(c.now, c.start), c.minutes) << c.now << " " << c.start;
}

TEST(Helpers, MergeSortTakesTheRightHalfFirstOnEqualKeys) {
    std::vector<std::int32_t> keys{0, 5, 3, 5};
    std::vector<QString> names{"-", "A", "B", "C"};
    fw::MergeSortByKey(3, keys, names);
    EXPECT_EQ(keys, (std::vector<std::int32_t>{0, 3, 5, 5}));
    EXPECT_EQ(names, (std::vector<QString>{"-", "B", "C", "A"}));

    // All keys equal: the input comes out reversed.
    std::vector<std::int32_t> same(8, 4);
    std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7};
    fw::MergeSortByKey(7, same, order);
    EXPECT_EQ(order, (std::vector<int>{0, 7, 6, 5, 4, 3, 2, 1}));

    // Entries beyond n stay where they are; n of 0 or 1 changes nothing.
    std::vector<std::int32_t> k{9, 8, 7, 6, 5, 1};
    std::vector<int> p{0, 1, 2, 3, 4, 5};
    fw::MergeSortByKey(4, k, p);
    EXPECT_EQ(k, (std::vector<std::int32_t>{9, 5, 6, 7, 8, 1}));
    EXPECT_EQ(p, (std::vector<int>{0, 4, 3, 2, 1, 5}));
    for (int n : {0, 1}) {
        std::vector<std::int32_t> k1{0, 9, 1};
        std::vector<int> p1{0, 1, 2};
        fw::MergeSortByKey(n, k1, p1);
        EXPECT_EQ(k1, (std::vector<std::int32_t>{0, 9, 1}));
        EXPECT_EQ(p1, (std::vector<int>{0, 1, 2}));
    }
}

TEST(Helpers, MergeSortOrdersLongRankings) {
    std::vector<std::int32_t> keys{0};
    std::vector<int> pay{0};
    for (int i = 1; i <= 1001; ++i) {
        keys.push_back((i * 7919) % 613 - 300);
        pay.push_back(i);
    }
    const auto original = keys;
    fw::MergeSortByKey(1001, keys, pay);
    for (int i = 1; i <= 1001; ++i) {
        EXPECT_EQ(keys[i], original[pay[i]]) << i;   // payloads travel with their keys
        if (i > 1) {
            EXPECT_LE(keys[i - 1], keys[i]) << i;
        }
    }
}

TEST(Helpers, TrimBlanksTakesHalfWidthBlanksOnly) {
    const struct { const char* in; const char* out; const char* trailingOut; } cases[] = {
        {"  山田 太郎          ", "山田 太郎", "  山田 太郎"},   // inner blank kept
        {"　佐藤　", "　佐藤　", "　佐藤　"},                    // full-width blanks stay
        {" \t鈴木\t ", "\t鈴木\t", " \t鈴木\t"},
        {"     ", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fw::TrimBlanks(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(fw::TrimTrailingBlanks(QString::fromUtf8(c.in)), QString::fromUtf8(c.trailingOut)) << c.in;
    }
}

}  // namespace
