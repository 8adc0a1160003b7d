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

// The common settings with item 5 replaced: ten items, one per line, numbers bare and other text in
// double quotes; the other nine keep their text exactly as read. nullopt for a folder that the file
// cannot hold (a double quote, or a character outside the code page).
std::optional<QByteArray> CommonSettingsWithFolder(const QByteArray& original, const QString& folder);

enum class LockOutcome { Open, NoKeyFile, BadFolderText, SettingsUnreadable, RewriteFailed };
// The lock: the key file must be in the folder typed (text2); when that differs from the folder read
// (keyFileFolder) the common settings are rewritten whole, through a temporary file.
LockOutcome KeyFileLock(const QString& text2, const QString& keyFileFolder);
// The "注意" message for an outcome other than Open.
QString LockMessage(LockOutcome o);

// "ステップ原.dat": records 1..5000 of step, passes and tries 0, the lap as the step buffer holds it.
bool WriteBlankStepFile();

}  // namespace board
