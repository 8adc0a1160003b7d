// The criteria editor's rules, without widgets: reading and writing the criteria file, the checks
// that keep it readable, the column help, and the distribution of results drawn beside the grid.
#pragma once
#include "framework/teacher/recordedit.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace teacher {

// The texts of the grid's row 0: "レベル" and the twelve column headers (the last three empty).
QStringList CriteriaHeaderTexts();
// The level lines of the file, twelve items each, read line by line as the start-up reads them; the
// file's own header line is dropped. nullopt when the file cannot be read.
std::optional<std::vector<QStringList>> ReadCriteriaRows(const QString& path);
// The file as written: row 0's twelve texts, then one line per level, items joined by commas.
QByteArray CriteriaFileBytes(const QStringList& header12, const std::vector<QStringList>& rows);

// A cell that the start-up could not read back as written: a comma, double quote or line end in any
// cell, a character the file's code page (CP932) cannot hold or one read as none, a text that is no
// number in columns 1..9 (an empty cell is fine), or a number its column cannot hold
// (fw::CriteriaItemOverflows). The message names the level and the column and says why; empty when
// the cell is fine.
QString CheckCriteriaCell(int row, int column, const QString& text);
// The same for the characters of a text alone, as they are typed.
QString CheckCriteriaCharacters(int row, int column, const QString& text);

// Title and hint of a column, lines joined by "\n"; empty for columns 0 and 10..12.
QString ColumnHelp(int column, bool reworded);

// The distribution of results: records per level, all results in 10-second classes (class 100
// gathers 1000 seconds and more) and each pupil's best result (class 30 gathers 300 and more).
constexpr int HistogramLevels = 50;   // levels 0..50
constexpr int HistogramClasses = 100; // classes 0..100
struct Distribution {
    std::array<std::int64_t, HistogramLevels + 1> LevelRecordCounts{};
    std::vector<std::array<std::int64_t, HistogramClasses + 1>> AllResultClasses =
        std::vector<std::array<std::int64_t, HistogramClasses + 1>>(HistogramLevels + 1);
    std::vector<std::array<std::int64_t, HistogramClasses + 1>> BestResultClasses =
        std::vector<std::array<std::int64_t, HistogramClasses + 1>>(HistogramLevels + 1);
};
Distribution ComputeDistribution(const std::vector<NumberedRecord>& records);
// The lines of the two lists for level L: a heading, then 101 lines "  10～★★".
QStringList AllResultLines(const Distribution& d, int level);
QStringList BestResultLines(const Distribution& d, int level);

}  // namespace teacher
