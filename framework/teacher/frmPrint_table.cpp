// The page composer's table layouts: the worksheet table (layout 2) and the 百問計算 sheet (layout 6),
// and the fitting of a cell text into its cell that both use.
#include "framework/foundation/state.h"
#include "framework/teacher/ModPrint.h"
#include "framework/teacher/frmPrint.h"

#include <algorithm>

namespace teacher {

// ---- the cell text --------------------------------------------------------------------------------

void frmPrint::文字表示3(const QString& text) {
    cell.TextTooBig = 0;
    List2->clear();
    List2->addItem(text);
    cell.TrialFontSize = std::int16_t(std::clamp(whole(cell.BaseFontSize), 1, 32767));
    if (num(ModPrint().PrintColFixed) != 0) {
        // A column of a fixed size is drawn once at that size.
        Command3_Click();
        return;
    }
    // From the base size down, a point at a time, to the first size that fits.
    for (;;) {
        cell.TextTooBig = 0;
        Command3_Click();
        if (cell.TextTooBig != 1 || stopped()) break;
        if (cell.TrialFontSize <= 1) {
            // Fits at no size: drawn at the smallest.
            drawing_.forceDraw = true;
            cell.TextTooBig = 0;
            Command3_Click();
            drawing_.forceDraw = false;
            break;
        }
        --cell.TrialFontSize;
    }
}

void frmPrint::Command3_Click() {
    RichTextBox1.setWidth(cell.CellWidth * printerWidth_);
    RichTextBox1.setFontSize(cell.TrialFontSize);
    double L = cell.TrialFontSize * 300.0 / 12;
    if (PrintMode == 0) L *= PreviewScale;
    if (!yieldNow() || stopped()) return;
    std::vector<QStringList> items;
    for (int i = 0; i < List2->count(); ++i) items.push_back(breakLines(RichTextBox1, List2->item(i)->text()));
    const bool fitted = num(ModPrint().PrintColFixed) == 0;
    if (cell.AutoFit == 1 && fitted && !drawing_.forceDraw) {
        // One line more than the text uses must fit into the row.
        for (const QStringList& lines : items) {
            if ((lines.size() + 1) * L >= TargetHeight * cell.RowHeight) {
                cell.TextTooBig = 1;
                return;
            }
        }
    }
    if (!yieldNow() || stopped()) return;
    int n = 1;
    for (const QStringList& lines : items)
        for (const QString& line : lines) {
            wrappedLine(10000 * cell.CellLeft, cell.RowTop + 10000 * (n - 1) * L / TargetHeight, line,
                        cell.TrialFontSize);
            ++n;
        }
}

void frmPrint::bbb() {
    RichTextBox1.setWidth(PreviewScale * twips(Picture3).width());
    RichTextBox1.setFontSize(cell.TrialFontSize);
    const double L = cell.TrialFontSize * 300.0 / 12 * (PrintMode == 0 ? PreviewScale : 1);
    int n = 0;
    for (int i = 0; i < List2->count(); ++i)
        for (const QString& line : breakLines(RichTextBox1, List2->item(i)->text())) {
            if (TargetHeight > 0)
                text(10000 * cell.CellLeft, cell.RowTop + 10000 * n * L / TargetHeight, line, cell.TrialFontSize);
            ++n;
        }
}

// ---- the table's frame, shared by layouts 2 and 6 ------------------------------------------------------

// The question table of the settings: its rows fill the page below the heading.
frmPrint::TableFrame frmPrint::startTable() {
    auto& m = ModPrint();
    cell.AutoFit = 1;
    const int rows = whole(num(m.PrintRowCount));
    const int cols = std::min(whole(num(m.PrintColCount)), PrintTableCols - 1);
    cell.RowHeight = rows != 0 ? 0.9 / rows : 0.9;
    cell.TableTop = 0.1;
    return {rows, cols, num(m.PrintRuleOffset)};
}

// One cell of the worksheet table: its place, its column's fixed font where it has one, its text.
void frmPrint::tableCell(int r, int c) {
    auto& m = ModPrint();
    const auto& id = fw::S().identity;
    cell.CellLeft = m.PrintColLeft[c] + 0.01;
    cell.CellWidth = 0.95 * (m.PrintColLeft[c + 1] - m.PrintColLeft[c]);
    cell.RowTop = 10000 * (cell.TableTop + (r - 1) * cell.RowHeight);
    const int fixed = c <= 10 ? id.PrintColFixedFlag[c] : 0;
    m.PrintColFixed = QString::number(fixed);
    if (fixed == 1) cell.BaseFontSize = id.PrintColFontSize[c];
    文字表示3(m.cell(r, c));
}

// The rule under the row just drawn, unless the settings leave rules out.
void frmPrint::rowRule(double offset) {
    if (num(ModPrint().PrintNoHRules) != 0) return;
    const double y = cell.RowTop - 100 + offset;
    rule(0, whole(y), 10000, y, 1, 0);
}

// The rule under the last row and the column rules of the whole table.
void frmPrint::closeTable(int rows, int cols, double offset) {
    auto& m = ModPrint();
    const int r = rows + 1;
    cell.RowTop = 10000 * (cell.TableTop + (r - 1) * cell.RowHeight);
    const double closingY = cell.RowTop - 100 + offset;
    if (num(m.PrintNoHRules) == 0) rule(0, whole(closingY), 10000, closingY, 1, 0);
    if (num(m.PrintNoVRules) == 0) {
        const double top = 10000 * (cell.TableTop - cell.RowHeight) - 100 + offset;
        for (int c = 1; c <= cols + 1; ++c)
            rule(whole(10000 * m.PrintColLeft[c]), whole(top), whole(10000 * m.PrintColLeft[c]), closingY, 1, 0);
    }
}

// ---- layout 2: the worksheet table ----------------------------------------------------------------

void frmPrint::Command11_Click() {
    auto& m = ModPrint();
    if (PrintMode == 0) clearPreview();
    cell.BaseFontSize = m.PrintBaseFontSize.isEmpty() ? 50 : num(m.PrintBaseFontSize);
    const auto [rows, cols, offset] = startTable();
    for (int r = 0; r <= rows && !stopped(); ++r) {   // row 0 is the header
        for (int c = 1; c <= cols && !stopped(); ++c) tableCell(r, c);
        if (stopped()) return;
        rowRule(offset);
    }
    closeTable(rows, cols, offset);
}

// ---- layout 6: the 百問計算 sheet -----------------------------------------------------------------

void frmPrint::Command13_Click() {
    auto& m = ModPrint();
    const double answers = 10000 * m.PrintColLeft[5];   // left edge of the answer column
    if (PrintMode == 0) clearPreview();
    cell.BaseFontSize = m.PrintBaseFontSize.isEmpty() ? 50 : num(m.PrintBaseFontSize);
    text(200, 100, QStringLiteral("百問計算"), 30);
    text(300, 550, m.PrintTitle, 20);
    text(2800, 150, QStringLiteral("　月　日　　名前（     　　     　）　タイム＝  　　分  　　秒 "), 12);
    text(answers + 600, 150, QStringLiteral("　答え"), 15);
    text(answers + 200, 400, QStringLiteral("　切り取るか裏に折って使いましょう"), 6);
    for (int y : {1, 500, 10000}) rule(0, y, 10000, y, 1, 0);
    rule(whole(answers + 200), 0, whole(answers + 200), 10000, 1, 0);   // the line to cut or fold along

    const auto [rows, cols, offset] = startTable();
    for (int r = 1; r <= rows && !stopped(); ++r) {   // no header row
        for (int c = 1; c <= cols && !stopped(); ++c) {
            tableCell(r, c);
            if (c != 5) {
                // The box the pupil writes the answer in.
                const double y = cell.RowTop - 100 + offset;
                const int left = whole(10000 * m.PrintColLeft[c]);
                outline(left + 1280, whole(y + 20), left + 2050, y + 350, 1, 0);
            }
        }
        if (stopped()) return;
        rowRule(offset);
    }
    closeTable(rows, cols, offset);
}

}  // namespace teacher
