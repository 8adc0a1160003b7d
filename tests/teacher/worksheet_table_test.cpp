// The worksheet table built from the source file: levels, blanking, order and page settings.
#include "tests/teacher/worksheet_support.h"

#include "platform/clock.h"

#include <QFile>
#include <QSet>

namespace {

using wstest::WorksheetTest;

// The numbers expected in column 1 of rows 1 to 15, in order; every one of those rows gets its
// number, whether or not a record filled it.
const QStringList Circled = {QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③"), QStringLiteral("④"),
                             QStringLiteral("⑤"), QStringLiteral("⑥"), QStringLiteral("⑦"), QStringLiteral("⑧"),
                             QStringLiteral("⑨"), QStringLiteral("⑩"), QStringLiteral("⑪"), QStringLiteral("⑫"),
                             QStringLiteral("⑬"), QStringLiteral("⑭"), QStringLiteral("⑮")};

// Collects the cells of row r from column `from` to column `to`, both included. The defaults 2 to
// 4 are the record's a, b and c texts, which sit after column 1's number; row 0 is the header.
QStringList row(const teacher::ModPrintState& m, int r, int from = 2, int to = 4) {
    QStringList out;
    for (int c = from; c <= to; ++c) out << m.cell(r, c);
    return out;
}

TEST_F(WorksheetTest, KeepsTheRecordsOfTheChosenLevelsInFileOrderWithTheWorksheetPageSettings) {
    // Choosing levels 1 and 3 should keep records 1, 3 and 4, the "3.0" line and the short last
    // line: five rows from ten lines.
    writeSource({record(1, 1), record(2, 2), record(3, 3), record(1, 4),
                 // a level is compared as a number; levels off the list and stray texts select nothing
                 QStringLiteral("3.0,\"a5\",\"b5\",\"c5\",,,,,"), QStringLiteral("9,\"x\",\"x\",\"x\",,,,,"),
                 QStringLiteral("0,\"x\",\"x\",\"x\",,,,,"), QStringLiteral("ab,\"x\",\"x\",\"x\",,,,,"),
                 QStringLiteral("2.5,\"x\",\"x\",\"x\",,,,,"),
                 // a last record cut short is kept with what it has
                 QStringLiteral("1,\"a6\",\"b6\"")});
    ASSERT_TRUE(teacher::BuildWorksheetTable(choose({1, 3})));

    // Records at levels 9 and 0, and those with the level "ab" or "2.5", are not counted, so the
    // count is 5.
    EXPECT_EQ(fw::S().identity.PrintSourceRows, 5);
    const QList<QStringList> expected = {{"a1", "b1", "c1"}, {"a3", "b3", "c3"}, {"a4", "b4", "c4"},
                                         {"a5", "b5", "c5"}, {"a6", "b6", ""}};
    // The short record "a6","b6" fills only columns 2 and 3, and column 4 stays empty.
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(row(m, r), expected[r - 1]) << "row " << r;
    EXPECT_EQ(row(m, 0, 1, 4), (QStringList{"", "１列目", "２列目", "３列目"}));
    for (int r = 1; r <= 15; ++r) EXPECT_EQ(m.cell(r, 1), Circled[r - 1]);
    // Rows past the kept records stay empty, but the table still has 15 rows (PrintRowCount "15").
    for (int r = 6; r <= 15; ++r) EXPECT_EQ(row(m, r), (QStringList{"", "", ""})) << "row " << r;
    EXPECT_EQ(m.PrintRowCount, "15");
    EXPECT_EQ(m.PrintColCount, "4");
    // PrintColLeft is read from index 1. Four columns have five edges, as fractions of the width:
    // column 1's number runs from 0 to 0.05, and the last column from 0.8 to 1.
    EXPECT_EQ(std::vector<double>(m.PrintColLeft.begin() + 1, m.PrintColLeft.begin() + 6),
              (std::vector<double>{0, 0.05, 0.6, 0.8, 1}));
    EXPECT_EQ(m.PrintLayout, "2");
    EXPECT_EQ(m.PrintPortrait, "1");
    EXPECT_EQ(m.PrintCopies, "1");
    EXPECT_EQ(m.PrintHidePreview, "0");
    EXPECT_EQ(m.PrintAutoPrint, "0");
}

// Twelve level-2 records, built once per option. Each case checks the column count, the edges, the
// header and where each blanked text went.
TEST_F(WorksheetTest, EachBlankingOptionMovesItsCellsIntoTheAnswerColumns) {
    QStringList lines;
    for (int k = 1; k <= 12; ++k) lines << record(2, k);
    writeSource(lines);
    struct Case {
        int option;
        int cols;
        std::vector<double> edges;
        QStringList header;
    };
    const Case cases[] = {
        {2, 5, {0, 0.05, 0.4, 0.6, 0.8, 1}, {"１列目", "２列目", "３列目", "４列目"}},
        {3, 6, {0, 0.05, 0.4, 0.6, 0.8, 0.9, 1}, {"１列目", "２列目", "３列目", "４列目", "５列目"}},
        {4, 5, {0, 0.05, 0.4, 0.6, 0.8, 1}, {"１列目", "２列目", "３列目", "４列目"}},
        {5, 6, {0, 0.05, 0.4, 0.6, 0.8, 0.9, 1}, {"１列目", "２列目", "３列目", "４列目", "５列目"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Resetting before each case keeps one case's answer columns out of the next. The fixed
        // seed makes the random blanks the same on each run.
        teacher::resetModPrint();
        plat::randomize(7);
        teacher::BuildWorksheetTable(choose({2}, c.option));
        EXPECT_EQ(m.PrintColCount, QString::number(c.cols));
        // The slice runs from index 1 to cols + 2, so it holds cols + 1 edges. For example, option
        // 3 has 6 columns and 7 edges, from 0 to 1.
        EXPECT_EQ(std::vector<double>(m.PrintColLeft.begin() + 1, m.PrintColLeft.begin() + c.cols + 2), c.edges);
        EXPECT_EQ(row(m, 0, 2, c.cols), c.header);
        QSet<int> blankedColumns;
        for (int r = 1; r <= 12; ++r) {
            // Without shuffling, row r holds record r, so its texts are a<r>, b<r> and c<r>.
            const QStringList original = {QStringLiteral("a%1").arg(r), QStringLiteral("b%1").arg(r),
                                          QStringLiteral("c%1").arg(r)};
            QStringList answers;
            for (int col = 2; col <= 4; ++col) {
                const QString cell = m.cell(r, col);
                // An empty cell among columns 2 to 4 counts as a blank, and its text becomes the
                // next expected answer, in column order. A cell that is not empty must keep its
                // text unchanged.
                if (cell.isEmpty()) {
                    answers << original[col - 2];
                    blankedColumns << col;
                } else {
                    EXPECT_EQ(cell, original[col - 2]);
                }
            }
            // Option 2 moves one blank into column 5, and option 3 moves two into columns 5 and 6.
            // Option 4 never blanks column 2. Option 5 always moves b and c out, giving a, "", "",
            // b, c.
            switch (c.option) {
            case 2: ASSERT_EQ(answers.size(), 1); EXPECT_EQ(m.cell(r, 5), answers[0]); break;
            case 3: ASSERT_EQ(answers.size(), 2); EXPECT_EQ(row(m, r, 5, 6), answers); break;
            case 4:
                ASSERT_EQ(answers.size(), 1);
                EXPECT_FALSE(m.cell(r, 2).isEmpty());
                EXPECT_EQ(m.cell(r, 5), answers[0]);
                break;
            case 5: EXPECT_EQ(row(m, r, 2, 6), (QStringList{original[0], "", "", original[1], original[2]})); break;
            }
        }
        // The blank is drawn anew for each row; option 5 always blanks the same two.
        if (c.option == 2) {
            // With seed 7 and 12 rows, option 2's draw blanks each of the three columns at least
            // once.
            EXPECT_EQ(blankedColumns, (QSet<int>{2, 3, 4}));
        }
        if (c.option == 4 || c.option == 5) {
            EXPECT_EQ(blankedColumns, (QSet<int>{3, 4}));
        }
    }
}

// Thirty level-4 records, shuffled with seed 3. Every row must still hold one record's three
// texts, every record must appear once, and at least one row must be out of file order.
TEST_F(WorksheetTest, ShufflingDrawsTheRowsFromAllKeptRecordsWithTheirCellsTogether) {
    QStringList lines;
    for (int k = 1; k <= 30; ++k) lines << record(4, k);
    writeSource(lines);
    plat::randomize(3);
    teacher::BuildWorksheetTable(choose({4}, 1, true));
    QSet<QString> seen;
    bool moved = false;
    for (int r = 1; r <= 30; ++r) {
        const QStringList cells = row(m, r);
        // The record number k is the a-text without its leading "a".
        const QString k = cells[0].mid(1);
        EXPECT_EQ(cells, (QStringList{"a" + k, "b" + k, "c" + k}));
        seen << k;
        moved = moved || k != QString::number(r);
    }
    EXPECT_EQ(seen.size(), 30);
    EXPECT_TRUE(moved);

    // One kept record swaps with itself.
    writeSource({record(4, 1)});
    teacher::BuildWorksheetTable(choose({4}, 1, true));
    EXPECT_EQ(row(m, 1), (QStringList{"a1", "b1", "c1"}));
}

TEST_F(WorksheetTest, NoRecordsOrNoFileLeaveEmptyRowsUnderTheHeaderAndNumbers) {
    writeSource({record(1, 1), record(1, 2)});
    // Option 3 blanks two of the three texts in row 1, which puts answers in columns 5 and 6.
    teacher::BuildWorksheetTable(choose({1}, 3));
    ASSERT_EQ(m.cell(1, 2).isEmpty() + m.cell(1, 3).isEmpty() + m.cell(1, 4).isEmpty(), 2);

    // A level without records: nothing of the earlier build shows in the printed rows.
    EXPECT_TRUE(teacher::BuildWorksheetTable(choose({5}, 1)));
    EXPECT_EQ(fw::S().identity.PrintSourceRows, 0);
    for (int r = 1; r <= 15; ++r) {
        EXPECT_EQ(row(m, r, 2, 6), (QStringList{"", "", "", "", ""})) << "row " << r;
        EXPECT_EQ(m.cell(r, 1), Circled[r - 1]);
    }
    EXPECT_EQ(m.cell(0, 2), "１列目");
    EXPECT_EQ(m.PrintColCount, "4");

    QFile::remove(inst.programFolder + QStringLiteral("プロト.csv"));
    // With no source file the build returns false, but the layout and option 2's header (column 5
    // is "４列目") are still set.
    EXPECT_FALSE(teacher::BuildWorksheetTable(choose({1}, 2)));
    EXPECT_EQ(fw::S().identity.PrintSourceRows, 0);
    EXPECT_EQ(m.PrintLayout, "2");
    EXPECT_EQ(m.cell(0, 5), "４列目");
}

TEST_F(WorksheetTest, AnOptionWithFewerColumnsLeavesTheOldAnswersUnprinted) {
    writeSource({record(1, 1)});
    // The option 5 build leaves b1 and c1 in columns 5 and 6. The option 1 build then leaves those
    // cells as they are, and its column count of 4 keeps them off the printed page.
    teacher::BuildWorksheetTable(choose({1}, 5));
    teacher::BuildWorksheetTable(choose({1}, 1));
    EXPECT_EQ(row(m, 1), (QStringList{"a1", "b1", "c1"}));
    EXPECT_EQ(row(m, 1, 5, 6), (QStringList{"b1", "c1"}));   // still there, beyond the printed columns
    EXPECT_EQ(m.PrintColCount, "4");
}

TEST_F(WorksheetTest, KeepsAtMostTheRowsTheTableHolds) {
    QStringList lines;
    // There are 1005 records, but the table keeps only the first 1000, in file order.
    for (int k = 1; k <= 1005; ++k) lines << record(6, k);
    writeSource(lines);
    teacher::BuildWorksheetTable(choose({6}));
    EXPECT_EQ(fw::S().identity.PrintSourceRows, 1000);
    EXPECT_EQ(row(m, 1000), (QStringList{"a1000", "b1000", "c1000"}));
}

}  // namespace
