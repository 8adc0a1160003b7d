// The results file: 44-byte records, appended after each run and loaded into the record cache.
#pragma once
#include "framework/foundation/state.h"
#include <QByteArray>
#include <QString>
#include "platform/records.h"

namespace fw {

QByteArray encodeResultRecord(const ResultRecord& r);     // exactly 44 bytes
ResultRecord decodeResultRecord(const char* bytes44);

QString ResultsFilePath();           // DataFolder & "成績累積データ.dat" (stored form)
// Opens the results file for reading and writing, creating it when missing.
bool OpenResultsFile(plat::RecordFile& file);
void AppendResultRecord();           // one record from the run state, under the lock
void LoadResultRecords();            // newest 20000 records into the cache; best-time tables

}  // namespace fw
