/*
 * Builds, writes and reads result records in the programs' binary layout, and runs several copies
 * of this test program on one data folder. A parent starts the children with startResultsChildren
 * or runResultsChildren. Each child calls enterResultsChild and then waitForGo, which polls for
 * the "go" file that letChildrenGo writes, so the children's work overlaps. NoOpenFileLocks swaps
 * in a lock call that refuses open-file locks and puts the earlier calls back when it goes.
 */
#include "tests/support/results_support.h"

#include "framework/foundation/results.h"
#include "platform/clock.h"
#include "tests/support/install.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QTime>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tsupport {

fw::ResultRecord resultRecord(const QDate& date, int pupil, int level, int seconds, int hour) {
    fw::ResultRecord r;
    r.RunDate = plat::toOaDate(date);
    // The time of day is always on the hour, with minutes and seconds zero.
    r.RunTimeOfDay = plat::toOaTime(QTime(hour, 0));
    r.PupilNumber = std::int16_t(pupil);
    r.Level = std::int16_t(level);
    r.ResultSeconds = seconds;
    r.SiteCode = QStringLiteral("12345");
    return r;
}

// A file that cannot be opened is left as it was, with nothing reported; the records follow one
// another with no header.
static void put(const QString& nativePath, const QList<fw::ResultRecord>& records, QIODevice::OpenMode mode) {
    QFile f(nativePath);
    if (!f.open(mode)) return;
    for (const auto& r : records) f.write(fw::encodeResultRecord(r));
}

void writeResults(const QString& nativePath, const QList<fw::ResultRecord>& records) {
    put(nativePath, records, QIODevice::WriteOnly | QIODevice::Truncate);
}

void appendResults(const QString& nativePath, const QList<fw::ResultRecord>& records) {
    put(nativePath, records, QIODevice::WriteOnly | QIODevice::Append);
}

// A missing or unreadable file gives an empty list, and a trailing partial record is skipped: 100
// bytes give two 44-byte records, and the last 12 bytes are dropped.
QList<fw::ResultRecord> readResults(const QString& nativePath) {
    QFile f(nativePath);
    QList<fw::ResultRecord> out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QByteArray all = f.readAll();
    for (qsizetype at = 0; at + fw::ResultRecordSize <= all.size(); at += fw::ResultRecordSize)
        out << fw::decodeResultRecord(all.constData() + at);
    return out;
}

std::vector<std::unique_ptr<QProcess>> startResultsChildren(const QString& dataDir, int count,
                                                            const QString& childTest) {
    std::vector<std::unique_ptr<QProcess>> kids;
    for (int id = 1; id <= count; ++id) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("RESULTS_CHILD_DIR"), dataDir);
        e.insert(QStringLiteral("RESULTS_CHILD_ID"), QString::number(id));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(e);
        // Runs this same executable. The extra flag is needed because childTest is a disabled
        // test, which a filter alone does not run.
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + childTest});
        kids.push_back(std::move(p));
    }
    return kids;
}

std::vector<ChildRun> runResultsChildren(const QString& dataDir, int count, const QString& childTest) {
    const auto kids = startResultsChildren(dataDir, count, childTest);
    bool started = true;
    // The wait comes first in the &&, so every child is waited on even after one fails to start;
    // started stays false once any fails.
    for (const auto& p : kids) started = p->waitForStarted() && started;
    // The go file is written only after every start has been waited for, so no child begins ahead
    // of the others.
    letChildrenGo(dataDir);
    std::vector<ChildRun> runs;
    for (const auto& p : kids) {
        // Each child is waited on in turn, up to 120 s each. A run is ok only if every child
        // started and this one exited normally with 0.
        const bool finished = p->waitForFinished(120000);
        runs.push_back({started && finished && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                        p->readAllStandardOutput()});
    }
    return runs;
}

QString enterResultsChild(TestEnv& env) {
    const QString dir = qEnvironmentVariable("RESULTS_CHILD_DIR");
    // When the variable is unset, this is not a child: nothing is changed and the empty string
    // comes back.
    if (dir.isEmpty()) return dir;
    env.clock.autoStepMs = 1;   // the wait for another program's lock ends
    fw::S().folders.DataFolder = dir;
    return dir;
}

void letChildrenGo(const QString& dataDir) { Installation::writeBytes(dataDir + QStringLiteral("go"), "go"); }

// Polls every millisecond with no time limit. "go" is appended to dataDir directly, so parent and
// children must pass the same string.
void waitForGo(const QString& dataDir) {
    while (!QFile::exists(dataDir + QStringLiteral("go"))) usleep(1000);
}

namespace {
// These are kept at namespace scope because the lock lambda captures nothing. refuseAll refuses
// open-file locks on every file; otherwise `refused` holds the device and inode of the one file to
// refuse.
bool refuseAll = true;
struct stat refused {};
}  // namespace

// The file is matched by device and inode taken now, so it is still refused after a rename, while
// a new file put at the path is not.
NoOpenFileLocks::NoOpenFileLocks(const QString& onlyFor) : saved_(plat::fileCalls) {
    refuseAll = onlyFor.isEmpty();
    if (!refuseAll) ::stat(QFile::encodeName(onlyFor).constData(), &refused);
    plat::fileCalls.lock = [](int fd, int cmd, struct flock* fl) {
        struct stat st {};
        // Only the open-file-description commands are refused; F_SETLK and the other classic
        // commands go on to fcntl.
        const bool ofd = cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW || cmd == F_OFD_GETLK;
        if (ofd && (refuseAll || (fstat(fd, &st) == 0 && st.st_dev == refused.st_dev && st.st_ino == refused.st_ino)))
            return errno = EINVAL, -1;
        return ::fcntl(fd, cmd, fl);
    };
}

// Puts back every file call saved at construction, not only the lock.
NoOpenFileLocks::~NoOpenFileLocks() { plat::fileCalls = saved_; }

}  // namespace tsupport
