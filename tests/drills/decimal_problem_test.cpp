// The fraction-decimal drill's tables, typing and judging, without the screen.
#include "drills/decimal/decimalproblem.h"
#include "platform/clock.h"

#include <QSet>
#include <gtest/gtest.h>

using decimal::KeyResult;

TEST(DecimalProblem, TablesHoldTheFractionsOfEachLevel) {
    // Row 0 is left empty so that expected[t] lines up with table number t; tables count from 1 to
    // 4 and entries within a table count from 1, hence expected[t][k - 1] below.
    const QStringList expected[] = {
        {},
        {"1/2", "1/4", "1/5", "1/8", "2/4", "2/5", "2/8", "1/10", "2/10"},
        {"3/2", "3/4", "3/5", "3/6", "4/5", "4/8", "5/2", "5/4", "3/10", "4/10", "5/10"},
        {"6/4", "6/5", "7/2", "7/5", "8/5", "9/2", "9/4", "9/5", "9/6", "6/10", "7/10", "8/10", "9/10"},
        {"10/4", "10/8", "10/20", "20/8", "30/4"},
    };
    for (int t = 1; t <= 4; ++t) {
        // ASSERT stops at the first table whose size is wrong, before the inner loop could index
        // past the end of expected[t].
        ASSERT_EQ(decimal::entryCount(t), expected[t].size()) << t;
        for (int k = 1; k <= decimal::entryCount(t); ++k) {
            const decimal::Problem p = decimal::entryAt(t, k);
            // The entry's numerator and denominator are joined with a slash and compared as text
            // with the row, so a reordered table fails here even if the values match.
            EXPECT_EQ(p.numerator + u'/' + p.denominator, expected[t][k - 1]);
            // Every value can be typed whole: at most five characters.
            EXPECT_LE(decimal::decimalText(p.CorrectAnswer).size(), 5) << p.CorrectAnswer;
        }
    }
    // Entry 3 of table 4 is 10/20, exactly 0.5, so the double compares equal. Entry 4 of table 1
    // is 1/8, whose text "0.125" uses all five characters. Entry 5 of table 4 is 30/4, which gives
    // "7.5".
    EXPECT_EQ(decimal::entryAt(4, 3).CorrectAnswer, 0.5);
    EXPECT_EQ(decimal::decimalText(decimal::entryAt(1, 4).CorrectAnswer), QStringLiteral("0.125"));
    EXPECT_EQ(decimal::decimalText(decimal::entryAt(4, 5).CorrectAnswer), QStringLiteral("7.5"));
}

TEST(DecimalProblem, TheSameEntryNeverComesTwiceInARow) {
    // A fixed seed makes the 600 draws of each level repeat from run to run.
    plat::randomize(11);
    // Levels 1 to 4 draw only from their own table; level 5 draws from all four.
    for (int level = 1; level <= 5; ++level) {
        // 0 matches no entry, since indices start at 1.
        int previous = 0;
        QSet<int> tables, entries;
        for (int i = 0; i < 600; ++i) {
            const decimal::Problem p = decimal::drawProblem(level, previous);
            // Only the index is compared with the previous draw, not the table, so on level 5 the
            // same index is refused even when the table changes.
            ASSERT_NE(p.index, previous) << "level " << level;
            ASSERT_GE(p.index, 1);
            ASSERT_LE(p.index, decimal::entryCount(p.table));
            if (level <= 4) {
                ASSERT_EQ(p.table, level);
            }
            tables.insert(p.table);
            // table * 100 + index gives each entry its own key because no table has 100 entries;
            // table 3, entry 7 becomes 307.
            entries.insert(p.table * 100 + p.index);
            previous = p.index;
        }
        if (level == 5) {
            EXPECT_EQ(tables.size(), 4);
            // 9 + 11 + 13 + 5 = 38, so every entry of every table must turn up within 600 mixed
            // draws.
            EXPECT_EQ(entries.size(), 9 + 11 + 13 + 5);
        } else {
            EXPECT_EQ(entries.size(), decimal::entryCount(level));
        }
    }
}

// Keys typed one after another, from an empty answer: the text they leave and what the last one did.
TEST(DecimalProblem, TypingPutsThePointAndKeepsFiveCharacters) {
    // Keys go one by one into an answer that starts empty; "\b" is Backspace. The taken keys shown
    // run from '*' to '9' in character order, while ')' just below and ':' just above are dropped
    // like letters.
    struct Case { QString keys; QString typed; KeyResult last; };
    const Case cases[] = {
        {"0.125", "0.125", KeyResult::Taken},
        {".125", ".125", KeyResult::Taken},
        {"0.1250", "0.125", KeyResult::Warning},    // the fifth character is the last one taken
        {"0 125", "0.125", KeyResult::Taken},       // the first Space puts the point
        {" ", ".", KeyResult::Taken},
        {"  ", ".", KeyResult::Judge},
        {"0.5 ", "0.5", KeyResult::Judge},
        {"12345 ", "12345.", KeyResult::Warning},   // the point goes in all the same
        {"12345  ", "12345.", KeyResult::Judge},
        {"1234 ", "1234.", KeyResult::Warning},
        {"7a", "7", KeyResult::Dropped},
        {"7)", "7", KeyResult::Dropped},
        {"7:", "7", KeyResult::Dropped},
        {"*+,-./", "*+,-.", KeyResult::Warning},
        {"12\b3", "13", KeyResult::Taken},
        {"\b", "", KeyResult::Taken},
        {"12345\b6", "12346", KeyResult::Taken},
        {"12345a", "12345", KeyResult::Warning},    // full: any key earns the warning
    };
    for (const Case& c : cases) {
        QString typed;
        KeyResult last = KeyResult::Dropped;
        for (QChar k : c.keys) {
            // typeKey edits the text in place and returns what the key did.
            last = decimal::typeKey(typed, k);
            // Once a key returns Judge the answer is judged, so later keys in the case are never
            // typed.
            if (last == KeyResult::Judge) break;
        }
        EXPECT_EQ(typed, c.typed) << c.keys.toStdString();
        // Both results are compared as ints, so a mismatch prints as plain numbers.
        EXPECT_EQ(int(last), int(c.last)) << c.keys.toStdString();
    }
}

TEST(DecimalProblem, AnswersAreComparedByExactValue) {
    // The typed text is checked against num / den; "1/2", ".", "" and "-.5" fail, while zeros at
    // either end and a trailing point after a full number, as in "0.50.", still pass.
    struct Case { QString typed; int num, den; bool ok; };
    const Case cases[] = {
        {"0.125", 1, 8, true},  {".125", 1, 8, true},   {"0.12", 1, 8, false},
        {"0.1", 1, 10, true},   {"0.2", 2, 10, true},   {"0.3", 3, 10, true},
        {"0.7", 7, 10, true},   {"0.9", 9, 10, true},   {"0.6", 3, 5, true},
        {"0.5", 3, 6, true},    {"0.5", 10, 20, true},  {"1.5", 9, 6, true},
        {"1.25", 10, 8, true},  {"2.5", 20, 8, true},   {"7.5", 30, 4, true},
        {"7.50", 30, 4, true},  {"07.5", 30, 4, true},  {"1/2", 1, 2, false},
        {".", 1, 2, false},     {"", 1, 2, false},      {"-.5", 1, 2, false},
        {"0.50.", 1, 2, true},  {"2.25", 9, 4, true},   {"1.8", 9, 5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decimal::isCorrect(c.typed, double(c.num) / double(c.den)), c.ok)
            << c.typed.toStdString() << " for " << c.num << "/" << c.den;
}
