/*
 * Builds the worksheet print table in ModPrint from the source file. Records of the chosen levels
 * fill rows 1 onwards, with three texts in columns 2..4, and the rows may be shuffled. The
 * blanking option then moves some texts into columns 5 and 6. Column edges, headers, circled row
 * numbers and fixed page settings are written last, so a single call to BuildWorksheetTable
 * prepares everything the print needs.
 */
#include "framework/teacher/worksheet.h"

#include "framework/foundation/state.h"
#include "framework/teacher/ModPrint.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <cmath>

namespace teacher {

namespace {

// Each source record is read as nine items, but only items 0..3 are used: the level and three
// texts.
constexpr int ItemsPerRecord = 9;
// The table always prints 15 rows, however many records were kept.
constexpr int PrintedRows = 15;

// A random whole number from base to base+n-1, since rnd() stays below 1; for example, draw(3, 2)
// gives 2, 3 or 4.
int draw(double n, double base) { return int(std::floor(n * plat::rnd() + base)); }

// Edges go into PrintColLeft from index 1, and the column count is one less than the number of
// edges: six edges give five columns.
void setEdges(ModPrintState& m, std::initializer_list<double> edges) {
    int c = 1;
    for (double e : edges) m.PrintColLeft[c++] = e;
    m.PrintColCount = QString::number(int(edges.size()) - 1);
}

}  // namespace

QString WorksheetSourcePath() {
    QString app = fw::S().folders.AppFolder;
    if (app.isEmpty()) app = plat::programFolder() + QLatin1Char('/');
    // The doubled separator names the same file.
    return plat::resolve(app + QStringLiteral("\\プロト.csv"));
}

bool BuildWorksheetTable(const WorksheetChoice& choice) {
    auto& m = ModPrint();
    plat::ItemReader in;
    // When the file is unreadable the loop is skipped, but the table is still cleared and laid
    // out, and the result reports the failure.
    const bool readable = in.open(WorksheetSourcePath());

    int n = 0;
    while (readable && !in.atEnd()) {
        QString items[ItemsPerRecord];
        for (auto& it : items) it = in.nextText();
        const double level = plat::Val(items[0]);
        // A level outside the list's 1..8, or not whole, selects nothing; more than the table holds
        // is left out.
        if (level != std::floor(level) || level < 1 || level > 8 || !choice.levels[int(level)]) continue;
        if (n >= PrintTableRows) continue;
        ++n;
        // Items 1..3 go to columns 2..4, leaving column 1 free for the row number.
        for (int c = 2; c <= 4; ++c) m.PrintTable(n, c) = items[c - 1];
    }
    fw::S().identity.PrintSourceRows = n;

    // Rows that this build does not fill print empty rather than an earlier build's texts.
    for (int r = n + 1; r <= PrintedRows; ++r)
        for (int c = 2; c <= 6; ++c) m.PrintTable(r, c).clear();

    // Makes 2n random swaps of rows within 1..n; drawing the same row twice leaves it in place,
    // and with n = 0 nothing happens.
    if (choice.shuffle) {
        for (int k = 0; k < 2 * n; ++k) {
            const int a = draw(n, 1);
            const int b = draw(n, 1);
            for (int c = 2; c <= 4; ++c) std::swap(m.PrintTable(a, c), m.PrintTable(b, c));
        }
    }

    const int option = choice.option;
    auto moveTo = [&](int row, int from, int to) {
        m.PrintTable(row, to) = m.PrintTable(row, from);
        m.PrintTable(row, from).clear();
    };
    for (int i = 1; i <= n; ++i) {
        switch (option) {
        // Option 2 moves one of columns 2, 3 or 4 into column 5.
        case 2: moveTo(i, draw(3, 2), 5); break;
        // Option 3 keeps one of columns 2..4 and moves the other two, in order, to columns 5 and
        // 6; for example, keep = 3 moves column 2 to 5 and column 4 to 6.
        case 3: {
            const int keep = draw(3, 2);
            int to = 5;
            for (int c = 2; c <= 4; ++c)
                if (c != keep) moveTo(i, c, to++);
            break;
        }
        // Option 4 moves column 3 or 4 into column 5, and column 2 always stays.
        case 4: moveTo(i, draw(2, 3), 5); break;
        // Option 5 always moves columns 3 and 4 to columns 5 and 6.
        case 5: moveTo(i, 3, 5); moveTo(i, 4, 6); break;
        default: break;
        }
    }

    // Edges are fractions of the width: options 2 and 4 give five columns, options 3 and 5 give
    // six, and any other option gives four.
    switch (option) {
    case 2: case 4: setEdges(m, {0, 0.05, 0.4, 0.6, 0.8, 1}); break;
    case 3: case 5: setEdges(m, {0, 0.05, 0.4, 0.6, 0.8, 0.9, 1}); break;
    default: setEdges(m, {0, 0.05, 0.6, 0.8, 1}); break;
    }
    m.PrintTable(0, 2) = QStringLiteral("１列目");
    m.PrintTable(0, 3) = QStringLiteral("２列目");
    m.PrintTable(0, 4) = QStringLiteral("３列目");
    if (option >= 2 && option <= 5) m.PrintTable(0, 5) = QStringLiteral("４列目");
    if (option == 3 || option == 5) m.PrintTable(0, 6) = QStringLiteral("５列目");
    m.PrintRowCount = QString::number(PrintedRows);

    // Twenty circled numerals cover the 15 printed rows, and row r takes the r-th one.
    const QString circled = QStringLiteral("①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬⑭⑮⑯⑰⑱⑲⑳");
    for (int r = 1; r <= PrintedRows; ++r) m.PrintTable(r, 1) = circled.mid(r - 1, 1);

    m.PrintLayout = QStringLiteral("2");
    m.PrintPortrait = QStringLiteral("1");
    m.PrintCopies = QStringLiteral("1");
    m.PrintHidePreview = QStringLiteral("0");
    m.PrintAutoPrint = QStringLiteral("0");
    return readable;
}

}  // namespace teacher
