// The nine cells of a fraction problem and the rules the drill applies to them, without widgets:
// making problems, moving the cursor, what a typed key does, judging.
#pragma once
#include <QChar>
#include <QString>
#include <array>
#include <functional>

namespace add {

constexpr int CellSlots = 9;   // cells 1..9; element 0 is the off-screen template

// Cells: 1/2 first fraction (denominator, numerator), 3/4 second, 5/6 the result, 7 whole part,
// 8/9 the mixed number's fraction.
struct CellProblem {
    int kind = 1;
    std::array<int, 11> CellAnswer{};    // 0..10
    std::array<int, 21> GivenCell{};     // 0..20
    std::array<int, 101> HiddenCell{};   // 0..100
    int CellCount = 6;

    bool isAnswerCell(int i) const {
        return i >= 1 && i <= CellSlots && !GivenCell[std::size_t(i)] && !HiddenCell[std::size_t(i)];
    }
    int firstAnswerCell() const;
};

// A uniform random number r, 0 <= r < 1.
using Random = std::function<double()>;
Random defaultRandom();

// Level 1 kind 1, level 2 kind 2, level 3 either, drawn anew for every problem.
int problemKindFor(int level, const Random& r);

// a/d + b/d with one denominator d of 6..9: kind 1 sums below 1, kind 2 above 1 (shown also as a
// mixed number).
CellProblem makeAdditionProblem(int level, const Random& r);

// Cursor steps over answer cells only. Right wraps past CellCount to the first answer cell; Left
// wraps before the first answer cell to CellCount. Without wrap a step past the end stays put.
int stepRight(const CellProblem& p, int cell, bool wrap = true);
int stepLeft(const CellProblem& p, int cell);

// What a typed key does to a cell already holding `entry` (Space and Backspace are handled before).
enum class KeyEffect { Append, Drop, Warn };
constexpr int CellCharLimit = 3;
KeyEffect typedKeyEffect(const QString& entry, QChar c);

// True when the cell's text reads the cell's value (its leading number; empty reads 0).
bool cellReadsValue(const QString& text, int value);
// 1 when every answer cell 1..CellCount reads its value, else 2.
int judgeCells(const CellProblem& p, const std::array<QString, CellSlots + 1>& texts);

// Countdown boxes: over the ten seconds up to a marker time the ten boxes of its group (first box
// `firstBox`) go one a second from the left, the last at the marker. Returns the boxes to hide at
// `elapsed` seconds as first..last; first > last when none.
struct BoxRange { int first = 1, last = 0; };
BoxRange countdownToHide(int marker, int firstBox, int elapsed);
// The second countdown to the pass-line time on the "Pass" group (boxes 30..39): one box a tick.
BoxRange passLineBoxToHide(int passLineTime, int elapsed);

}  // namespace add
