// Results-file fixtures: records built in a line and written or read back as the programs store them.
#pragma once
#include "framework/foundation/state.h"
#include "platform/records.h"

#include <QDate>
#include <QList>
#include <QProcess>
#include <QString>
#include <memory>
#include <vector>

namespace tsupport {

// A record of pupil, level and result in seconds, run on `date` at `hour` o'clock.
fw::ResultRecord resultRecord(const QDate& date, int pupil, int level, int seconds, int hour = 10);

// Replaces the file with these records, 44 bytes each.
void writeResults(const QString& nativePath, const QList<fw::ResultRecord>& records);
void appendResults(const QString& nativePath, const QList<fw::ResultRecord>& records);
// The whole records of the file.
QList<fw::ResultRecord> readResults(const QString& nativePath);

// Several programs on one results file: this test program started again `count` times (ids 1..count),
// each running only the disabled test `childTest` with RESULTS_CHILD_DIR = dataDir and
// RESULTS_CHILD_ID = its id. A child waits (waitForGo) until letChildrenGo, so that they start together.
std::vector<std::unique_ptr<QProcess>> startResultsChildren(const QString& dataDir, int count,
                                                            const QString& childTest);
void letChildrenGo(const QString& dataDir);
// Starts them, lets them go together and waits for every one: what each wrote, and whether it ran
// to its end with 0.
struct ChildRun {
    bool ok = false;
    QByteArray out;
};
std::vector<ChildRun> runResultsChildren(const QString& dataDir, int count, const QString& childTest);
class TestEnv;
// In such a child: its data folder, made the program's, with waits on the clock coming to an end;
// empty when the test was not started as a child.
QString enterResultsChild(TestEnv& env);
void waitForGo(const QString& dataDir);

// While it lives, the file system refuses the locks of the open file (EINVAL), as some network
// shares do: for every file, or only for the file now at `onlyFor`.
class NoOpenFileLocks {
public:
    explicit NoOpenFileLocks(const QString& onlyFor = QString());
    ~NoOpenFileLocks();
    NoOpenFileLocks(const NoOpenFileLocks&) = delete;
    NoOpenFileLocks& operator=(const NoOpenFileLocks&) = delete;

private:
    plat::FileCalls saved_;
};

}  // namespace tsupport
