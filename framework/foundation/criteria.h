// The criteria file "タイム回数データ.txt": its name and its lines, for the start-up and the editor alike.
#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace plat {
class ItemReader;
}

namespace fw {

// DataFilePath("タイム回数データ", ".txt").
QString CriteriaFilePath();
constexpr int CriteriaItems = 12;   // items of a criteria line
// The criteria lines of a file, CriteriaItems items each, from row 0 (the header), rowLimit rows at most.
std::vector<QStringList> ReadCriteriaItems(plat::ItemReader& r, int rowLimit);
// Into the per-level arrays, header in row 0; gives the number of rows read.
int ReadCriteriaFile(const QString& storedPath);
// The start-up's note on level rows 1..rows-1 of the criteria read: every item of columns 1 to 9 that
// is not a number as a whole, with its line, its column's name and the value read; "" when none.
QString CriteriaTyposText(const std::vector<QStringList>& rows, const QString& nativePath);

}  // namespace fw
