// The print settings shared by the worksheet settings screen and the page composer. They live for the
// whole process and nothing clears them between builds. A value that may hold a number or a text is
// kept as text, empty until something is assigned; readers take its numeric value.
#pragma once
#include <QString>
#include <array>
#include <vector>

namespace teacher {

constexpr int PrintTableRows = 1000;   // rows 0..1000
constexpr int PrintTableCols = 100;    // columns 0..100
constexpr int PrintBlocks = 100;       // entries 0..100

struct ModPrintState {
    QString PrintTitle;
    QString PrintBaseFontSize;
    QString PrintHidePreview;
    QString PrintAutoPrint;
    QString PrintPortrait;
    QString PrintLayout;
    QString PrintCopies;
    std::array<double, PrintBlocks + 1> PrintBlockX{}, PrintBlockY{}, PrintBlockW{}, PrintBlockH{};
    std::array<double, PrintBlocks + 1> PrintBlockFontSize{}, PrintBlockFit{};
    QString PrintRowCount;
    QString PrintColCount;
    std::array<double, PrintTableCols + 1> PrintColLeft{};
    QString PrintColFixed;
    QString PrintRuleOffset;
    QString PrintNoHRules;
    QString PrintNoVRules;

    // The worksheet table, cell (row, column); out-of-range cells read as empty and ignore writes.
    QString& PrintTable(int row, int col);
    QString cell(int row, int col) const;

private:
    std::vector<QString> table_ = std::vector<QString>(std::size_t(PrintTableRows + 1) * (PrintTableCols + 1));
    QString scratch_;
};

ModPrintState& ModPrint();
void resetModPrint();   // tests: fresh settings

// A setting's numeric value; empty counts as 0.
double num(const QString& v);
// The 16-bit whole number of a setting, rounded half to even as the toolkit's conversions round.
int whole(double v);

}  // namespace teacher
