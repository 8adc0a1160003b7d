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
// Sets BestTimes of a level (1..35) and pupil (1..5000); every writer but the loader goes through it,
// so that the next load knows which entries to reset.
void SetBestTime(int level, int pupil, std::int32_t seconds);

// The error number and description the loader's messages show for a failed file call (errno).
struct FileError {
    int number = 0;
    QString description;
};
FileError fileErrorOf(int errnoValue);

}  // namespace fw
