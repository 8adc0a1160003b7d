// The one owner of the results file: the teacher's rewrite and delete beside other programs that
// append, delete or are killed in the middle of a delete.
#include "framework/foundation/results.h"
#include "framework/foundation/state.h"
#include "platform/records.h"
#include "tests/support/install.h"
#include "tests/support/installed_test.h"
#include "tests/support/results_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QDate kDay(2026, 6, 15);
using Change = fw::ResultsFile::Change;

class OwnedResults : public tsupport::InstalledTest {
protected:
    QString path() const { return inst.resultsFile(); }
    QString journal() const { return inst.data + QStringLiteral("成績累積データtemp.dat"); }
    // Records 1..n, each of its own pupil and time, so that every record can be told apart.
    void fill(int n) {
        QList<fw::ResultRecord> rs;
        for (int i = 1; i <= n; ++i) rs << tsupport::resultRecord(kDay, i, 1, 10 * i);
        tsupport::writeResults(path(), rs);
    }
    QList<int> pupils() const {
        QList<int> p;
        for (const auto& r : tsupport::readResults(path())) p << r.PupilNumber;
        return p;
    }
    QByteArray recordBytes(int n) const { return tsupport::Installation::readBytes(path()).mid((n - 1) * 44, 44); }
};

TEST_F(OwnedResults, DeleteClosesUpTheLaterRecordsAndLeavesNoJournal) {
    struct Case { int n, r; QList<int> left; };
    for (const Case& c : {Case{4, 2, {1, 3, 4}}, Case{4, 1, {2, 3, 4}}, Case{4, 4, {1, 2, 3}}, Case{1, 1, {}}}) {
        fill(c.n);
        ASSERT_EQ(fw::ResultsFile().remove(c.r, recordBytes(c.r)), Change::Done);
        EXPECT_EQ(pupils(), c.left) << c.n << " " << c.r;
        EXPECT_EQ(QFileInfo(path()).size(), 44 * (c.n - 1));
        EXPECT_FALSE(QFile::exists(journal()));
    }
    fill(2);
    EXPECT_EQ(fw::ResultsFile().remove(3, recordBytes(2)), Change::Changed);
    EXPECT_EQ(pupils(), (QList<int>{1, 2}));
}

// A delete that cannot keep its journal does nothing at all.
TEST_F(OwnedResults, DeleteWithoutAJournalLeavesTheFileAlone) {
    fill(3);
    const QByteArray before = tsupport::Installation::readBytes(path());
    ASSERT_TRUE(QDir().mkpath(journal()));
    EXPECT_EQ(fw::ResultsFile().remove(2, recordBytes(2)), Change::Failed);
    EXPECT_EQ(tsupport::Installation::readBytes(path()), before);
    // Readers and appenders are not held up by a folder of that name.
    fw::ResultsFile::Window w;
    EXPECT_EQ(fw::ResultsFile().readNewest(0, w), 0);
    EXPECT_EQ(w.bytes, before);
    EXPECT_EQ(fw::ResultsFile().append(tsupport::resultRecord(kDay, 9, 2, 77)), 0);
    QDir().rmdir(journal());
}

// A program that opened the file for its append before the delete still appends into the file the
// others read: the delete changes the same file rather than putting a new one in its place.
TEST_F(OwnedResults, AnAppenderThatOpenedTheFileBeforeADeleteIsNotLost) {
    fill(3);
    plat::RecordFile waiting;
    ASSERT_TRUE(waiting.open(path(), 44));
    ASSERT_EQ(fw::ResultsFile().remove(1, recordBytes(1)), Change::Done);
    const QByteArray rec = fw::encodeResultRecord(tsupport::resultRecord(kDay, 9, 2, 77));
    ASSERT_TRUE(waiting.lockExclusive());
    ASSERT_TRUE(waiting.write(waiting.count() + 1, rec.constData()));
    waiting.unlock();
    waiting.close();
    EXPECT_EQ(pupils(), (QList<int>{2, 3, 9}));
}

// Another program holding the lock (an append under way): the delete waits for it and keeps its record.
TEST_F(OwnedResults, DeleteWaitsForAnAppendUnderWay) {
    fill(3);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const QByteArray native = QFile::encodeName(path());
    const QByteArray rec = fw::encodeResultRecord(tsupport::resultRecord(kDay, 9, 2, 77));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = tsupport::lockForWriting(native.constData());
        // As an append does: the place is taken under the lock, the write follows a moment later.
        struct stat st {};
        fstat(fd, &st);
        (void)!write(ready[1], "x", 1);
        usleep(150 * 1000);
        (void)!pwrite(fd, rec.constData(), 44, st.st_size / 44 * 44);
        fdatasync(fd);
        struct flock un {};
        un.l_type = F_UNLCK;
        un.l_whence = SEEK_SET;
        fcntl(fd, F_SETLK, &un);
        _exit(0);
    }
    char x;
    ASSERT_EQ(read(ready[0], &x, 1), 1);
    EXPECT_EQ(fw::ResultsFile().remove(2, recordBytes(2)), Change::Done);
    int status = 0;
    waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(pupils(), (QList<int>{1, 3, 9}));
}

TEST_F(OwnedResults, RewriteChangesOnlyPupilAndTimeOfTheRecordOpened) {
    fill(3);
    const QByteArray opened = recordBytes(2);
    ASSERT_EQ(fw::ResultsFile().rewrite(2, opened, 4321, 99999), Change::Done);
    const QByteArray now = recordBytes(2);
    const auto r = fw::decodeResultRecord(now.constData());
    EXPECT_EQ(r.PupilNumber, 4321);
    EXPECT_EQ(r.ResultSeconds, 99999);
    EXPECT_EQ(now.left(16), opened.left(16));     // date and time of day
    EXPECT_EQ(now.mid(18, 2), opened.mid(18, 2)); // level
    EXPECT_EQ(now.mid(24), opened.mid(24));       // the text fields
    EXPECT_EQ(pupils(), (QList<int>{1, 4321, 3}));

    // Another copy deleted a record meanwhile: record 2 is no longer the one opened, and neither a
    // rewrite nor a delete touches what now stands there.
    ASSERT_EQ(fw::ResultsFile().remove(1, recordBytes(1)), Change::Done);
    const QByteArray before = tsupport::Installation::readBytes(path());
    EXPECT_EQ(fw::ResultsFile().rewrite(2, now, 5, 5), Change::Changed);
    EXPECT_EQ(fw::ResultsFile().rewrite(3, now, 5, 5), Change::Changed);
    EXPECT_EQ(fw::ResultsFile().remove(2, now), Change::Changed);
    EXPECT_EQ(tsupport::Installation::readBytes(path()), before);
}

// The copy an older version kept beside the file is removed by the next opener once the file holds
// all it holds but the deleted record; a richer copy (the file lost records) is kept for the teacher
// under a name of its own, so that no later delete can write over it.
TEST_F(OwnedResults, ALeftOverCopyIsRemovedOnlyWhenItHoldsNothingMore) {
    fill(5);
    const QByteArray five = tsupport::Installation::readBytes(path());
    tsupport::Installation::writeBytes(journal(), five + five.left(44));   // six records
    fw::ResultsFile::Window w;
    ASSERT_EQ(fw::ResultsFile().readNewest(0, w), 0);
    EXPECT_EQ(w.size(), 5);
    EXPECT_FALSE(QFile::exists(journal()));

    tsupport::Installation::writeBytes(journal(), five + five);   // ten records
    ASSERT_EQ(fw::ResultsFile().readNewest(0, w), 0);
    const QString kept = journal() + QStringLiteral(".20260615-100000");
    EXPECT_EQ(tsupport::Installation::readBytes(kept), five + five);
    EXPECT_EQ(tsupport::Installation::readBytes(path()), five);
}

// ---- a delete killed at any moment --------------------------------------------------------------

int hookStepToDie = 0;
void dieAtStep(int step) {
    if (step == hookStepToDie) raise(SIGKILL);
}

// Runs one delete of record r in a child process and kills it: at a step of the delete (hookStep >
// 0), or after `delayUs` microseconds from its start. Returns true when the kill came before the end.
bool killedDelete(const QString& file, std::int64_t r, const QByteArray& bytes, int hookStep, int delayUs) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    const pid_t child = fork();
    if (child == 0) {
        ::close(ready[0]);
        hookStepToDie = hookStep;
        plat::deleteStepHook = hookStep > 0 ? dieAtStep : nullptr;
        (void)!write(ready[1], "x", 1);
        const bool done = fw::ResultsFile(file).remove(r, bytes) == Change::Done;
        _exit(done ? 0 : 3);
    }
    ::close(ready[1]);
    char c;
    (void)!read(ready[0], &c, 1);
    ::close(ready[0]);
    if (hookStep == 0) {
        if (delayUs > 0) usleep(useconds_t(delayUs));
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status);
}

TEST_F(OwnedResults, ADeleteKilledAnywhereLeavesWholeRecordsOnceEachAndAnAppendAfterIt) {
    constexpr int Records = 300;
    fill(Records);
    const QByteArray original = tsupport::Installation::readBytes(path());
    const QByteArray appended = fw::encodeResultRecord(tsupport::resultRecord(kDay, 4000, 2, 7));

    // How long one delete takes here, so that the random kills fall before, inside and after it.
    std::int64_t deleteUs = 0;
    {
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(fw::ResultsFile().remove(150, recordBytes(150)), Change::Done);
        deleteUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    }

    std::mt19937 rng(20261212);
    double maxDelayUs = double(deleteUs) * 1.5 + 50;
    std::map<QString, int> outcomes;
    int kills = 0;
    const int hookTrials = 4 * 15, randomTrials = 240;
    for (int t = 0; t < hookTrials + randomTrials; ++t) {
        tsupport::Installation::writeBytes(path(), original);
        const int r = std::uniform_int_distribution<int>(1, Records)(rng);
        const int hookStep = t < hookTrials ? t % 4 + 1 : 0;
        const int delay = std::uniform_int_distribution<int>(0, int(maxDelayUs))(rng);
        const bool killed = killedDelete(path(), r, original.mid((r - 1) * 44, 44), hookStep, delay);
        kills += killed ? 1 : 0;
        // The disk's speed varies with the machine's load: the random kills keep to the delete's length.
        if (hookStep == 0) maxDelayUs = killed ? maxDelayUs * 1.05 : std::max(50.0, maxDelayUs * 0.8);

        const QByteArray without = original.left((r - 1) * 44) + original.mid(r * 44);
        // Every other time another program first reads the file, as the board does.
        if (t % 2 == 0) {
            fw::ResultsFile::Window w;
            ASSERT_EQ(fw::ResultsFile(path()).readNewest(0, w), 0);
            EXPECT_TRUE(w.bytes == original || w.bytes == without) << "trial " << t << " read";
        }
        // Another program opens the file and appends, as after any run.
        ASSERT_EQ(fw::ResultsFile(path()).append(fw::decodeResultRecord(appended.constData())), 0);
        const QByteArray now = tsupport::Installation::readBytes(path());
        const QByteArray asWas = original + appended;
        const QByteArray asMeant = without + appended;
        const QString outcome = now == asWas     ? QStringLiteral("as it was")
                                : now == asMeant ? QStringLiteral("deleted")
                                                 : QStringLiteral("DAMAGED");
        EXPECT_NE(outcome, QStringLiteral("DAMAGED")) << "trial " << t << " step " << hookStep << " r " << r;
        EXPECT_FALSE(QFile::exists(journal())) << "trial " << t;
        // Killed after its journal was complete, the delete is finished by the next opener.
        if (hookStep >= 2) {
            EXPECT_EQ(outcome, QStringLiteral("deleted")) << "step " << hookStep;
        } else if (hookStep == 1) {
            EXPECT_EQ(outcome, QStringLiteral("as it was"));
        }
        outcomes[(killed ? QStringLiteral("killed, ") : QStringLiteral("not killed, ")) + outcome +
                 (hookStep ? QStringLiteral(" (step %1)").arg(hookStep) : QStringLiteral(" (random)"))]++;
    }
    std::printf("one delete of %d records: %lld us; %d kills in %d trials\n", Records, (long long)deleteUs, kills,
                hookTrials + randomTrials);
    for (const auto& [k, n] : outcomes) std::printf("  %4d  %s\n", n, qPrintable(k));
    EXPECT_GE(kills, hookTrials);
}

// ---- two programs deleting in one file ----------------------------------------------------------

constexpr int DeletesEach = 150;

// Run in a child process by the test below; does nothing on its own. Deletes as the teacher does:
// opens a record (its bytes as read), and a moment later deletes it; every record deleted is logged.
TEST(ResultsDeleteChild, DISABLED_DeletesItsShare) {
    const QString dir = qEnvironmentVariable("RESULTS_CHILD_DIR");
    if (dir.isEmpty()) GTEST_SKIP();
    tsupport::TestEnv env;
    env.clock.autoStepMs = 1;
    fw::S().folders.DataFolder = dir;
    const int id = qEnvironmentVariableIntValue("RESULTS_CHILD_ID");
    std::mt19937 rng{unsigned(id)};
    QFile log(dir + QStringLiteral("deleted%1").arg(id));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    tsupport::waitForGo(dir);
    int changed = 0;
    for (int done = 0; done < DeletesEach;) {
        fw::ResultsFile file;
        fw::ResultsFile::Window w;
        ASSERT_EQ(file.readNewest(0, w), 0);
        ASSERT_GT(w.size(), 0);
        const std::int64_t i = std::uniform_int_distribution<std::int64_t>(0, w.size() - 1)(rng);
        const QByteArray opened(w.record(i), 44);
        usleep(std::uniform_int_distribution<unsigned>(0, 300)(rng));
        const Change c = file.remove(w.first + i, opened);
        ASSERT_NE(c, Change::Failed);
        if (c == Change::Changed) {
            ++changed;
            continue;
        }
        log.write(opened);
        ++done;
    }
    std::printf("refused %d deletes of records another program had moved\n", changed);
}

TEST_F(OwnedResults, TwoProgramsDeletingDeleteOnlyTheRecordsTheyOpened) {
    constexpr int Records = 2 * DeletesEach + 100;
    fill(Records);
    const QByteArray original = tsupport::Installation::readBytes(path());
    const auto kids = tsupport::startResultsChildren(inst.data, 2, QStringLiteral("ResultsDeleteChild.DISABLED_DeletesItsShare"));
    for (const auto& p : kids) ASSERT_TRUE(p->waitForStarted());
    tsupport::letChildrenGo(inst.data);
    for (auto& p : kids) {
        ASSERT_TRUE(p->waitForFinished(120000));
        const QByteArray out = p->readAllStandardOutput();
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
        const int at = out.indexOf("refused");
        if (at >= 0) std::printf("%s\n", out.mid(at, out.indexOf('\n', at) - at).constData());
    }
    // What is left is the file without exactly the records the two deleted, in the order it had.
    std::set<QByteArray> deleted;
    for (int id = 1; id <= 2; ++id) {
        const QByteArray log = tsupport::Installation::readBytes(inst.data + QStringLiteral("deleted%1").arg(id));
        ASSERT_EQ(log.size(), DeletesEach * 44);
        for (int i = 0; i < log.size(); i += 44) EXPECT_TRUE(deleted.insert(log.mid(i, 44)).second) << "twice";
    }
    QByteArray expected;
    for (int i = 0; i < original.size(); i += 44)
        if (!deleted.count(original.mid(i, 44))) expected += original.mid(i, 44);
    EXPECT_EQ(tsupport::Installation::readBytes(path()), expected);
    EXPECT_EQ(expected.size(), (Records - 2 * DeletesEach) * 44);
}

}  // namespace
