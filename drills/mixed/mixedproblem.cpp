/*
 * Draws mixed-number problems, builds their hint texts and judges the three answer fields, keeping
 * no screen state. drawFraction repeats reduceDraw until the result is not whole; the hints and
 * isCorrect then read whole() and rest() of that fraction.
 */
#include "drills/mixed/mixedproblem.h"

#include "framework/foundation/helpers.h"
#include "platform/clock.h"
#include "platform/text.h"

#include <cmath>

namespace mixed {

int directionForLevel(int level) {
    if (level == 1) return ToMixed;
    if (level == 2) return ToImproper;
    return int(std::floor(2 * plat::rnd() + 1));
}

// Example: d0 = 4, w0 = 2, e = 6 gives n0 = 14 and g = 2, so 7/2; d0 = 2, w0 = 1, e = 2 gives 4/2
// reduced to 2/1, which is whole.
Fraction reduceDraw(int d0, int w0, int e) {
    const int n0 = e + w0 * d0;
    const int g = fw::GreatestCommonDivisor(d0, n0);
    return Fraction{n0 / g, d0 / g};
}

Fraction drawFraction() {
    for (;;) {
        const int d0 = int(std::floor(9 * plat::rnd() + 2));
        const int w0 = int(std::floor(9 * plat::rnd() + 1));
        const int e = int(std::floor(9 * plat::rnd() + 2));
        const Fraction f = reduceDraw(d0, w0, e);
        if (f.n % f.d != 0) return f;
    }
}

QString hintProblemText(int direction, const Fraction& f) {
    if (direction == ToMixed) return QStringLiteral("%1÷%2＝").arg(f.n).arg(f.d);
    return QStringLiteral("%1×%2＋%3＝").arg(f.whole()).arg(f.d).arg(f.rest());
}

QString hintFullText(int direction, const Fraction& f) {
    if (direction == ToMixed)
        return hintProblemText(direction, f) + QStringLiteral("%1あまり%2").arg(f.whole()).arg(f.rest());
    return hintProblemText(direction, f) + QString::number(f.n);
}

// After 2 correct answers each hint timer waits 3000 ms.
int hintIntervalMs(int correctCount) { return correctCount * 500 + 2000; }

bool isCorrect(int direction, const Fraction& f, const QString& field4, const QString& field5,
               const QString& field6) {
    const double whole = plat::Val(field4), den = plat::Val(field5), num = plat::Val(field6);
    // For 7/3 the fields must read 2, 3 and 1, in the order whole part, denominator, numerator.
    if (direction == ToMixed) return den == f.d && num == f.rest() && whole == f.whole();
    // The whole-part field is not used in this direction, so this asks for the numerator n.
    return den == f.d && den * whole + num == f.n;
}

QString typeIntoField(const QString& field, QChar c) {
    // A third digit is ignored, so each field holds at most two digits.
    if (c < u'0' || c > u'9' || field.size() >= 2) return field;
    return field + c;
}

}  // namespace mixed
