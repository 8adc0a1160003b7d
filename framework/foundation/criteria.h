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
void ReadCriteriaFile(const QString& storedPath);   // into the per-level arrays, header in row 0

}  // namespace fw
