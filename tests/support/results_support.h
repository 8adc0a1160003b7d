// Results-file fixtures: records built in a line and written or read back as the programs store them.
#pragma once
#include "framework/foundation/state.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tsupport {

// A record of pupil, level and result in seconds, run on `date` at `hour` o'clock.
fw::ResultRecord resultRecord(const QDate& date, int pupil, int level, int seconds, int hour = 10);

// Replaces the file with these records, 44 bytes each.
void writeResults(const QString& nativePath, const QList<fw::ResultRecord>& records);
void appendResults(const QString& nativePath, const QList<fw::ResultRecord>& records);
// The whole records of the file.
QList<fw::ResultRecord> readResults(const QString& nativePath);

}  // namespace tsupport
