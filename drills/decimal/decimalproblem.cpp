/*
 * Builds fraction problems from fixed text tables and handles the typed decimal, apart from the
 * screen. drawProblem chooses a table with tableForLevel and an entry unlike the previous index;
 * entryAt cuts that entry's two numbers out and divides them. typeKey edits the typed text one key
 * at a time, and isCorrect compares it with the stored quotient.
 */
#include "drills/decimal/decimalproblem.h"

#include "platform/clock.h"
#include "platform/text.h"

#include <cmath>

namespace decimal {

QString DecimalProblemTable(int table) {
    switch (table) {
    case 1: return QStringLiteral(" 1 2 1 4 1 5 1 8 2 4 2 5 2 8 110 210");
    case 2: return QStringLiteral(" 3 2 3 4 3 5 3 6 4 5 4 8 5 2 5 4 310 410 510");
    case 3: return QStringLiteral(" 6 4 6 5 7 2 7 5 8 5 9 2 9 4 9 5 9 6 610 710 810 910");
    case 4: return QStringLiteral("10 410 8102020 830 4");
    default: return QString();
    }
}

// Only whole 4-character entries count; a partial entry at the end is left out.
int entryCount(int table) { return int(DecimalProblemTable(table).size() / 4); }

Problem entryAt(int table, int k) {
    const QString t = DecimalProblemTable(table);
    Problem p;
    p.table = table;
    p.index = k;
    // Entry k starts at offset 4*(k-1): for k = 3 the numerator is characters 8..9 and the
    // denominator 10..11, trimmed before parsing.
    p.numerator = t.mid(4 * (k - 1), 2).trimmed();
    p.denominator = t.mid(4 * (k - 1) + 2, 2).trimmed();
    p.CorrectAnswer = plat::Val(p.numerator) / plat::Val(p.denominator);
    return p;
}

int tableForLevel(int level) {
    if (level >= 1 && level <= 4) return level;
    // With rnd in [0,1) this yields 1..4, so each problem may come from a different table.
    return int(std::floor(4 * plat::rnd() + 1));
}

Problem drawProblem(int level, int previousIndex) {
    const int table = tableForLevel(level);
    const int count = entryCount(table);
    int k;
    do {
        k = int(std::floor(plat::rnd() * count)) + 1;
    } while (k == previousIndex);
    return entryAt(table, k);
}

KeyResult typeKey(QString& typed, QChar c) {
    if (c == u' ') {
        if (typed.contains(u'.')) return KeyResult::Judge;
        typed += u'.';
        // The Space goes on as a key: past the limit it earns the warning, otherwise it is dropped.
        return typed.size() >= 5 ? KeyResult::Warning : KeyResult::Taken;
    }
    if (c == u'\b') {
        if (!typed.isEmpty()) typed.chop(1);
        return KeyResult::Taken;
    }
    // The length check comes before the character filter, so at five characters any key, even one
    // that would be dropped, gives Warning.
    if (typed.size() >= 5) return KeyResult::Warning;
    if (c.unicode() < 42 || c.unicode() > 57) return KeyResult::Dropped;
    typed += c;
    return KeyResult::Taken;
}

// The comparison is exact: the typed text must parse to the same double as the stored quotient.
bool isCorrect(const QString& typed, double correctAnswer) { return plat::Val(typed) == correctAnswer; }

QString decimalText(double v) { return QString::number(v, 'g', 15); }

}  // namespace decimal
