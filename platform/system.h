// The process around the program: one running copy, starting another program.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace plat {

// True when this process is the only running copy under `key`; the claim lasts until the process ends.
bool claimSingleInstance(const QString& key);
void releaseSingleInstance();

// Starts a program detached (its own folder as working folder). False when it cannot be started.
bool startProcess(const QString& nativeExe, const QStringList& args);

// Today's date as "ggge年 m月 dd日（aaa）" in the Japanese calendar (era name and year, month without
// leading zero, two-digit day, short weekday).
QString japaneseEraDate(const QDate& d);

}  // namespace plat
