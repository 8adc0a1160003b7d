/*
 * Checks the addition drill's problem logic without any window. It covers how a level chooses
 * between the kind whose sum stays below the denominator and the mixed-number kind, and how a
 * problem is filled into numbered cells from a supplied random source. It also covers how the
 * cursor steps over answer cells, how a typed character is classified and how answer cells are
 * judged. A scripted random source makes problems exact, and a run of thousands of problems checks
 * the ranges each kind must keep.
 */
#include "drills/add/cells.h"
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace {

// Hands out the given random numbers in order; a test that asks for more fails.
struct Script {
    std::vector<double> v;
    std::size_t i = 0;
    Script(std::initializer_list<double> l) : v(l) {}
    // The returned callable holds a pointer to this Script, so the Script must outlive every call.
    // Once the script runs out, it reports a test failure and returns 0.0 so the code under test
    // can still finish.
    add::Random fn() {
        return [this] {
            if (i >= v.size()) {
                ADD_FAILURE() << "more random numbers drawn than scripted";
                return 0.0;
            }
            return v[i++];
        };
    }
};

// Builds a 1-based array of cell texts with index 0 unused; every cell not listed stays empty.
std::array<QString, add::CellSlots + 1> texts(std::initializer_list<std::pair<int, const char*>> cells) {
    std::array<QString, add::CellSlots + 1> t;
    for (auto [i, s] : cells) t[std::size_t(i)] = QString::fromUtf8(s);
    return t;
}

TEST(AddCells, ProblemKindByLevel) {
    struct Case { int level; double r; int kind; };
    // At levels 1 and 2 the kind is fixed whatever is drawn. At level 3 the draw splits at 0.5, so
    // 0.49 gives kind 1 and 0.5 gives kind 2.
    for (Case c : {Case{1, 0.9, 1}, Case{2, 0.1, 2}, Case{3, 0.0, 1}, Case{3, 0.49, 1}, Case{3, 0.5, 2},
                   Case{3, 0.99, 2}}) {
        Script s{c.r};
        EXPECT_EQ(add::problemKindFor(c.level, s.fn()), c.kind) << c.level << " " << c.r;
    }
}

TEST(AddCells, ScriptedProblemFillsCellsAndRedrawsAFailingPair) {
    // Level 1: d = 6, then 5 + 5 is not below 6 and is drawn again as 1 + 2.
    Script s{0.0, 0.9, 0.9, 0.0, 0.3};
    add::CellProblem p = add::makeAdditionProblem(1, s.fn());
    // All five numbers must be used: level 1 draws none for the kind, one for the denominator and
    // two for each pair of numerators, the rejected pair included.
    EXPECT_EQ(s.i, s.v.size());
    EXPECT_EQ(p.kind, 1);
    EXPECT_EQ(p.CellCount, 6);
    // Cells 1 to 4 hold the question 6, 1, 6, 2, and cells 5 and 6 hold the answer's denominator
    // and unreduced numerator. For this kind, hidden cells 8 and 9 repeat them while 7 and 10 stay
    // 0.
    const std::array<int, 11> want{0, 6, 1, 6, 2, 6, 3, 0, 6, 3, 0};
    EXPECT_EQ(p.CellAnswer, want);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(p.GivenCell[i], 1);
    for (int i : {7, 8, 9, 10}) EXPECT_EQ(p.HiddenCell[i], 1);
    EXPECT_EQ(p.firstAnswerCell(), 5);

    // Level 2: 7/9 + 5/9 = 12/9 = 1 3/9, all nine cells in use.
    Script k2{0.75, 0.8, 0.5};
    p = add::makeAdditionProblem(2, k2.fn());
    // The mixed number puts the whole part 1 in cell 7 and the remainder 12 − 9 = 3 in cell 9, and
    // cell 10 stays 0.
    const std::array<int, 11> want2{0, 9, 7, 9, 5, 9, 12, 1, 9, 3, 0};
    EXPECT_EQ(p.CellAnswer, want2);
    EXPECT_EQ(p.CellCount, 9);
    for (int i = 5; i <= 9; ++i) EXPECT_TRUE(p.isAnswerCell(i)) << i;
}

TEST(AddCells, EveryProblemKeepsToItsKind) {
    plat::randomize(7);
    bool sawKind[3] = {};
    for (int level = 1; level <= 3; ++level) {
        for (int n = 0; n < 2000; ++n) {
            add::CellProblem p = add::makeAdditionProblem(level, add::defaultRandom());
            const int d = p.CellAnswer[5], sum = p.CellAnswer[6];
            ASSERT_GE(d, 6);
            ASSERT_LE(d, 9);
            ASSERT_GE(p.CellAnswer[2], 1);
            ASSERT_GE(p.CellAnswer[4], 1);
            ASSERT_EQ(sum, p.CellAnswer[2] + p.CellAnswer[4]);
            if (level != 3) {
                ASSERT_EQ(p.kind, level);
            }
            sawKind[p.kind] = true;
            // The sum never equals d: kind 1 keeps it below d, and kind 2 keeps it from d + 1 to
            // 2d − 2, for example 10 to 16 when d is 9.
            if (p.kind == 1) {
                ASSERT_LT(sum, d);
                ASSERT_EQ(p.CellCount, 6);
            } else {
                ASSERT_GE(sum, d + 1);
                ASSERT_LE(sum, 2 * d - 2);
                ASSERT_EQ(p.CellAnswer[7], 1);
                ASSERT_EQ(p.CellAnswer[9], sum - d);
                ASSERT_EQ(p.CellCount, 9);
            }
        }
    }
    // Level 3 must produce both kinds within its 2000 problems; sawKind[0] is never set.
    EXPECT_TRUE(sawKind[1] && sawKind[2]);
}

TEST(AddCells, CursorStepsOverAnswerCellsAndWraps) {
    Script s1{0.5, 0.15, 0.45}, s2{0.75, 0.8, 0.5};
    const add::CellProblem k1 = add::makeAdditionProblem(1, s1.fn());
    const add::CellProblem k2 = add::makeAdditionProblem(2, s2.fn());
    struct Case { const add::CellProblem* p; int from; int left; int right; int rightNoWrap; };
    // Left always wraps, so in kind 1 it goes from 5 to 6. Right wraps from the last answer cell
    // back to 5, but with wrapping off it stays where it is.
    for (Case c : {Case{&k1, 5, 6, 6, 6}, Case{&k1, 6, 5, 5, 6}, Case{&k2, 5, 9, 6, 6},
                   Case{&k2, 7, 6, 8, 8}, Case{&k2, 9, 8, 5, 9}}) {
        EXPECT_EQ(add::stepLeft(*c.p, c.from), c.left) << c.p->kind << " from " << c.from;
        EXPECT_EQ(add::stepRight(*c.p, c.from), c.right) << c.p->kind << " from " << c.from;
        EXPECT_EQ(add::stepRight(*c.p, c.from, false), c.rightNoWrap) << c.p->kind << " from " << c.from;
    }
}

TEST(AddCells, TypedKeys) {
    using E = add::KeyEffect;
    struct Case { const char* entry; char c; E effect; };
    // An entry of three characters warns on any key, even one that would be dropped from a shorter
    // entry. Otherwise digits and / * , - . are appended and every other character is dropped.
    for (Case c : {Case{"", '7', E::Append}, Case{"1", '0', E::Append}, Case{"12", '/', E::Append},
                   Case{"", '*', E::Append}, Case{"", ',', E::Append}, Case{"", '-', E::Append},
                   Case{"", '.', E::Append}, Case{"", '+', E::Drop}, Case{"", ')', E::Drop},
                   Case{"", ':', E::Drop}, Case{"", 'a', E::Drop}, Case{"", ' ', E::Drop},
                   Case{"123", '4', E::Warn}, Case{"1/2", 'a', E::Warn}, Case{"999", ' ', E::Warn}}) {
        EXPECT_EQ(add::typedKeyEffect(QString::fromUtf8(c.entry), QChar(c.c)), c.effect)
            << '"' << c.entry << "\" + '" << c.c << "'";
    }
}

TEST(AddCells, JudgingWantsTheUnreducedSum) {
    // 2/8 + 4/8
    Script s{0.5, 0.15, 0.45};
    const add::CellProblem p = add::makeAdditionProblem(1, s.fn());
    ASSERT_EQ(p.CellAnswer[6], 6);
    struct Case { const char* d; const char* n; int result; };
    // 1 means right and 2 wrong. Leading zeros and a trailing "." or "/8" still read as the
    // number, while "6.5", "-8", an empty cell or the reduced 3/4 are judged wrong.
    for (Case c : {Case{"8", "6", 1}, Case{"08", "6", 1}, Case{"8.", "006", 1}, Case{"4", "3", 2},
                   Case{"8", "", 2}, Case{"", "6", 2}, Case{"8", "6/8", 1}, Case{"8", "6.5", 2},
                   Case{"-8", "6", 2}}) {
        EXPECT_EQ(add::judgeCells(p, texts({{5, c.d}, {6, c.n}})), c.result) << c.d << " " << c.n;
    }
    // Cells that are not answer cells are not judged.
    EXPECT_EQ(add::judgeCells(p, texts({{1, "x"}, {5, "8"}, {6, "6"}, {7, "5"}})), 1);
}

}  // namespace
