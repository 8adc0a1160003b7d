/*
 * Tests sub::makeSubtractionProblem with scripted random numbers. script hands out a fixed list in
 * order and fails the test if more are drawn. A table of cases checks each problem's kind and
 * cells. A judging test checks that the difference is wanted unreduced. A seeded run of 2000
 * problems per level checks the ranges and kinds.
 */
#include "drills/sub/subgenerator.h"
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

add::Random script(std::vector<double> v) {
    // The index sits in a shared_ptr, so every copy of the callable moves through one position.
    auto i = std::make_shared<std::size_t>(0);
    return [v, i] {
        if (*i >= v.size()) {
            ADD_FAILURE() << "more random numbers drawn than scripted";
            // Returning 0.0 lets the generator finish, so the other expectations still report.
            return 0.0;
        }
        return v[(*i)++];
    };
}

TEST(SubGenerator, ScriptedProblems) {
    struct Case {
        int level;
        std::vector<double> r;
        int kind;
        std::array<int, 11> cells;
    };
    // 9/7 - 3/7: the minuend may be improper. 4/8 - 3/8. 1 - 2/6 (answer 4/6, cells 1 and 2 hold d).
    // Level 3 draws the kind first.
    const Case cases[] = {
        {1, {0.25, 0.85, 0.4}, 1, {0, 7, 9, 7, 3, 7, 6, 0, 7, 6, 0}},
        {1, {0.5, 0.0, 0.3}, 1, {0, 8, 4, 8, 3, 8, 1, 0, 8, 1, 0}},
        {2, {0.0, 0.25}, 2, {0, 6, 6, 6, 2, 6, 4, 0, 6, 4, 0}},
        {3, {0.7, 0.0, 0.25}, 2, {0, 6, 6, 6, 2, 6, 4, 0, 6, 4, 0}},
        {3, {0.2, 0.99, 0.99, 0.99}, 1, {0, 9, 16, 9, 8, 9, 8, 0, 9, 8, 0}},
    };
    // Cell layout by the first case {0,7,9,7,3,7,6,0,7,6,0}: 1–2 minuend 9/7, 3–4 subtrahend 3/7,
    // 5–6 the answer 6/7 (9−3), 8–9 repeat it, 0 and 10 hold 0.
    for (const Case& c : cases) {
        const add::CellProblem p = sub::makeSubtractionProblem(c.level, script(c.r));
        EXPECT_EQ(p.kind, c.kind) << c.level;
        EXPECT_EQ(p.CellAnswer, c.cells) << c.level;
        EXPECT_EQ(p.CellCount, 6);
        EXPECT_EQ(p.firstAnswerCell(), 5);
        // Cells 1 and 2 are hidden only in kind 2, where the minuend is drawn as a plain 1.
        EXPECT_EQ(p.HiddenCell[1] == 1, c.kind == 2);
        EXPECT_EQ(p.HiddenCell[2] == 1, c.kind == 2);
        for (int i : {7, 8, 9, 10}) EXPECT_EQ(p.HiddenCell[i], 1) << i;
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(p.GivenCell[i], 1) << i;
    }
}

TEST(SubGenerator, JudgingWantsTheUnreducedDifference) {
    const add::CellProblem p = sub::makeSubtractionProblem(2, script({0.0, 0.25}));   // 1 - 2/6
    // Sized CellSlots+1 so indexes match cell numbers; only the answer cells 5 and 6 are filled.
    std::array<QString, add::CellSlots + 1> t;
    t[5] = "6"; t[6] = "4";
    EXPECT_EQ(add::judgeCells(p, t), 1);
    t[5] = "3"; t[6] = "2";
    // 2/3 equals 4/6 but is judged 2, not 1.
    EXPECT_EQ(add::judgeCells(p, t), 2);
}

TEST(SubGenerator, EveryProblemKeepsToItsKind) {
    // A fixed seed makes the 6000 problems repeatable.
    plat::randomize(11);
    bool improper = false, sawKind[3] = {};
    for (int level = 1; level <= 3; ++level) {
        for (int n = 0; n < 2000; ++n) {
            const add::CellProblem p = sub::makeSubtractionProblem(level, add::defaultRandom());
            const int d = p.CellAnswer[1], s = p.CellAnswer[4], q = p.CellAnswer[6];
            ASSERT_GE(d, 6);
            ASSERT_LE(d, 9);
            ASSERT_GE(s, 1);
            // Together with q ≥ 1 below, the minuend numerator is always above s.
            ASSERT_LE(s, d - 1);
            ASSERT_GE(q, 1);
            ASSERT_EQ(p.CellAnswer[2] - s, q);
            ASSERT_EQ(p.CellAnswer[5], d);
            // Level 3 mixes kinds, so the kind is pinned only at levels 1 and 2.
            if (level != 3) {
                ASSERT_EQ(p.kind, level);
            }
            sawKind[p.kind] = true;
            if (p.kind == 2) {
                ASSERT_EQ(p.CellAnswer[2], d);
            }
            // Only kind 1 can be improper, since kind 2's numerator equals d.
            if (p.CellAnswer[2] > d) improper = true;
        }
    }
    EXPECT_TRUE(improper);
    // sawKind is indexed by kind 1 and 2; slot 0 stays unused.
    EXPECT_TRUE(sawKind[1] && sawKind[2]);
}

}  // namespace
