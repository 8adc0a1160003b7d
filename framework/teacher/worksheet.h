// The worksheet table: the records of "プロト.csv" of the chosen levels, shuffled and blanked, written
// into the print settings together with the page settings of the worksheet layout.
#pragma once
#include <QString>
#include <array>

namespace teacher {

struct WorksheetChoice {
    std::array<bool, 9> levels{};   // 1..8: the level list's selection
    bool shuffle = true;            // "順序を変える"
    int option = 1;                 // blanking option 1..5
};

// Where the source file lies: the program folder's "プロト.csv".
QString WorksheetSourcePath();

// Builds the table. False when the source file could not be read: the table then holds no records
// (header, numbers and page settings are written all the same).
bool BuildWorksheetTable(const WorksheetChoice& choice);

}  // namespace teacher
