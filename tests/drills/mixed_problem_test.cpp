// The mixed-number drill's problems, hints and judging, without the screen.
#include "drills/mixed/mixedproblem.h"
#include "platform/clock.h"

#include <QSet>
#include <gtest/gtest.h>
#include <numeric>

using mixed::Fraction;

// 9 × 9 × 9 = 729 argument triples are reduced; those left whole are skipped and the rest must
// give 288 distinct fractions.
TEST(MixedProblem, EveryDrawReducesToOneOf288ImproperFractions) {
    QSet<QPair<int, int>> seen;
    for (int d0 = 2; d0 <= 10; ++d0)
        for (int w0 = 1; w0 <= 9; ++w0)
            for (int e = 2; e <= 10; ++e) {
                const Fraction f = mixed::reduceDraw(d0, w0, e);
                // Lowest terms is checked before the whole-number skip, so even skipped results
                // must come back reduced.
                ASSERT_EQ(std::gcd(f.n, f.d), 1) << f.n << "/" << f.d;
                if (f.n % f.d == 0) continue;   // drawn again
                EXPECT_GE(f.d, 2);
                EXPECT_LE(f.d, 10);
                // Whole parts run from 1 to 13, beyond the single digit of the drawn arguments.
                EXPECT_GE(f.whole(), 1);
                EXPECT_LE(f.whole(), 13);
                seen.insert({f.n, f.d});
            }
    EXPECT_EQ(seen.size(), 288);
    // 12/8 comes out as 3/2; 6/3 would be whole and is never shown.
    const Fraction twelveEighths = mixed::reduceDraw(8, 1, 4);
    EXPECT_EQ(twelveEighths.n, 3);
    EXPECT_EQ(twelveEighths.d, 2);
    // Neither 6/3 nor its reduced form 2/1 is kept: whole values never enter the set.
    EXPECT_FALSE(seen.contains({6, 3}));
    EXPECT_FALSE(seen.contains({2, 1}));
}

TEST(MixedProblem, DrawnFractionsAreNeverWholeAndDirectionsFollowTheLevel) {
    // A fixed seed makes the 2000 draws repeat from run to run.
    plat::randomize(7);
    QSet<int> level3;
    for (int i = 0; i < 2000; ++i) {
        const Fraction f = mixed::drawFraction();
        ASSERT_NE(f.n % f.d, 0) << f.n << "/" << f.d;
        ASSERT_EQ(std::gcd(f.n, f.d), 1);
        EXPECT_EQ(mixed::directionForLevel(1), mixed::ToMixed);
        EXPECT_EQ(mixed::directionForLevel(2), mixed::ToImproper);
        // Level 3 alone may vary its direction, and both directions must appear within 2000 calls.
        level3.insert(mixed::directionForLevel(3));
    }
    EXPECT_EQ(level3, (QSet<int>{mixed::ToMixed, mixed::ToImproper}));
}

TEST(MixedProblem, HintsWriteTheProblemAsASumToWork) {
    const Fraction sevenThirds{7, 3};
    // ToMixed works the division (7 ÷ 3 gives 2 remainder 1); ToImproper works it back (2 × 3 + 1
    // = 7). The short text stops at the equals sign and the full text adds the result.
    EXPECT_EQ(mixed::hintProblemText(mixed::ToMixed, sevenThirds), QStringLiteral("7÷3＝"));
    EXPECT_EQ(mixed::hintFullText(mixed::ToMixed, sevenThirds), QStringLiteral("7÷3＝2あまり1"));
    EXPECT_EQ(mixed::hintProblemText(mixed::ToImproper, sevenThirds), QStringLiteral("2×3＋1＝"));
    EXPECT_EQ(mixed::hintFullText(mixed::ToImproper, sevenThirds), QStringLiteral("2×3＋1＝7"));
    const Fraction big{59, 5};   // whole part above 9
    // 59 ÷ 5 gives 11 remainder 4, so the whole part takes two digits in the hint.
    EXPECT_EQ(mixed::hintFullText(mixed::ToMixed, big), QStringLiteral("59÷5＝11あまり4"));
}

TEST(MixedProblem, HintDelayGrowsHalfASecondPerNetCorrectAnswer) {
    // 2000 ms plus 500 ms per net correct answer: after 9, 2000 + 4500 = 6500.
    EXPECT_EQ(mixed::hintIntervalMs(0), 2000);
    EXPECT_EQ(mixed::hintIntervalMs(1), 2500);
    EXPECT_EQ(mixed::hintIntervalMs(9), 6500);
}

TEST(MixedProblem, JudgingComparesTheFieldsByValue) {
    struct Case { int dir; QString f4, f5, f6; bool ok; };
    const Fraction f{7, 3};
    // For 7/3 in ToMixed the fields are whole part, denominator and numerator (2, 3, 1); in
    // ToImproper the whole-part field stays empty and 3 and 7 are denominator and numerator. 14/6
    // fails because it is not reduced.
    const Case cases[] = {
        {mixed::ToMixed, "2", "3", "1", true},
        {mixed::ToMixed, "02", "03", "01", true},    // leading zeros are values all the same
        {mixed::ToMixed, "", "3", "1", false},       // an empty whole part counts as 0
        {mixed::ToMixed, "1", "3", "4", false},      // equal in value but not a mixed number
        {mixed::ToMixed, "2", "6", "2", false},      // not in lowest terms
        {mixed::ToImproper, "", "3", "7", true},
        {mixed::ToImproper, "", "6", "14", false},
        {mixed::ToImproper, "", "3", "", false},
        {mixed::ToImproper, "", "", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mixed::isCorrect(c.dir, f, c.f4, c.f5, c.f6), c.ok)
            << c.dir << " [" << c.f4.toStdString() << "|" << c.f5.toStdString() << "|" << c.f6.toStdString() << "]";
}

TEST(MixedProblem, FieldsTakeTwoDigitsAndNothingElse) {
    struct Case { QString before; QChar key; QString after; };
    // A field holds at most two digits, so "50" ignores a third; every non-digit key here, the
    // non-ASCII character included, leaves the field as it was.
    const Case cases[] = {
        {"", u'5', "5"}, {"5", u'0', "50"}, {"50", u'7', "50"},
        {"1", u'a', "1"}, {"1", u'-', "1"}, {"1", u'.', "1"}, {"", u'+', ""}, {"", QChar(0xFF11), ""},
    };
    // typeIntoField returns the new text instead of editing in place, unlike decimal::typeKey.
    for (const Case& c : cases)
        EXPECT_EQ(mixed::typeIntoField(c.before, c.key), c.after) << c.before.toStdString();
}
