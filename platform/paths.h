// Paths of the installation. Its files may hold Windows-style paths ("C:\school\共通\"): backslashes
// become slashes, a drive letter is the root, and a relative path is taken from the program folder.
// Where a name is not found as written, a case-insensitive match in the same folder is used, as the
// original's file system ignored case.
#pragma once
#include <QString>

namespace plat {

// The folder that holds the executable, without a trailing separator.
QString programFolder();
// Tests point the program folder elsewhere.
void setProgramFolder(const QString& folder);

// A stored path as a native one (no case matching).
QString toNative(const QString& stored);
// A stored path as a native one, each missing component matched ignoring case where one exists.
QString resolve(const QString& stored);

bool fileExists(const QString& stored);
bool folderExists(const QString& stored);

}  // namespace plat
