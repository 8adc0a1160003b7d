// Start-up: the splash, the configuration files, the backdrop and the version box.
#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace plat {
class ItemReader;
}

namespace fw {

// Reads the path file, the common settings, the program's identity, the criteria file and the sound
// list. A missing file ends the program with a message naming it; nothing is written.
void LoadStartupData();
void ContinueStartup();                 // LoadStartupData, then shows "namesel"
// DataFolder & stem & extension; with a content kind on, the chosen unit's own file,
// stem & ContentNo & extension (stored form).
QString DataFilePath(const QString& stem, const QString& extension);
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
std::uint32_t BoardColourForMonth(int month);
int DevFolderModeFor(const QString& programFolder);
// Registers Firstfrm, BASEFRM and frmver with the screens.
void registerFoundationForms();
// Opens a configuration file for items; when it is missing or unreadable the program ends after a
// "注意" message naming it.
void OpenStartupFile(plat::ItemReader& reader, const QString& storedPath);
// install(), then the splash "Firstfrm" (RunProgram without the application and its loop).
void StartProgram(void (*install)());
// The whole life of a program: application, its identity and forms (install), the splash, the loop.
int RunProgram(int argc, char** argv, void (*install)());

}  // namespace fw
