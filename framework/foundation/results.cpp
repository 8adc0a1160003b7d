#include "framework/foundation/results.h"

namespace fw {
QByteArray encodeResultRecord(const ResultRecord&) { return QByteArray(44, '\0'); }
ResultRecord decodeResultRecord(const char*) { return {}; }
QString ResultsFilePath() { return {}; }
bool OpenResultsFile(plat::RecordFile&) { return false; }
void AppendResultRecord() {}
void LoadResultRecords() {}
}  // namespace fw
