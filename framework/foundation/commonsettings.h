// The two settings files a school edits by hand: the path file, which names the common folder, and the
// common settings in it. Read at start-up, and the common settings again by the teacher panel, which
// rewrites them.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace fw {

// A settings file's items as the start-up reads them (decoded as plat::decodeText does, split as
// plat::ItemReader does), each with the line it stands on. The files hold one item a line: cells
// after a TAB that ends an item are a note beside it, to the end of its line, and no item.
struct SettingsItems {
    QStringList items;   // every item up to the last that is not blank
    QList<int> lines;    // the line of each item, from 1
    QList<QStringList> notes;    // each item's note, its cells; empty where it has none
    QStringList passedOver;      // what was read as nothing after each item's closing quote or in its note
    QList<bool> unclosed;        // an item, or a cell of its note, began with a quote that none closes
    bool exact = true;   // false where a byte read as no character (see plat::DecodedText)
    // Every item and note was read as it was written, and so can be written back.
    bool asWritten() const;
};
SettingsItems ReadSettingsItems(const QByteArray& bytes);

// The path file: CommonFolder and PathSpare. An empty file, or a common folder that is not there,
// ends the program with a message naming the path file and the folder as it is written there.
void LoadPathFile(const QString& storedPath);

// The common settings: CommonItems, the school-year month, the site code and name, the status-2
// switch and the key-file folder. Fewer than ten items end the program, saying how many were found;
// items that are not what they must be, or not read as written, and notes beside them are read as
// well as they can be and told once, naming the line and the item.
void LoadCommonSettings(const QString& storedPath);

}  // namespace fw
