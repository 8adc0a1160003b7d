/*
 * Builds and judges reduce-fractions problems without a screen. problemOf derives a problem's
 * lowest terms from its greatest common divisor, and drawProblem draws random fractions by level
 * until one reduces. boxTakes and boxValue read a typed box, denominatorFits checks one step's
 * denominator, and judgePair with pairWarning turn a typed pair into a verdict and its warning
 * line.
 */
#include "framework/practice/reduceproblem.h"

#include "framework/foundation/helpers.h"
#include "platform/clock.h"

#include <cmath>

namespace reduce {
namespace {

// Typed values above the 16-bit range can be no step of a fraction below 50.
constexpr std::int64_t Largest16 = 32767;

int floorInt(double x) { return int(std::floor(x)); }

}  // namespace

Problem problemOf(int d, int n) {
    Problem p;
    p.denominator = d;
    p.numerator = n;
    p.gcd = fw::GreatestCommonDivisor(n, d);
    // A gcd of 0 leaves the fraction as it is rather than dividing by zero.
    p.reducedDenominator = p.gcd ? d / p.gcd : d;
    p.reducedNumerator = p.gcd ? n / p.gcd : n;
    return p;
}

Problem drawProblem(int level) {
    int d = 0, n = 0;
    do {
        const double r1 = plat::rnd();
        const double r2 = plat::rnd();
        if (level == 3) {
            d = floorInt(40 * r1 + 10);
            // The numerator runs from 10 to d - 2, always below the denominator.
            n = floorInt((d - 11) * r2 + 10);
        } else if (level == 2) {
            d = floorInt(20 * r1 + 4);
            // With d from 4 up, n runs from 2 to d - 2; e.g. r1 = r2 = 0.5 gives d = 9, n = 5,
            // coprime, so it draws again.
            n = floorInt((d - 3) * r2 + 2);
        } else {
            d = floorInt(10 * r1 + 4);
            n = floorInt((d - 3) * r2 + 2);
        }
    } while (fw::GreatestCommonDivisor(n, d) <= 1);
    return problemOf(d, n);
}

bool boxTakes(QChar ch) { return ch.unicode() >= u'/' && ch.unicode() <= u'9'; }

std::int64_t boxValue(const QString& text) {
    std::int64_t v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') break;
        // Past 10^12 further digits are dropped, so long input cannot overflow.
        if (v < 1'000'000'000'000LL) v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

bool denominatorFits(std::int64_t v, int before, int reduced) {
    if (v <= 0 || reduced <= 0) return false;
    // E.g. before 12, reduced 3: 6 fits (12 % 6 and 6 % 3 are 0), 4 does not.
    return v <= Largest16 && v >= reduced && before % v == 0 && v % reduced == 0;
}

PairVerdict judgePair(std::int64_t d, std::int64_t n, int reducedD, int reducedN, int box) {
    if (d == reducedD && n == reducedN) return PairVerdict::Correct;
    bool reducible = false;
    if (d <= Largest16 && n <= Largest16 && d > 0 && n > 0) {
        const int h = fw::GreatestCommonDivisor(int(d), int(n));
        // E.g. 6/2 against lowest terms 3/1: gcd 2 gives 3/1, so it counts as a partial step.
        reducible = h > 0 && d % h == 0 && n % h == 0 && d / h == reducedD && n / h == reducedN;
    }
    if (!reducible) return PairVerdict::Wrong;
    // Box 6 is the third and last step, so a partial step there is too many.
    return box < 6 ? PairVerdict::ReduceFurther : PairVerdict::TooManySteps;
}

QString pairWarning(PairVerdict v, int box) {
    if (v == PairVerdict::ReduceFurther)
        return box == 2 ? QStringLiteral("まだまだできる") : QStringLiteral("ラストチャンス");
    if (v == PairVerdict::TooManySteps) return QStringLiteral("もっと短く終わらせなさい！！");
    return QString();
}

}  // namespace reduce
