// The mixed-number drill's problems, hints and judging, apart from the screen.
#pragma once
#include <QChar>
#include <QString>

namespace mixed {

// n/d in lowest terms, never a whole number; w r/d as a mixed number.
struct Fraction {
    int n = 0;
    int d = 1;
    int whole() const { return n / d; }
    int rest() const { return n % d; }
};

enum Direction { ToMixed = 1, ToImproper = 2 };

// Level 1 asks improper -> mixed, level 2 the reverse, level 3 either, drawn for each problem.
int directionForLevel(int level);
// One draw of the problem maker: denominator d0 (2..10), whole part w0 (1..9), extra part e (2..10),
// reduced by their common divisor. The result may be whole; the caller draws again then.
Fraction reduceDraw(int d0, int w0, int e);
// Draws until the fraction is not whole.
Fraction drawFraction();

// "7÷3＝" and "7÷3＝2あまり1"; "2×3＋1＝" and "2×3＋1＝7".
QString hintProblemText(int direction, const Fraction& f);
QString hintFullText(int direction, const Fraction& f);
// Both hint timers wait this long; each net correct answer gives the pupil half a second more.
int hintIntervalMs(int correctCount);

// Fields 4 (whole part), 5 (denominator), 6 (numerator) as typed; an empty field counts as 0.
bool isCorrect(int direction, const Fraction& f, const QString& field4, const QString& field5,
               const QString& field6);

// A field takes digits only, at most two; anything else is dropped without a sound.
QString typeIntoField(const QString& field, QChar c);

}  // namespace mixed
