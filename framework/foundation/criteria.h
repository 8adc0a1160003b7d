// The criteria file "タイム回数データ.txt": its name and its lines, for the start-up and the editor alike.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace plat {
class ItemReader;
}

namespace fw {

// DataFilePath("タイム回数データ", ".txt").
QString CriteriaFilePath();
constexpr int CriteriaItems = 12;   // items of a criteria line
// The columns' names, as the editor heads them and the notes name them: CriteriaItems names, the
// last three empty.
const QStringList& CriteriaColumnNames();

// One line of the file as read: CriteriaItems items (those it lacks empty, those past them left),
// its line in the file and how many items it held.
struct CriteriaLine {
    QStringList items;
    int line = 0;
    qsizetype itemsHeld = 0;
};
struct CriteriaLines {
    std::vector<CriteriaLine> rows;   // row 0 the header, row k level k
    QList<int> emptyLines;            // passed over between the rows
    int lastLine = 0;                 // the line of the last row read
};
// The lines of a file from its header on, rowLimit rows at most. Each line is a row of its own, so a
// line short or long of items changes no other row; empty lines are passed over. A file the editor
// wrote (twelve items a line) reads as it always did.
CriteriaLines ReadCriteriaLines(plat::ItemReader& r, int rowLimit);
// Into the per-level arrays, header in row 0; rows the file has no line for are left empty.
CriteriaLines ReadCriteriaFile(const QString& storedPath);
// The values a level's item of a column (1..CriteriaItems) must lie within, by the value of its
// leading number, for the programs to use it as written: the 32 bits 目標Time and ｸﾘｱﾎﾟｲﾝﾄ are read
// into, the 16 bits of ｸﾘｱ回数, a float's range for ﾎﾟｲﾝﾄ倍率, and for 最低Time the run's time limit,
// five times it. The other columns are compared as numbers of any size or kept as text: nullopt.
struct CriteriaRange {
    double lowest = 0, highest = 0;
    bool timeLimit = false;   // the highest is the time limit's
};
std::optional<CriteriaRange> CriteriaColumnRange(int column);
// The item's value lies outside its column's range.
bool CriteriaItemOverflows(int column, const QString& item);

// The start-up's note on the criteria read, "" when all is well: empty lines, lines that are not
// CriteriaItems items, fewer level lines than `levels` (0: not checked), and every item of columns
// 1 to 9 of a level that is not a number as a whole, and every item its column cannot hold
// (CriteriaItemOverflows); each with its line, its column's name and what was read. Ten findings are
// named in all, the line faults first; the rest are counted.
QString CriteriaNoteText(const CriteriaLines& read, int levels, const QString& nativePath);
// Reads the program's criteria file at start and tells the teacher once what is wrong in it.
void LoadCriteriaAtStart();

}  // namespace fw
