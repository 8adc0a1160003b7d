// The teacher's key-file lock in front of the data editors, the rewrite of the common settings with a
// new key-file folder, and the blank step file of the maintenance button.
#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace board {

// The key file in a folder as stored ("\doorfob.txt" at the root for an empty folder).
QString KeyFilePath(const QString& folder);
// Item 5 of the common settings; nullopt when the file cannot be read.
std::optional<QString> ReadKeyFileFolder();

enum class LockOutcome {
    Open,
    NoKeyFile,
    BadFolderText,
    SettingsUnreadable,
    SettingsNotReadRight,   // a byte of the file read as no character
    SettingsNotAsWritten,   // an item read otherwise than it was written (a quote left open, text after one)
    SettingsNotCp932,       // an item the code page cannot hold
    SettingsShort,          // fewer than ten items
    SettingsWouldChange,    // the new file would not read back as the items it was made from
    RewriteFailed,
};

// The common settings with item 5 replaced, in the code page with CR LF: one item per line, numbers
// bare, text in double quotes with a quote inside it doubled, a note beside an item after a TAB;
// every other item, those past the tenth too, keeps its text exactly as read. Made only from a file
// whose every item was read right and as written, and only when the new bytes read back as the items
// they were made from (outcome Open); otherwise the outcome says why not, and BadFolderText for a
// folder the file cannot hold (a double quote, a character outside the code page).
struct SettingsRewrite {
    LockOutcome outcome = LockOutcome::Open;
    QByteArray bytes;
};
SettingsRewrite CommonSettingsWithFolder(const QByteArray& original, const QString& folder);

// The lock: the key file must be in the folder typed (text2); when that differs from the folder read
// (keyFileFolder) the common settings are rewritten whole, through a temporary file.
LockOutcome KeyFileLock(const QString& text2, const QString& keyFileFolder);
// The "注意" message for an outcome other than Open.
QString LockMessage(LockOutcome o);

// "ステップ原.dat": records 1..5000 of step, passes and tries 0, the lap as the step buffer holds it.
bool WriteBlankStepFile();

}  // namespace board
