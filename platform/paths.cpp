/*
 * Turns stored paths, which may be Windows-style, into native absolute paths and then into names
 * that exist on disk. toNative only rewrites the text and anchors relative paths at programFolder,
 * which setProgramFolder can override. resolve builds on toNative and matches each missing
 * component ignoring case, and fileExists and folderExists test what resolve returns.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace plat {
namespace {
QString& overrideFolder() {
    static QString f;
    return f;
}
}  // namespace

QString programFolder() {
    // An empty override means none was set, so the executable's folder is used.
    if (!overrideFolder().isEmpty()) return overrideFolder();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder) {
    QString f = folder;
    while (f.size() > 1 && f.endsWith(u'/')) f.chop(1);
    overrideFolder() = f;
}

QString toNative(const QString& stored) {
    QString p = stored;
    p.replace(u'\\', u'/');
    const bool trailing = p.endsWith(u'/');
    // "C:\a\b" becomes "C:/a/b" and then "/a/b": any drive letter stands for the root.
    if (p.size() >= 2 && p[1] == u':' && p[0].isLetter()) p = p.mid(2);   // drive letter = root
    if (p.isEmpty()) p = programFolder();
    else if (!p.startsWith(u'/')) p = programFolder() + u'/' + p;
    p = QDir::cleanPath(p);
    // cleanPath drops a trailing slash, so it is put back to keep a folder marker.
    if (trailing && !p.endsWith(u'/')) p += u'/';
    return p;
}

QString resolve(const QString& stored) {
    const QString native = toNative(stored);
    if (QFileInfo::exists(native)) return native;
    const bool trailing = native.endsWith(u'/') && native.size() > 1;
    const QStringList parts = native.split(u'/', Qt::SkipEmptyParts);
    QString cur = QStringLiteral("/");
    for (int i = 0; i < parts.size(); ++i) {
        QString next = cur + (cur.endsWith(u'/') ? QString() : QStringLiteral("/")) + parts[i];
        if (!QFileInfo::exists(next)) {
            const QStringList entries = QDir(cur).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString& e : entries) {
                // The first entry that matches ignoring case is taken; with no match the written
                // name is kept, and later components stay as written.
                if (e.compare(parts[i], Qt::CaseInsensitive) == 0) {
                    next = cur + (cur.endsWith(u'/') ? QString() : QStringLiteral("/")) + e;
                    break;
                }
            }
        }
        cur = next;
    }
    if (trailing && !cur.endsWith(u'/')) cur += u'/';
    return cur;
}

bool fileExists(const QString& stored) {
    QFileInfo fi(resolve(stored));
    return fi.exists() && fi.isFile();
}

bool folderExists(const QString& stored) {
    QFileInfo fi(resolve(stored));
    return fi.exists() && fi.isDir();
}

}  // namespace plat
