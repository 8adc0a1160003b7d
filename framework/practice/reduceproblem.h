// The reduce-fractions drill's problems and judging, apart from the screen: a fraction to reduce in
// up to three steps, each step typed as a denominator and a numerator.
#pragma once
#include <QChar>
#include <QString>
#include <cstdint>

namespace reduce {

// A fraction to reduce, its greatest common divisor and its lowest terms.
struct Problem {
    int denominator = 0, numerator = 0, gcd = 0;
    int reducedDenominator = 0, reducedNumerator = 0;
};
Problem problemOf(int denominator, int numerator);
// One problem of the level, drawn until it can be reduced. Level 1 draws denominators 4..13, level 2
// 4..23, level 3 10..49; any other level draws as level 1, so that it never loops for ever.
Problem drawProblem(int level);

// A box takes the digits and "/", as many as are typed; a "/" ends the number that the box holds.
bool boxTakes(QChar ch);
// The value of a box: its leading digits, 0 when none ("0002" is 2); saturates far above any answer.
std::int64_t boxValue(const QString& text);

// A denominator typed as a step must divide the one before it (the problem's, or the last step's)
// and be a multiple of the lowest terms' denominator.
bool denominatorFits(std::int64_t typed, int denominatorBefore, int reducedDenominator);

// The verdict on the fraction typed into the boxes that end at numerator box `box` (2, 4 or 6).
enum class PairVerdict {
    Correct,        // the lowest terms
    ReduceFurther,  // right so far, but not the lowest terms; a further step is open
    TooManySteps,   // not the lowest terms in the last step: wrong
    Wrong,
};
PairVerdict judgePair(std::int64_t denominator, std::int64_t numerator, int reducedDenominator,
                      int reducedNumerator, int box);
// The warning line of a verdict: "まだまだできる" after the first step, "ラストチャンス" after the
// second, "もっと短く終わらせなさい！！" after the last; empty when there is none.
QString pairWarning(PairVerdict v, int box);

}  // namespace reduce
