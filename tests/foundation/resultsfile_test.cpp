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
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QDate kDay(2026, 6, 15);
using Change = fw::ResultsFile::Change;

QByteArray without(const QByteArray& file, int r);

// Two pipes between this process and a forked child that pauses: the child says it is ready and
// waits to be let go.
struct Handshake {
    int ready[2] = {-1, -1}, go[2] = {-1, -1};
    bool open() { return pipe(ready) == 0 && pipe(go) == 0; }
    void sayReady() const { (void)!write(ready[1], "x", 1); }
    void waitToGo() const {
        char c;
        (void)!read(go[0], &c, 1);
    }
    bool waitReady() const {
        char c;
        return read(ready[0], &c, 1) == 1;
    }
    void letGo() const { (void)!write(go[1], "x", 1); }
    // Waits for the child, closes the pipes; true when it ended with 0.
    bool finish(pid_t child) const {
        int status = 0;
        waitpid(child, &status, 0);
        for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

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
    // Record n holds the pupil and time given and every other byte as it was opened.
    void expectRewritten(int n, const QByteArray& opened, int pupil, int seconds) const {
        const QByteArray now = recordBytes(n);
        const auto r = fw::decodeResultRecord(now.constData());
        EXPECT_EQ(r.PupilNumber, pupil);
        EXPECT_EQ(r.ResultSeconds, seconds);
        EXPECT_EQ(now.left(16), opened.left(16));     // date and time of day
        EXPECT_EQ(now.mid(18, 2), opened.mid(18, 2)); // level
        EXPECT_EQ(now.mid(24), opened.mid(24));       // the text fields
    }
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

int lockWaitGo = -1;
int lockBackOffs = 0, exclusiveRetakes = 0;
void countLockWaits(fw::LockWait w) {
    if (w == fw::LockWait::BackOff) {
        ++lockBackOffs;
        if (lockWaitGo >= 0) (void)!write(lockWaitGo, "x", 1);
    } else {
        ++exclusiveRetakes;
    }
}

// Runs `action` here while the child paused at `h` holds the file's lock: the child is let go at the
// first back-off of the action's wait for the lock, or after the action when it did not wait.
// Whether the child ended with 0.
template <typename Action>
bool besideAPausedChild(const Handshake& h, pid_t child, Action&& action) {
    lockWaitGo = h.go[1];
    lockBackOffs = 0;
    fw::resultsLockWaitHook = countLockWaits;
    action();
    fw::resultsLockWaitHook = nullptr;
    lockWaitGo = -1;
    h.letGo();
    return h.finish(child);
}

// The results file under the journal's name as well (a hard link): the appender that finds it
// there and looks at it keeps its lock, so the teacher's delete waits for the append under way and
// both records are whole.
TEST_F(OwnedResults, ALinkOfTheFileUnderTheJournalsNameDropsNoLock) {
    fill(100);
    const QByteArray original = tsupport::Installation::readBytes(path());
    ASSERT_EQ(::link(QFile::encodeName(path()).constData(), QFile::encodeName(journal()).constData()), 0);
    const QByteArray rec = fw::encodeResultRecord(tsupport::resultRecord(kDay, 9, 2, 77));
    Handshake h;
    ASSERT_TRUE(h.open());
    const pid_t appender = fork();
    ASSERT_GE(appender, 0);
    if (appender == 0) {
        // As the owner's append: lock, settle what lies under the journal's name, count, write.
        plat::RecordFile f;
        QString aside;
        if (!f.open(path(), 44) || !f.lockExclusive() || !f.completeInterruptedDelete(journal(), &aside)) _exit(3);
        const std::int64_t n = f.count();
        h.sayReady();
        h.waitToGo();
        _exit(f.write(n + 1, rec.constData()) && f.sync() ? 0 : 4);
    }
    ASSERT_TRUE(h.waitReady());   // counted, not yet written
    Change done = Change::Failed;
    EXPECT_TRUE(besideAPausedChild(h, appender, [&] { done = fw::ResultsFile().remove(10, recordBytes(10)); }));
    EXPECT_EQ(done, Change::Done);
    EXPECT_GE(lockBackOffs, 1) << "the delete did not wait for the append";
    EXPECT_EQ(QFileInfo(path()).size(), 100 * 44);
    EXPECT_EQ(tsupport::Installation::readBytes(path()), without(original, 10) + rec);
    EXPECT_FALSE(QFile::exists(journal()));
}

// ---- on a share that refuses the locks of the open file -----------------------------------------

// A program in a child, set up before the fork: its first write waits for the parent's word, as a
// write to a share can take its time; and what lies under the journal's name becomes the results file
// itself (a hard link) between the glance at it and its open.
const Handshake* slowWrite = nullptr;
QByteArray swapFrom, swapTo;
ssize_t slowFirstWrite(int fd, const void* buf, size_t n, off_t at) {
    if (const Handshake* h = std::exchange(slowWrite, nullptr)) {
        h->sayReady();
        h->waitToGo();
    }
    return ::pwrite(fd, buf, n, at);
}
void linkTheFileThere() {
    plat::journalOpenHook = nullptr;
    const QByteArray made = swapTo + ".new";
    if (::link(swapFrom.constData(), made.constData()) == 0) ::rename(made.constData(), swapTo.constData());
}
// Forks that program, running `run`; it ends with 0 when `run` is true.
pid_t forkSlowAndSwapped(const Handshake& h, const QString& file, const QString& journal,
                         const std::function<bool()>& run) {
    const pid_t child = fork();
    if (child == 0) {
        slowWrite = &h;
        plat::fileCalls.pwrite = slowFirstWrite;
        swapFrom = QFile::encodeName(file);
        swapTo = QFile::encodeName(journal);
        plat::journalOpenHook = linkTheFileThere;
        _exit(run() ? 0 : 3);
    }
    return child;
}

// Two programs append, the first slowed in its write after it found the file itself under the
// journal's name: the second waits for it, and both records are kept.
TEST_F(OwnedResults, OnAShareWithoutOpenFileLocksTwoAppendersKeepBothRecords) {
    fill(10);
    const QByteArray original = tsupport::Installation::readBytes(path());
    tsupport::Installation::writeBytes(journal(), "a note");
    const tsupport::NoOpenFileLocks share;
    const fw::ResultRecord first = tsupport::resultRecord(kDay, 71, 2, 7);
    const fw::ResultRecord second = tsupport::resultRecord(kDay, 72, 2, 8);
    Handshake h;
    ASSERT_TRUE(h.open());
    const pid_t slow =
        forkSlowAndSwapped(h, path(), journal(), [&] { return fw::ResultsFile(path()).append(first) == 0; });
    ASSERT_GE(slow, 0);
    ASSERT_TRUE(h.waitReady());   // its place taken, its record not yet written
    int err = -1;
    EXPECT_TRUE(besideAPausedChild(h, slow, [&] { err = fw::ResultsFile().append(second); }));
    EXPECT_EQ(err, 0);
    EXPECT_GE(lockBackOffs, 1) << "the second append did not wait for the first";
    EXPECT_EQ(tsupport::Installation::readBytes(path()),
              original + fw::encodeResultRecord(first) + fw::encodeResultRecord(second));
}

// The teacher's rewrite of record 5, slowed in its write after the same find, and another PC's
// delete of record 1: the delete waits, and every record is there once, record 5 as rewritten.
TEST_F(OwnedResults, OnAShareWithoutOpenFileLocksARewriteBesideADeleteLosesAndDoublesNothing) {
    fill(10);
    tsupport::Installation::writeBytes(journal(), "a note");
    const tsupport::NoOpenFileLocks share;
    const QByteArray opened = recordBytes(5);
    Handshake h;
    ASSERT_TRUE(h.open());
    const pid_t editor = forkSlowAndSwapped(
        h, path(), journal(), [&] { return fw::ResultsFile(path()).rewrite(5, opened, 4321, 99) == Change::Done; });
    ASSERT_GE(editor, 0);
    ASSERT_TRUE(h.waitReady());   // record 5 read as opened, not yet written
    Change deleted = Change::Failed;
    EXPECT_TRUE(besideAPausedChild(h, editor, [&] { deleted = fw::ResultsFile().remove(1, recordBytes(1)); }));
    EXPECT_EQ(deleted, Change::Done);
    EXPECT_GE(lockBackOffs, 1) << "the delete did not wait for the rewrite";
    EXPECT_EQ(pupils(), (QList<int>{2, 3, 4, 4321, 6, 7, 8, 9, 10}));
    expectRewritten(4, opened, 4321, 99);
}

TEST_F(OwnedResults, RewriteChangesOnlyPupilAndTimeOfTheRecordOpened) {
    fill(3);
    const QByteArray opened = recordBytes(2);
    ASSERT_EQ(fw::ResultsFile().rewrite(2, opened, 4321, 99999), Change::Done);
    expectRewritten(2, opened, 4321, 99999);
    const QByteArray now = recordBytes(2);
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

// Text bytes no program of this suite writes (half a double-byte character, a byte CP932 lacks, a
// NUL) stay as they are: a rewrite changes the numbers alone.
TEST_F(OwnedResults, RewriteKeepsTextBytesItCannotRead) {
    fill(2);
    QByteArray all = tsupport::Installation::readBytes(path());
    all.replace(44 + 24, 6, QByteArray("\x81\xff\x00" "ab\xa0", 6));
    tsupport::Installation::writeBytes(path(), all);
    const QByteArray opened = recordBytes(2);
    ASSERT_EQ(fw::ResultsFile().rewrite(2, opened, 7, 8), Change::Done);
    expectRewritten(2, opened, 7, 8);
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
// `setUp` runs in the child first (the account and the umask it deletes under).
bool killedDelete(const QString& file, std::int64_t r, const QByteArray& bytes, int hookStep, int delayUs,
                  const std::function<void()>& setUp = {}) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    const pid_t child = fork();
    if (child == 0) {
        ::close(ready[0]);
        if (setUp) setUp();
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

// ---- what lies under the journal's name ---------------------------------------------------------

// Every file of a folder tree as it stands: a file by its bytes (a large one by its size), a link by
// where it leads, a FIFO or a folder by its kind. Links are never followed.
std::map<QString, QByteArray> tree(const QString& root) {
    std::map<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(p).constData(), &st) != 0) continue;
        QByteArray what;
        if (S_ISLNK(st.st_mode)) what = "link to " + QFile::encodeName(QFile::symLinkTarget(p));
        else if (S_ISFIFO(st.st_mode)) what = "FIFO";
        else if (S_ISDIR(st.st_mode)) what = "folder";
        else if (st.st_size > (1 << 20)) what = "size " + QByteArray::number(qint64(st.st_size));
        else what = tsupport::Installation::readBytes(p);
        out[p.mid(root.size())] = what;
    }
    return out;
}

class JournalCases : public OwnedResults {
protected:
    QString other() const { return inst.common + QStringLiteral("FracSub1/成績累積データ.dat"); }
    QString roster() const { return inst.common + QStringLiteral("新名簿.txt"); }
    QString rel(const QString& p) const { return p.mid(inst.root.size()); }
    // This program's 50 records, another program's 200, the roster; nothing beside them.
    QByteArray reset() {
        QDir(inst.common).removeRecursively();
        QDir().mkpath(inst.data);
        QDir().mkpath(QFileInfo(other()).absolutePath());
        QList<fw::ResultRecord> rs;
        for (int i = 1; i <= 200; ++i) rs << tsupport::resultRecord(kDay.addDays(-1), 100 + i, 2, i);
        tsupport::writeResults(other(), rs);
        inst.writeRoster({QStringLiteral("1,2016,0,0,\"山田　太郎\",0,\"\",\"\"")});
        fill(50);
        env.boxes.shown.clear();
        return tsupport::Installation::readBytes(path());
    }
    // The journal of a delete of record r that was killed once its journal was written; the file
    // is as it was.
    QByteArray journalOf(const QString& file, int r) {
        const QByteArray bytes = tsupport::Installation::readBytes(file).mid((r - 1) * 44, 44);
        EXPECT_TRUE(killedDelete(file, r, bytes, 2, 0));
        const QString j = fw::ResultsFile(file).journalPath();
        const QByteArray b = tsupport::Installation::readBytes(j);
        QFile::remove(j);
        return b;
    }
};

QByteArray without(const QByteArray& file, int r) { return file.left((r - 1) * 44) + file.mid(r * 44); }

// While it lives, the calls that move a file aside fail as they do on a share that has no rename
// that never replaces (and, `noRename`, as where nothing may be renamed).
class ShareWithoutNoReplace {
public:
    explicit ShareWithoutNoReplace(bool on = true, bool noRename = false) {
        if (on) plat::moveCalls.renameNoReplace = [](const char*, const char*) { return errno = EINVAL, -1; };
        if (noRename) plat::moveCalls.rename = [](const char*, const char*) { return errno = EACCES, -1; };
    }
    ~ShareWithoutNoReplace() { plat::moveCalls = saved_; }

private:
    plat::MoveCalls saved_ = plat::moveCalls;
};

// Only a journal of this file as it now stands is applied; one that holds nothing the file lacks is
// removed; anything else is moved aside unread beyond a glance, kept whole, and the teacher is told
// once. Every file of the installation is checked afterwards, and a delete then works.
TEST_F(JournalCases, OnlyThisFilesOwnJournalIsAppliedAndEveryStrangerIsKeptAside) {
    enum Outcome { Applied, Removed, SetAside };
    struct Case {
        std::string name;
        Outcome outcome;
        // Puts the thing under the journal's name, and maybe changes the file; returns the file as
        // the open is to leave it.
        std::function<QByteArray(const QByteArray& file)> place;
    };
    const QString j = journal();
    const QByteArray run = fw::encodeResultRecord(tsupport::resultRecord(kDay, 77, 3, 12));
    const std::vector<Case> cases = {
        {"this file's, killed before the move", Applied,
         [&](const QByteArray& f) { tsupport::Installation::writeBytes(j, journalOf(path(), 10)); return without(f, 10); }},
        {"this file's, killed while it was written", Removed,
         [&](const QByteArray& f) {
             const QByteArray b = journalOf(path(), 10);
             tsupport::Installation::writeBytes(j, b.left(b.size() - 30));
             return f;
         }},
        {"another program's", SetAside,
         [&](const QByteArray& f) { tsupport::Installation::writeBytes(j, journalOf(other(), 10)); return f; }},
        {"an older state's of this file", SetAside,
         [&](const QByteArray& f) {
             const QByteArray b = journalOf(path(), 10);
             const QByteArray now = without(f, 10) + run;   // the delete was finished, then a run appended
             tsupport::Installation::writeBytes(path(), now);
             tsupport::Installation::writeBytes(j, b);
             return now;
         }},
        {"a copy with 60 more records", SetAside,
         [&](const QByteArray& f) { tsupport::Installation::writeBytes(j, f + f + f.left(10 * 44)); return f; }},
        {"a copy with fewer records", SetAside,
         [&](const QByteArray& f) { tsupport::Installation::writeBytes(j, f.left(30 * 44)); return f; }},
        {"a copy taken before a delete that was finished", Removed,
         [&](const QByteArray& f) { tsupport::Installation::writeBytes(j, f.left(20 * 44) + run + f.mid(20 * 44)); return f; }},
        {"an empty file", Removed, [&](const QByteArray& f) { tsupport::Installation::writeBytes(j, ""); return f; }},
        {"a link to another program's results", SetAside,
         [&](const QByteArray& f) { EXPECT_TRUE(QFile::link(other(), j)); return f; }},
        {"a link to the roster", SetAside, [&](const QByteArray& f) { EXPECT_TRUE(QFile::link(roster(), j)); return f; }},
        {"a FIFO", SetAside,
         [&](const QByteArray& f) { EXPECT_EQ(mkfifo(QFile::encodeName(j).constData(), 0666), 0); return f; }},
        {"a folder", SetAside, [&](const QByteArray& f) { EXPECT_TRUE(QDir().mkpath(j + QStringLiteral("/inner"))); return f; }},
        {"a sparse file of 64 GB", SetAside,
         [&](const QByteArray& f) {
             const int fd = ::open(QFile::encodeName(j).constData(), O_WRONLY | O_CREAT, 0666);
             EXPECT_EQ(ftruncate(fd, off_t(64) << 30), 0);
             ::close(fd);
             return f;
         }},
        {"this file's, its records before the deleted one changed since", SetAside,
         [&](const QByteArray& f) {
             // Everything from the deleted record on matches: only the check of the records before
             // it tells that this journal was made from another state of the file.
             tsupport::Installation::writeBytes(j, journalOf(path(), 10));
             QByteArray now = f;
             now.replace(2 * 44, 44, run);
             tsupport::Installation::writeBytes(path(), now);
             return now;
         }},
        {"this file itself under that name (a hard link)", SetAside,
         [&](const QByteArray& f) {
             EXPECT_EQ(::link(QFile::encodeName(path()).constData(), QFile::encodeName(j).constData()), 0);
             return f;
         }},
        {"another program's, cut inside its header", SetAside,
         [&](const QByteArray& f) { tsupport::Installation::writeBytes(j, journalOf(other(), 10).left(50)); return f; }},
        {"this file's, cut inside its header for another state", SetAside,
         [&](const QByteArray& f) {
             const QByteArray b = journalOf(path(), 10);
             tsupport::Installation::writeBytes(path(), f + run);
             tsupport::Installation::writeBytes(j, b.left(50));
             return f + run;
         }},
    };
    // Power lost while the delete wrote its journal: the file was not touched yet, and what the
    // journal holds, cut anywhere inside its header, begins as that delete's own.
    std::vector<Case> all = cases;
    for (const int cut : {1, 4, 8, 12, 20, 30, 50, 99}) {
        all.push_back({"this file's, cut inside its header at " + std::to_string(cut) + " bytes", Removed, [&, cut](const QByteArray& f) {
                           tsupport::Installation::writeBytes(j, journalOf(path(), 10).left(cut));
                           return f;
                       }});
    }
    // This file's journal with one field changed, cut before its checks: the record size tells it
    // for another file's (8 bytes, the zero field after it staying 0), and so does the record it
    // names, cut inside its number, where that is no record of the file (70 of 50).
    struct Changed {
        std::string what;
        int at;
        qint64 value;
        std::vector<int> cuts;
    };
    for (const Changed& c : {Changed{"another record size's", 8, 8, {9, 12, 20, 23}},
                             Changed{"a delete's of record 70", 16, 70, {17, 20, 23}}}) {
        for (const int cut : c.cuts) {
            all.push_back({c.what + ", cut inside its header at " + std::to_string(cut) + " bytes", SetAside,
                           [&, c, cut](const QByteArray& f) {
                               QByteArray b = journalOf(path(), 10);
                               qToLittleEndian<qint64>(c.value, b.data() + c.at);
                               tsupport::Installation::writeBytes(j, b.left(cut));
                               return f;
                           }});
        }
    }
    const QString aside = j + QStringLiteral(".20260615-100000");
    for (const bool share : {false, true}) {
        // A share that cannot rename without replacing sets aside all the same.
        const ShareWithoutNoReplace onShare(share);
        for (const Case& c : all) {
            SCOPED_TRACE(testing::Message() << c.name << (share ? ", on a share without those calls" : ""));
            const QByteArray original = reset();
            const QByteArray expected = c.place(original);
            std::map<QString, QByteArray> want = tree(inst.root);
            // The thing under the name goes (aside, or for good), its contents stay in the folder tree.
            for (auto it = want.begin(); it != want.end();)
                it = it->first.startsWith(rel(j)) ? want.erase(it) : std::next(it);
            if (c.outcome == SetAside) {
                for (const auto& [k, v] : tree(inst.root))
                    if (k.startsWith(rel(j))) want[rel(aside) + k.mid(rel(j).size())] = v;
            }
            want[rel(path())] = expected;
            env.boxes.shown.clear();

            fw::ResultsFile::Window w;
            exclusiveRetakes = 0;
            fw::resultsLockWaitHook = countLockWaits;
            ASSERT_EQ(fw::ResultsFile().readNewest(0, w), 0);
            fw::resultsLockWaitHook = nullptr;
            EXPECT_EQ(w.bytes, expected);
            EXPECT_EQ(tree(inst.root), want);
            // The reader changed the file only under the exclusive lock, given its shared one up for it.
            EXPECT_EQ(exclusiveRetakes, c.outcome == Applied ? 1 : 0);
            if (c.outcome == SetAside) {
                ASSERT_EQ(env.boxes.shown.size(), 1);
                EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
                EXPECT_TRUE(env.boxes.shown[0].text.contains(aside)) << env.boxes.shown[0].text.toStdString();
                EXPECT_TRUE(env.boxes.shown[0].text.contains(QStringLiteral("成績累積データtemp.dat")));
            } else {
                EXPECT_TRUE(env.boxes.shown.isEmpty());
            }
            // Told once: the next open finds nothing there.
            ASSERT_EQ(fw::ResultsFile().readNewest(0, w), 0);
            EXPECT_LE(env.boxes.shown.size(), 1);

            // The name is free again: a delete works, and what was set aside stays as it was.
            ASSERT_EQ(fw::ResultsFile().remove(1, expected.left(44)), Change::Done);
            want[rel(path())] = expected.mid(44);
            // A second name of the file itself shows the file as it now is.
            if (c.name.find("hard link") != std::string::npos) want[rel(aside)] = expected.mid(44);
            EXPECT_EQ(tree(inst.root), want);
            QDir(aside).removeRecursively();
            QFile::remove(aside);
        }
    }
}

// On a share without a rename that never replaces, the name a stranger is moved
// to is never one that is taken: a file already there stays whole, the stranger takes the next name.
// Where nothing can be renamed at all, the teacher is told once what stays and where; every open
// reads under its shared lock as it would without it, and a delete is refused.
TEST_F(JournalCases, AStrangerOnAShareIsMovedWithoutReplacingAnythingOrToldOnceWhereItCannotBe) {
    const QString j = journal();
    const QString first = j + QStringLiteral(".20260615-100000");
    const QString second = first + QStringLiteral("-2");
    for (const bool noRename : {false, true}) {
        SCOPED_TRACE(noRename ? "nothing can be renamed" : "no rename without replacing");
        const QByteArray original = reset();
        const QByteArray stranger = journalOf(other(), 10);
        tsupport::Installation::writeBytes(j, stranger);
        tsupport::Installation::writeBytes(first, "the teacher's own notes");
        const ShareWithoutNoReplace share(true, noRename);
        lockBackOffs = exclusiveRetakes = 0;
        fw::resultsLockWaitHook = countLockWaits;
        for (int open = 0; open < 10; ++open) {
            fw::ResultsFile::Window w;
            ASSERT_EQ(fw::ResultsFile().readNewest(0, w), 0);
            EXPECT_EQ(w.bytes, original);
        }
        fw::resultsLockWaitHook = nullptr;
        EXPECT_EQ(exclusiveRetakes, 0);
        EXPECT_EQ(lockBackOffs, 0);
        EXPECT_EQ(tsupport::Installation::readBytes(first), QByteArray("the teacher's own notes"));
        ASSERT_EQ(env.boxes.shown.size(), 1);
        EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
        if (!noRename) {
            EXPECT_EQ(tsupport::Installation::readBytes(second), stranger);
            EXPECT_FALSE(QFileInfo::exists(j));
            EXPECT_TRUE(env.boxes.shown[0].text.endsWith(second)) << env.boxes.shown[0].text.toStdString();
            EXPECT_EQ(fw::ResultsFile().remove(1, original.left(44)), Change::Done);
        } else {
            EXPECT_EQ(tsupport::Installation::readBytes(j), stranger);
            EXPECT_FALSE(QFileInfo::exists(second));
            EXPECT_EQ(env.boxes.shown[0].text,
                      QStringLiteral("成績のファイルのそばにある「成績累積データtemp.dat」は、このファイルのものではないので"
                                     "使いませんが、名前を変えられないので、そのままにしてあります。これがある間は記録を"
                                     "削除できません。\r\n") + j);
            fw::ResultsFile owner;
            EXPECT_EQ(owner.remove(1, original.left(44)), Change::Failed);
            EXPECT_EQ(owner.lastError(), EEXIST);
            EXPECT_EQ(tsupport::Installation::readBytes(path()), original);
        }
        // Appends and reads after them are not held up either, and tell nothing again.
        for (int run = 0; run < 3; ++run) {
            EXPECT_EQ(fw::ResultsFile().append(tsupport::resultRecord(kDay, 9, 2, 77)), 0);
            fw::ResultsFile::Window w;
            ASSERT_EQ(fw::ResultsFile().readNewest(0, w), 0);
        }
        EXPECT_EQ(env.boxes.shown.size(), 1);
    }
}

// The moves aside pause once, the moment one of them has given a stranger its new name, while
// another program puts a new stranger under the journal's name.
int placerGo = -1, placerDone = -1;
int thenPause(int rc) {
    if (rc == 0 && placerGo >= 0) {
        (void)!write(std::exchange(placerGo, -1), "x", 1);
        char c;
        (void)!read(placerDone, &c, 1);
    }
    return rc;
}

// On a share without a rename that never replaces (EINVAL), a stranger put under the journal's name
// while the one found there is moved aside stays whole where it was put, and the first one under its
// new name.
TEST_F(JournalCases, AStrangerPutThereWhileAnotherIsMovedAsideIsNotRemoved) {
    const QString j = journal();
    const QByteArray original = reset();
    const QByteArray stranger = journalOf(other(), 10);
    tsupport::Installation::writeBytes(j, stranger);
    Handshake h;
    ASSERT_TRUE(h.open());
    const pid_t placer = fork();
    ASSERT_GE(placer, 0);
    if (placer == 0) {
        h.waitToGo();
        tsupport::Installation::writeBytes(j + QStringLiteral(".new"), "the second");
        const bool put = ::rename(QFile::encodeName(j + QStringLiteral(".new")).constData(), QFile::encodeName(j).constData()) == 0;
        h.sayReady();
        _exit(put ? 0 : 3);
    }
    const plat::MoveCalls saved = plat::moveCalls;
    plat::moveCalls.renameNoReplace = [](const char*, const char*) { return errno = EINVAL, -1; };
    plat::moveCalls.rename = [](const char* from, const char* to) { return thenPause(::rename(from, to)); };
    placerGo = h.go[1];
    placerDone = h.ready[0];
    fw::ResultsFile::Window w;
    const int err = fw::ResultsFile().readNewest(0, w);
    plat::moveCalls = saved;
    if (std::exchange(placerGo, -1) >= 0) h.letGo();
    EXPECT_TRUE(h.finish(placer));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(w.bytes, original);
    const QString aside = j + QStringLiteral(".20260615-100000");
    EXPECT_EQ(tsupport::Installation::readBytes(aside), stranger);
    EXPECT_EQ(tsupport::Installation::readBytes(j), QByteArray("the second"));
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_TRUE(env.boxes.shown[0].text.endsWith(aside)) << env.boxes.shown[0].text.toStdString();
}

// A name taken by a link, a FIFO or a folder is never opened for writing: the delete refuses and
// every file stays as it was, the link's target above all.
TEST_F(JournalCases, ADeleteNeverWritesThroughWhatHasTheJournalsName) {
    const QString j = journal();
    for (int k = 0; k < 4; ++k) {
        reset();
        switch (k) {
        case 0: ASSERT_TRUE(QFile::link(other(), j)); break;
        case 1: ASSERT_TRUE(QFile::link(roster(), j)); break;
        case 2: ASSERT_EQ(mkfifo(QFile::encodeName(j).constData(), 0666), 0); break;
        case 3: ASSERT_TRUE(QFile::link(inst.data + QStringLiteral("none.dat"), j)); break;
        }
        const auto before = tree(inst.root);
        fw::ResultsFile file;
        EXPECT_EQ(file.remove(2, recordBytes(2)), Change::Failed) << k;
        EXPECT_EQ(file.lastError(), EEXIST) << k;
        EXPECT_EQ(tree(inst.root), before) << k;
        EXPECT_TRUE(env.boxes.shown.isEmpty());
    }
}

// ---- an append waiting for the lock while a delete is killed ------------------------------------

int pauseReady = -1, pauseGo = -1;
void pauseBeforeTheLock() {
    if (pauseReady < 0) return;
    (void)!write(pauseReady, "x", 1);
    char c;
    (void)!read(pauseGo, &c, 1);
    pauseReady = -1;   // the first open only
}

// One program has opened the file to append a run and is about to ask for the lock when a delete in
// another program is killed at any of its steps. The run ends up in the file exactly once, behind the
// finished delete, every time.
TEST_F(OwnedResults, AnAppendWaitingForTheLockLandsOnceWhereverTheDeleteWasKilled) {
    fill(40);
    const QByteArray original = tsupport::Installation::readBytes(path());
    const fw::ResultRecord run = tsupport::resultRecord(kDay, 4000, 2, 7);
    const QByteArray appended = fw::encodeResultRecord(run);
    for (int step = 1; step <= 4; ++step) {
        tsupport::Installation::writeBytes(path(), original);
        const int r = 10 + step;
        Handshake h;
        ASSERT_TRUE(h.open());
        const pid_t appender = fork();
        ASSERT_GE(appender, 0);
        if (appender == 0) {
            pauseReady = h.ready[1];
            pauseGo = h.go[0];
            fw::beforeResultsLockHook = pauseBeforeTheLock;
            _exit(fw::ResultsFile(path()).append(run) == 0 ? 0 : 3);
        }
        ASSERT_TRUE(h.waitReady());   // opened, not yet locked
        EXPECT_TRUE(killedDelete(path(), r, original.mid((r - 1) * 44, 44), step, 0));
        h.letGo();
        EXPECT_TRUE(h.finish(appender)) << "step " << step;

        fw::ResultsFile::Window w;
        ASSERT_EQ(fw::ResultsFile(path()).readNewest(0, w), 0);
        const QByteArray asMeant = (step == 1 ? original : without(original, r)) + appended;
        EXPECT_EQ(tsupport::Installation::readBytes(path()), asMeant) << "step " << step;
        EXPECT_FALSE(QFile::exists(journal()));
    }
}

// ---- ten programs opening beside a stranger that cannot be moved ---------------------------------

// Run in a child process by the test below; does nothing on its own. Opens the file ten times on a
// share where nothing can be renamed, as a program starting up does, and says what it cost.
TEST(ResultsReadChild, DISABLED_ReadsBesideAStranger) {
    tsupport::TestEnv env;
    const QString dir = tsupport::enterResultsChild(env);
    if (dir.isEmpty()) GTEST_SKIP();
    const ShareWithoutNoReplace share(true, true);
    lockBackOffs = exclusiveRetakes = 0;
    fw::resultsLockWaitHook = countLockWaits;
    tsupport::waitForGo(dir);
    for (int open = 0; open < 10; ++open) {
        fw::ResultsFile::Window w;
        ASSERT_EQ(fw::ResultsFile().readNewest(0, w), 0);
        ASSERT_EQ(w.size(), 50);
    }
    std::printf("cost: %d back-offs, %d exclusive retakes, %d messages\n", lockBackOffs, exclusiveRetakes,
                int(env.boxes.shown.size()));
}

TEST_F(JournalCases, TenProgramsOpeningBesideAStrangerThatStaysWaitForNothing) {
    reset();
    const QByteArray stranger = journalOf(other(), 10);
    tsupport::Installation::writeBytes(journal(), stranger);
    for (const auto& run :
         tsupport::runResultsChildren(inst.data, 10, QStringLiteral("ResultsReadChild.DISABLED_ReadsBesideAStranger"))) {
        EXPECT_TRUE(run.ok) << run.out.toStdString();
        // Each program tells the teacher once; none gives its shared lock up or waits for a lock.
        EXPECT_TRUE(run.out.contains("cost: 0 back-offs, 0 exclusive retakes, 1 messages")) << run.out.toStdString();
    }
    EXPECT_EQ(tsupport::Installation::readBytes(journal()), stranger);
}

// ---- two programs deleting in one file ----------------------------------------------------------

constexpr int DeletesEach = 150;

// Run in a child process by the test below; does nothing on its own. Deletes as the teacher does:
// opens a record (its bytes as read), and a moment later deletes it; every record deleted is logged.
TEST(ResultsDeleteChild, DISABLED_DeletesItsShare) {
    tsupport::TestEnv env;
    const QString dir = tsupport::enterResultsChild(env);
    if (dir.isEmpty()) GTEST_SKIP();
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
    for (const auto& run :
         tsupport::runResultsChildren(inst.data, 2, QStringLiteral("ResultsDeleteChild.DISABLED_DeletesItsShare"))) {
        EXPECT_TRUE(run.ok) << run.out.toStdString();
        const int at = run.out.indexOf("refused");
        if (at >= 0) std::printf("%s\n", run.out.mid(at, run.out.indexOf('\n', at) - at).constData());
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

// ---- two accounts of one class group ------------------------------------------------------------

// An account of the school's PCs, for a forked child: its user, its own group, the groups it is in.
struct Account {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
    bool become() const { return setgroups(groups.size(), groups.data()) == 0 && setgid(gid) == 0 && setuid(uid) == 0; }
};
constexpr gid_t ClassGroup = 61010;
const Account Teacher{61001, 61011, {61011, ClassGroup}};
const Account Pupil{61002, 61012, {61012, ClassGroup}};

// What a program run in a child as an account said and how it ended.
struct AccountRun {
    int code = -1;   // its exit code; -1 killed, 100 could not become the account
    QString said;    // the messages it showed, title and text, one a line
};

class ClassAccounts : public JournalCases {
protected:
    void SetUp() override {
        JournalCases::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "only the superuser can be two accounts here";
    }
    // The data folder of the class, group-writable (and `setgidFolder`: its files take its group);
    // the results file of 10 records the teacher's, read and written by the class group.
    void shareWithTheClass(bool setgidFolder) {
        fill(10);
        for (const QString& d : {inst.root, inst.common}) ::chmod(QFile::encodeName(d).constData(), 0755);
        const QByteArray data = QFile::encodeName(inst.data), file = QFile::encodeName(path());
        ASSERT_EQ(::chown(data.constData(), Teacher.uid, ClassGroup), 0);
        ASSERT_EQ(::chmod(data.constData(), setgidFolder ? 02770 : 0770), 0);
        ASSERT_EQ(::chown(file.constData(), Teacher.uid, ClassGroup), 0);
        ASSERT_EQ(::chmod(file.constData(), 0660), 0);
    }
    // The teacher's delete of record 4 of 10 under umask 077, killed after the move, before the cut.
    void killTheTeachersDelete() {
        ASSERT_TRUE(killedDelete(path(), 4, recordBytes(4), 3, 0, [] {
            umask(077);
            if (!Teacher.become()) _exit(100);
        }));
        ASSERT_EQ(pupils(), (QList<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 10}));
    }
    // Runs `program` in a forked child as `who`, under `mask`; it returns its exit code.
    AccountRun runAs(const Account& who, mode_t mask, const std::function<int()>& program) {
        int out[2];
        if (pipe(out) != 0) return {};
        const pid_t child = fork();
        if (child == 0) {
            ::close(out[0]);
            umask(mask);
            const int code = who.become() ? program() : 100;
            QString said;
            for (const auto& b : env.boxes.shown) said += b.title + u'|' + b.text + u'\n';
            const QByteArray bytes = said.toUtf8();
            (void)!write(out[1], bytes.constData(), size_t(bytes.size()));
            _exit(code);
        }
        ::close(out[1]);
        QByteArray bytes;
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) bytes.append(buf, n);
        ::close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, QString::fromUtf8(bytes)};
    }
    // An open as a program starting does: the newest records read.
    int open() const {
        fw::ResultsFile::Window w;
        return fw::ResultsFile().readNewest(0, w);
    }
};

// The teacher's session runs with umask 077; its delete is killed between the move and the cut. The
// journal it made is the results file's mode and group, so the pupil's program (the other account)
// finishes the delete, in a folder that gives new files its group and in one that does not.
TEST_F(ClassAccounts, ADeleteTheTeacherLeftHalfDoneIsFinishedByAPupilsProgram) {
    for (const bool setgidFolder : {true, false}) {
        SCOPED_TRACE(setgidFolder ? "a setgid folder" : "a folder that gives no group");
        shareWithTheClass(setgidFolder);
        killTheTeachersDelete();
        struct stat made {};
        ASSERT_EQ(::lstat(QFile::encodeName(journal()).constData(), &made), 0);
        EXPECT_EQ(made.st_mode & 07777, 0660u);
        EXPECT_EQ(made.st_gid, ClassGroup);

        const AccountRun pupil = runAs(Pupil, 022, [&] { return open(); });
        EXPECT_EQ(pupil.code, 0) << pupil.said.toStdString();
        EXPECT_EQ(pupil.said, QString());
        EXPECT_EQ(pupils(), (QList<int>{1, 2, 3, 5, 6, 7, 8, 9, 10}));
        EXPECT_FALSE(QFileInfo::exists(journal()));
        QDir(inst.data).removeRecursively();
        QDir().mkpath(inst.data);
    }
}

// A journal the pupil's account cannot read (made where modes cannot be given, or by an earlier
// build) is no stranger: the pupil's program says which file and why, and neither its start, nor its
// run's record, nor a listing changes anything. The teacher's next open finishes the delete.
TEST_F(ClassAccounts, AJournalAPupilCannotReadIsNamedAndNothingChangesUntilItCanBeRead) {
    shareWithTheClass(true);
    killTheTeachersDelete();
    ASSERT_EQ(::chmod(QFile::encodeName(journal()).constData(), 0600), 0);
    const auto before = tree(inst.root);
    const QString told = QStringLiteral("注意|成績のファイルのそばにある「成績累積データtemp.dat」が読めません。"
                                        "（読む権限がありません。）\r\n途中で止まった消去のものかもしれないので、"
                                        "これを読める人が開くまで、成績のファイルを読みも書きもしません。\r\n") +
                         journal() + u'\n';
    // The program's start and its run's record: each ends saying so.
    for (void (*step)() : {&fw::LoadResultRecords, &fw::AppendResultRecord}) {
        const AccountRun pupil = runAs(Pupil, 022, [step] {
            try {
                step();
            } catch (const plat::ProgramEnded&) {
                return 1;
            }
            return 0;
        });
        EXPECT_EQ(pupil.code, 1);
        EXPECT_EQ(pupil.said, told);
    }
    const AccountRun reading = runAs(Pupil, 022, [&] {
        const int err = open();
        return fw::ResultsFile::failureText(err) + u'\n' == told.mid(3) ? 0 : 1;
    });
    EXPECT_EQ(reading.code, 0);
    EXPECT_EQ(tree(inst.root), before);

    const AccountRun teacher = runAs(Teacher, 077, [&] { return open(); });
    EXPECT_EQ(teacher.code, 0) << teacher.said.toStdString();
    EXPECT_EQ(pupils(), (QList<int>{1, 2, 3, 5, 6, 7, 8, 9, 10}));
    EXPECT_FALSE(QFileInfo::exists(journal()));
}

// ---- programs opening beside a placer -----------------------------------------------------------

// Run in a child process by the test below; does nothing on its own. Opens the file as a program
// starting does, again and again, until told to stop (at most 20000 times).
TEST(ResultsOpenChild, DISABLED_OpensUntilStopped) {
    tsupport::TestEnv env;
    const QString dir = tsupport::enterResultsChild(env);
    if (dir.isEmpty()) GTEST_SKIP();
    tsupport::waitForGo(dir);
    for (int open = 0; open < 20000 && !QFile::exists(dir + QStringLiteral("stop")); ++open) {
        fw::ResultsFile::Window w;
        ASSERT_EQ(fw::ResultsFile().readNewest(0, w), 0);
    }
}

// Puts `bytes` under `name` as a new file, never over anything there: false when the name is taken.
bool putNew(const QByteArray& name, const QByteArray& staged, const QByteArray& bytes) {
    tsupport::Installation::writeBytes(QFile::decodeName(staged), bytes);
    if (::renameat2(AT_FDCWD, staged.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0) return true;
    ::unlink(staged.constData());
    return false;
}

// Six programs open the file while another puts a spent journal under the journal's name (a delete's,
// killed after its cut) and, the moment it is removed, a stranger: each program removes only the
// journal it judged spent, and every stranger is kept, under that name or set aside.
TEST_F(JournalCases, ProgramsOpeningAtOnceRemoveNoStrangerPutInPlaceOfASpentJournal) {
    constexpr int Programs = 6, Strangers = 60;
    reset();
    ASSERT_TRUE(killedDelete(path(), 10, recordBytes(10), 4, 0));
    const QByteArray spent = tsupport::Installation::readBytes(journal());
    ASSERT_FALSE(spent.isEmpty());
    QFile::remove(journal());
    const QByteArray j = QFile::encodeName(journal()), staged = QFile::encodeName(inst.data + QStringLiteral("staged"));
    auto kids = tsupport::startResultsChildren(inst.data, Programs, QStringLiteral("ResultsOpenChild.DISABLED_OpensUntilStopped"));
    for (const auto& p : kids) ASSERT_TRUE(p->waitForStarted());
    tsupport::letChildrenGo(inst.data);
    auto free = [&] {
        struct stat st {};
        return ::lstat(j.constData(), &st) != 0;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int put = 0;
    while (put < Strangers && std::chrono::steady_clock::now() < end) {
        if (!free() || !putNew(j, staged, spent)) continue;
        while (!free() && std::chrono::steady_clock::now() < end) {}
        put += putNew(j, staged, "stranger " + QByteArray::number(put)) ? 1 : 0;
    }
    tsupport::Installation::writeBytes(inst.data + QStringLiteral("stop"), "stop");
    for (const auto& p : kids) {
        EXPECT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }
    std::set<QByteArray> kept;
    for (const QString& name : QDir(inst.data).entryList(QDir::Files)) {
        const QByteArray b = tsupport::Installation::readBytes(inst.data + name);
        if (name.startsWith(QFileInfo(journal()).fileName()) && b.startsWith("stranger ")) kept.insert(b);
    }
    std::printf("%d programs opening beside a placer: %d strangers put, %d kept\n", Programs, put, int(kept.size()));
    EXPECT_GE(put, 10);
    EXPECT_EQ(int(kept.size()), put);
}

// On a share where nothing can be renamed, a spent journal is removed by its name, but only while the
// name still leads to it: a stranger put there in its place stays.
TEST_F(JournalCases, OnAShareThatRenamesNothingOnlyTheSpentJournalJudgedIsRemoved) {
    const QByteArray original = reset();
    ASSERT_TRUE(killedDelete(path(), 10, recordBytes(10), 4, 0));
    const QByteArray spent = tsupport::Installation::readBytes(journal());
    for (const bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "a stranger put there meanwhile" : "nothing put there");
        tsupport::Installation::writeBytes(journal(), spent);
        const ShareWithoutNoReplace share(true, true);
        static QByteArray into;
        into = placed ? QFile::encodeName(journal()) : QByteArray();
        // The moment the program tries to move the journal aside, another program puts a stranger there.
        plat::moveCalls.rename = [](const char*, const char*) {
            if (!into.isEmpty()) {
                const QByteArray staged = into + ".staged";
                tsupport::Installation::writeBytes(QFile::decodeName(staged), "the stranger");
                ::rename(staged.constData(), into.constData());
            }
            return errno = EACCES, -1;
        };
        fw::ResultsFile::Window w;
        ASSERT_EQ(fw::ResultsFile().readNewest(0, w), 0);
        EXPECT_EQ(w.bytes, without(original, 10));
        EXPECT_EQ(tsupport::Installation::readBytes(journal()), placed ? QByteArray("the stranger") : QByteArray());
        EXPECT_EQ(QFileInfo::exists(journal()), placed);
    }
}

// A stranger put in place of a delete's own journal before the delete removes it is kept, set aside,
// and the teacher is told where.
TEST_F(JournalCases, AStrangerPutInPlaceOfADeletesJournalIsKeptAside) {
    const QByteArray original = reset();
    static QByteArray into;
    into = QFile::encodeName(journal());
    plat::deleteStepHook = [](int step) {
        if (step != 4) return;
        const QByteArray staged = into + ".staged";
        tsupport::Installation::writeBytes(QFile::decodeName(staged), "the stranger");
        ::rename(staged.constData(), into.constData());
    };
    const Change done = fw::ResultsFile().remove(2, recordBytes(2));
    plat::deleteStepHook = nullptr;
    EXPECT_EQ(done, Change::Done);
    EXPECT_EQ(tsupport::Installation::readBytes(path()), without(original, 2));
    const QString aside = journal() + QStringLiteral(".20260615-100000");
    EXPECT_EQ(tsupport::Installation::readBytes(aside), QByteArray("the stranger"));
    EXPECT_FALSE(QFileInfo::exists(journal()));
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_TRUE(env.boxes.shown[0].text.endsWith(aside)) << env.boxes.shown[0].text.toStdString();
}

}  // namespace
