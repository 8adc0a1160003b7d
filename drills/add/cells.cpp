/*
 * Holds the widget-free rules of the fraction drills: makeAdditionProblem fills a CellProblem, and
 * the form applies stepRight, stepLeft, typedKeyEffect, judgeCells and the box-range helpers to
 * it.
 */
#include "drills/add/cells.h"

#include "platform/clock.h"
#include "platform/text.h"

#include <cmath>

namespace add {

int CellProblem::firstAnswerCell() const {
    for (int i = 1; i <= CellCount; ++i)
        if (isAnswerCell(i)) return i;
    // When there is no answer cell, this falls back to CellCount.
    return CellCount;
}

Random defaultRandom() {
    return [] { return plat::rnd(); };
}

int problemKindFor(int level, const Random& r) {
    switch (level) {
    case 2: return 2;
    // floor(2r + 1) is 1 for r < 0.5 and 2 otherwise.
    case 3: return int(std::floor(2 * r() + 1));
    default: return 1;   // level 1; the program has no other levels
    }
}

CellProblem makeAdditionProblem(int level, const Random& r) {
    CellProblem p;
    p.kind = problemKindFor(level, r);
    // d is 6..9 and a, b are 1..d-1. The loop redraws until kind 1 sums below d or kind 2 sums
    // above d, so a + b = d is never kept.
    const int d = int(std::floor(4 * r() + 6));
    int a = 0, b = 0;
    do {
        a = int(std::floor(1 + (d - 1) * r()));
        b = int(std::floor(1 + (d - 1) * r()));
    } while (p.kind == 1 ? a + b >= d : a + b <= d);
    // Example: d = 7, a = 4, b = 5 gives sum 9, whole part 1 and remainder 2, which fills the
    // cells as 7/4, 7/5, 7/9, 1, 7/2 (denominator first).
    p.CellAnswer = {0, d, a, d, b, d, a + b, (a + b) / d, d, (a + b) % d, 0};
    if (p.kind == 1) {
        for (int i : {7, 8, 9, 10}) p.HiddenCell[std::size_t(i)] = 1;
        p.CellCount = 6;
    } else {
        p.CellCount = 9;
    }
    for (int i = 1; i <= 4; ++i) p.GivenCell[std::size_t(i)] = 1;
    return p;
}

int stepRight(const CellProblem& p, int cell, bool wrap) {
    for (int i = cell + 1; i <= p.CellCount; ++i)
        if (p.isAnswerCell(i)) return i;
    return wrap ? p.firstAnswerCell() : cell;
}

int stepLeft(const CellProblem& p, int cell) {
    for (int i = cell - 1; i >= 1; --i)
        if (p.isAnswerCell(i)) return i;
    return p.CellCount;
}

KeyEffect typedKeyEffect(const QString& entry, QChar c) {
    if (entry.size() >= CellCharLimit) return KeyEffect::Warn;
    const ushort u = c.unicode();
    // "*" "," "-" "." "/" and the digits; "+" belongs to the acknowledgement.
    if (u < 42 || u > 57 || u == '+') return KeyEffect::Drop;
    return KeyEffect::Append;
}

bool cellReadsValue(const QString& text, int value) { return plat::Val(text) == double(value); }

int judgeCells(const CellProblem& p, const std::array<QString, CellSlots + 1>& texts) {
    for (int i = 1; i <= p.CellCount; ++i)
        if (p.isAnswerCell(i) && !cellReadsValue(texts[std::size_t(i)], p.CellAnswer[std::size_t(i)]))
            return 2;
    return 1;
}

BoxRange countdownToHide(int marker, int firstBox, int elapsed) {
    // With marker 60, elapsed 51 hides box firstBox alone and elapsed 60 hides all ten; before 51
    // or after 60, no box is hidden.
    if (marker < elapsed || (long long)elapsed < (long long)marker - 9) return {};
    return {firstBox, firstBox + (elapsed - marker + 9)};
}

BoxRange passLineBoxToHide(int passLineTime, int elapsed) {
    const long long k = (long long)passLineTime - elapsed;
    if (k < 0 || k > 9) return {};
    // With k seconds left, box 39 - k is hidden: 9 seconds left is box 30, and none left is box
    // 39.
    return {39 - int(k), 39 - int(k)};
}

}  // namespace add
