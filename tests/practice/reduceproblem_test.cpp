// The reduce-fractions drill's problems and judging, without the screen.
#include "framework/foundation/helpers.h"
#include "framework/practice/reduceproblem.h"
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using reduce::PairVerdict;

TEST(VuProblem, LowestTermsOfAProblem) {
    // Each case lists denominator, numerator, gcd, then the reduced denominator and numerator: 6/8
    // has gcd 2 and becomes 3/4, while 4/9 has gcd 1 and stays as it is.
    const struct { int d, n, g, rd, rn; } cases[] = {
        {8, 6, 2, 4, 3}, {24, 12, 12, 2, 1}, {49, 42, 7, 7, 6}, {9, 4, 1, 9, 4},
    };
    for (const auto& c : cases) {
        const reduce::Problem p = reduce::problemOf(c.d, c.n);
        EXPECT_EQ(p.denominator, c.d);
        EXPECT_EQ(p.numerator, c.n);
        EXPECT_EQ(p.gcd, c.g) << c.n << "/" << c.d;
        EXPECT_EQ(p.reducedDenominator, c.rd) << c.n << "/" << c.d;
        EXPECT_EQ(p.reducedNumerator, c.rn) << c.n << "/" << c.d;
    }
}

TEST(VuProblem, DrawnProblemsCanBeReducedWithinTheLevelsRange) {
    // A fixed seed makes the 300 draws for each level the same on every run.
    plat::randomize(7);
    // Levels 0 and 9 are held to level 1's denominators 4 to 13, so a level outside 1 to 3 draws
    // as level 1 does.
    const struct { int level, lowest, highest; } cases[] = {{1, 4, 13}, {2, 4, 23}, {3, 12, 49}, {0, 4, 13}, {9, 4, 13}};
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) {
            const reduce::Problem p = reduce::drawProblem(c.level);
            ASSERT_GT(p.gcd, 1) << c.level;
            ASSERT_EQ(p.gcd, fw::GreatestCommonDivisor(p.numerator, p.denominator));
            ASSERT_TRUE(p.denominator >= c.lowest && p.denominator <= c.highest) << c.level << ": " << p.denominator;
            // Only proper fractions are drawn, with the numerator from 2 up to two below the
            // denominator.
            ASSERT_TRUE(p.numerator >= 2 && p.numerator <= p.denominator - 2) << p.numerator << "/" << p.denominator;
            if (c.level == 3) {
                ASSERT_GE(p.numerator, 10);
            }
            seen.insert(p.denominator);
        }
        // More than four distinct denominators over 300 draws shows the draw covers the range
        // rather than a few values.
        EXPECT_GT(seen.size(), 4u) << c.level;
    }
}

TEST(VuProblem, KeysAndBoxValues) {
    for (const char ch : std::string("/0123456789")) EXPECT_TRUE(reduce::boxTakes(QChar(ch))) << ch;
    for (const char ch : std::string(".-+ a:\b")) EXPECT_FALSE(reduce::boxTakes(QChar(ch))) << ch;
    EXPECT_FALSE(reduce::boxTakes(QChar(0xFF11)));   // a full-width digit
    const struct { const char* text; std::int64_t value; } cases[] = {
        {"12/", 12}, {"/", 0}, {"", 0}, {"007", 7}, {"3/4", 3}, {"/5", 0},
    };
    // Only the leading digits count: "12/" and "3/4" read 12 and 3, "007" reads 7, and a box that
    // is empty or starts with "/" reads 0.
    for (const auto& c : cases) EXPECT_EQ(reduce::boxValue(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(VuProblem, ADenominatorStepDividesTheOneBeforeAndIsAMultipleOfTheLowest) {
    // 12/24 reduced to 1/2: steps may go 24 -> 12 -> 6 -> 2, or 24 -> 8 -> 2, ...
    const struct { std::int64_t typed; int before; bool fits; } cases[] = {
        {12, 24, true},  {8, 24, true},   {2, 24, true},   {24, 24, true},   // the same denominator too
        {6, 12, true},   {4, 8, true},
        {3, 24, false},  {1, 24, false},  {16, 24, false}, {48, 24, false}, {10, 12, false},
        {0, 24, false},  {65544, 24, false}, {1'000'000'000'000LL, 24, false},
    };
    // The third argument is the lowest-terms denominator: 8 fits after 24 because 8 divides 24 and
    // is a multiple of 2, 3 divides 24 but is odd, and 65544 would read as 8 if cut to 16 bits.
    for (const auto& c : cases)
        EXPECT_EQ(reduce::denominatorFits(c.typed, c.before, 2), c.fits) << c.typed << " after " << c.before;
}

TEST(VuProblem, JudgingATypedFraction) {
    // 12/24 reduces to 1/2; each step is a denominator box and the numerator box 2, 4 or 6.
    const struct { std::int64_t d, n; int box; PairVerdict verdict; const char* warning; } cases[] = {
        {2, 1, 2, PairVerdict::Correct, ""},
        {2, 1, 6, PairVerdict::Correct, ""},
        {12, 6, 2, PairVerdict::ReduceFurther, "まだまだできる"},
        {4, 2, 4, PairVerdict::ReduceFurther, "ラストチャンス"},
        {4, 2, 6, PairVerdict::TooManySteps, "もっと短く終わらせなさい！！"},
        {24, 12, 2, PairVerdict::ReduceFurther, "まだまだできる"},   // the problem itself, retyped
        {2, 2, 2, PairVerdict::Wrong, ""},
        {4, 1, 2, PairVerdict::Wrong, ""},
        {12, 5, 2, PairVerdict::Wrong, ""},
        {0, 0, 2, PairVerdict::Wrong, ""},
        {65538, 32769, 2, PairVerdict::Wrong, ""},   // 2/1 in 16 bits: never taken for an answer
    };
    for (const auto& c : cases) {
        // The problem 12/24 is passed as its lowest terms 2 and 1 with the box number, so 2/4
        // counts as a further step in box 4 but as too many steps in box 6.
        const PairVerdict v = reduce::judgePair(c.d, c.n, 2, 1, c.box);
        EXPECT_EQ(v, c.verdict) << c.n << "/" << c.d << " in box " << c.box;
        // Only ReduceFurther and TooManySteps carry a warning, and ReduceFurther's text changes
        // with the box.
        EXPECT_EQ(reduce::pairWarning(v, c.box), QString::fromUtf8(c.warning)) << c.n << "/" << c.d << " in box " << c.box;
    }
}

}  // namespace
