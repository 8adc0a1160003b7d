// What the configuration and data files have in common: opening one for items (a file that cannot be
// read ends the program), a data-folder file's name, and a whole-number item.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace plat {
class ItemReader;
}

namespace fw {

// Opens a configuration file for items; when it is missing or unreadable the program ends after a
// "注意" message naming it.
void OpenStartupFile(plat::ItemReader& reader, const QString& storedPath);
// The same for a file read as bytes.
QByteArray StartupFileBytes(const QString& storedPath);
// The "注意" message `text` naming the file, then the end of the program.
[[noreturn]] void endForFile(const QString& text, const QString& nativePath);
// DataFolder & stem & extension; with a content kind on, the chosen unit's own file,
// stem & ContentNo & extension (stored form).
QString DataFilePath(const QString& stem, const QString& extension);
std::int32_t WholeNumber(const QString& item);

}  // namespace fw
