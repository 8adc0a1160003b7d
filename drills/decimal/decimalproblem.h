// The fraction-decimal drill's problem tables, decimal typing and judging, apart from the screen.
#pragma once
#include <QChar>
#include <QString>

namespace decimal {

// One text per level 1..4 of 4-character entries: numerator and denominator in two characters each.
QString DecimalProblemTable(int table);
int entryCount(int table);

struct Problem {
    int table = 0;
    int index = 0;          // 1-based entry of the table
    QString numerator;      // as shown, blanks trimmed
    QString denominator;
    double CorrectAnswer = 0;
};

// Entry k of a table.
Problem entryAt(int table, int k);
// Levels 1..4 use their own table; the mixed level draws a table for every problem.
int tableForLevel(int level);
// Never the entry index of the previous problem, even when the table changed.
Problem drawProblem(int level, int previousIndex);

// What a key did to the typed decimal.
enum class KeyResult { Taken, Dropped, Warning, Judge };
// Space puts the point when there is none yet and judges when there is one; at most five characters
// are typed, though the point that Space puts is not held to that limit.
KeyResult typeKey(QString& typed, QChar c);

bool isCorrect(const QString& typed, double correctAnswer);
// The correct value as the wrong-answer display writes it.
QString decimalText(double v);

}  // namespace decimal
