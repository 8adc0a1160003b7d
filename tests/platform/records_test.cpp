// Fixed-length record files: numbering, counting, the locked append and the whole-file rewrite.
#include "platform/records.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

#include "tests/support/install.h"
#include "tests/support/platform_print.h"
#include "tests/support/results_support.h"
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>

namespace {

constexpr int Size = 8;

QByteArray rec(const char* text) {
    QByteArray b(text);
    b.resize(Size, ' ');
    return b;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An append as the results file's owner makes it: the place taken once the exclusive lock is held.
// The record number written, 0 on failure.
std::int64_t appendLocked(const QString& path, const char* buf) {
    plat::RecordFile f;
    if (!f.open(path, Size) || !f.lockExclusive()) return 0;
    const std::int64_t n = f.count() + 1;
    const bool ok = f.write(n, buf) && f.sync();
    f.unlock();
    return ok ? n : 0;
}

TEST(RecordFile, NumbersRecordsFromOneAndCountsWholeRecordsOnly) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/r.dat");
    plat::RecordFile f;
    ASSERT_TRUE(f.open(path, Size));   // created empty
    EXPECT_EQ(f.count(), 0);
    ASSERT_TRUE(f.write(1, rec("one").constData()));
    ASSERT_TRUE(f.write(3, rec("three").constData()));   // record 2 becomes zeros
    EXPECT_EQ(f.count(), 3);
    char buf[Size * 3];
    ASSERT_TRUE(f.read(3, buf));
    EXPECT_EQ(QByteArray(buf, Size), rec("three"));
    EXPECT_EQ(f.readMany(1, 5, buf), 3);
    EXPECT_EQ(QByteArray(buf + Size, Size), QByteArray(Size, '\0'));
    EXPECT_FALSE(f.read(4, buf));
    EXPECT_FALSE(f.read(0, buf));
    f.close();

    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::Append));
    raw.write("xyz");   // a torn record at the end
    raw.close();
    ASSERT_TRUE(f.open(path, Size));
    EXPECT_EQ(f.count(), 3);
}

TEST(RecordFile, OpenInAMissingFolderFailsWithItsError) {
    QTemporaryDir dir;
    plat::RecordFile f;
    EXPECT_FALSE(f.open(dir.path() + QStringLiteral("/none/r.dat"), Size));
    EXPECT_EQ(f.lastError(), ENOENT);
    EXPECT_EQ(appendLocked(dir.path() + QStringLiteral("/none/r.dat"), rec("a").constData()), 0);
}

TEST(AppendRecord, AppendsAfterTheLastWholeRecordOverATornOne) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/r.dat");
    EXPECT_EQ(appendLocked(path, rec("a").constData()), 1);
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::Append));
    raw.write("torn");
    raw.close();
    EXPECT_EQ(appendLocked(path, rec("b").constData()), 2);
    EXPECT_EQ(fileBytes(path), rec("a") + rec("b"));
}

// Helper run as a separate process by the test below: appends numbered records to the file named
// in the environment.
TEST(AppendRecordHelper, AppendMany) {
    const QByteArray path = qgetenv("RECORDS_TEST_FILE");
    if (path.isEmpty()) GTEST_SKIP() << "run only by AppendRecord.ConcurrentWritersNeverOverwriteEachOther";
    const QByteArray who = qgetenv("RECORDS_TEST_WRITER");
    for (int i = 0; i < 300; ++i) {
        const QByteArray r = rec(QByteArray(who + "-" + QByteArray::number(i)).constData());
        ASSERT_GT(appendLocked(QString::fromLocal8Bit(path), r.constData()), 0);
    }
}

TEST(AppendRecord, ConcurrentWritersNeverOverwriteEachOther) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/r.dat");
    std::vector<std::unique_ptr<QProcess>> procs;
    for (const char* who : {"A", "B", "C"}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RECORDS_TEST_FILE"), path);
        env.insert(QStringLiteral("RECORDS_TEST_WRITER"), QString::fromLatin1(who));
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=AppendRecordHelper.AppendMany")});
        procs.push_back(std::move(p));
    }
    for (auto& p : procs) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().constData();
    }
    const QByteArray all = fileBytes(path);
    ASSERT_EQ(all.size(), 900 * Size);
    std::set<QByteArray> seen;
    for (int i = 0; i < 900; ++i) seen.insert(all.mid(i * Size, Size));
    EXPECT_EQ(seen.size(), 900u) << "a record was written over";
}

TEST(RewriteFile, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/共通データ.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old contents that are longer");
    f.close();
    ASSERT_TRUE(plat::rewriteFile(path, QByteArray("new\r\n")));
    EXPECT_EQ(fileBytes(path), QByteArray("new\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("共通データ.txt")}));
}

// A writer killed before its rename leaves "<name>.tmp<pid>" behind; the next writer removes it, but
// never the temporary file of a writer still at work (it holds a lock on it).
TEST(RewriteFile, TheNextWriterRemovesWhatKilledWritersLeft) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/タイム回数データ.txt");
    ASSERT_TRUE(plat::rewriteFile(path, QByteArray("old\r\n")));

    // Killed in the middle of writing a long file.
    const pid_t killed = fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        plat::rewriteFile(path, QByteArray(64 << 20, 'x'));
        _exit(0);
    }
    const QString left = path + QStringLiteral(".tmp%1").arg(killed);
    for (int i = 0; i < 5000 && !QFile::exists(left); ++i) usleep(1000);
    kill(killed, SIGKILL);
    int status = 0;
    waitpid(killed, &status, 0);
    ASSERT_TRUE(QFile::exists(left));

    // A writer at work: its temporary file is locked until it is renamed.
    const QString live = path + QStringLiteral(".tmp999999");
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        tsupport::lockForWriting(QFile::encodeName(live).constData(), O_CREAT);
        (void)!write(ready[1], "x", 1);
        char c;
        (void)!read(done[0], &c, 1);
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    const QString other = path + QStringLiteral(".tmpnote");   // not a writer's: kept
    QFile(other).open(QIODevice::WriteOnly);

    ASSERT_TRUE(plat::rewriteFile(path, QByteArray("new\r\n")));
    EXPECT_EQ(fileBytes(path), QByteArray("new\r\n"));
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_TRUE(QFile::exists(live));
    EXPECT_TRUE(QFile::exists(other));
    (void)!write(done[1], "x", 1);
    waitpid(writer, &status, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

// A link or anything else planted under the temporary file's name is never written through nor
// made the file: the writer takes a name of its own.
TEST(RewriteFile, NothingIsWrittenThroughWhatLiesUnderTheTemporaryName) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/共通データ.txt");
    const QString elsewhere = dir.path() + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/folder")));
    const QString planted = path + QStringLiteral(".tmp%1").arg(::getpid());
    for (const QString& to : {elsewhere + QStringLiteral("/stolen.txt"), elsewhere + QStringLiteral("/folder")}) {
        ASSERT_TRUE(QFile::link(to, planted));
        ASSERT_TRUE(plat::rewriteFile(path, QByteArray("new\r\n"))) << to.toStdString();
        EXPECT_EQ(fileBytes(path), QByteArray("new\r\n"));
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(QFile::symLinkTarget(planted), to);
        EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/stolen.txt")));
        QFile::remove(planted);
    }
}

// What a file's mode and group are on disk.
struct Stat {
    mode_t mode = 0;
    gid_t group = 0;
};
Stat statOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {mode_t(st.st_mode & 07777), st.st_gid};
}

// A group the test may give a file other than its own: any group as root, else one it is a member of.
std::optional<gid_t> anotherGroup() {
    if (::geteuid() == 0) return gid_t(::getegid() + 4242);
    gid_t groups[64];
    const int n = ::getgroups(64, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] != ::getegid()) return groups[i];
    return std::nullopt;
}

// The new file is what the old one was for the other accounts of the class, whatever the umask of
// the teacher's session: its permission bits, its group where the system lets the writer give it;
// a link at the name (a school's central copy) is followed, the file it leads to replaced in its
// own folder, the link kept. Each rewrite runs in a process of its own, under its umask.
TEST(RewriteFile, KeepsTheModeTheGroupAndTheLinkOfTheFileItReplaces) {
    enum class Link { None, Relative, Absolute, TwoLinks };
    struct Case { const char* what; mode_t mode; mode_t umask; Link link; bool otherGroup; };
    const Case cases[] = {
        {"0644 under umask 077", 0644, 077, Link::None, false},
        {"0664 under umask 022", 0664, 022, Link::None, false},
        {"0600 under umask 0", 0600, 0, Link::None, false},
        {"0664 of another group under umask 077", 0664, 077, Link::None, true},
        {"a relative link to a central copy", 0644, 077, Link::Relative, false},
        {"an absolute link", 0664, 022, Link::Absolute, true},
        {"a link to a link", 0640, 077, Link::TwoLinks, false},
    };
    const std::optional<gid_t> group = anotherGroup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherGroup && !group) {
            std::printf("no other group to give a file here: %s not tried\n", c.what);
            continue;
        }
        QTemporaryDir dir;
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/中央")));
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/共通")));
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/途中")));
        const QString central = dir.path() + QStringLiteral("/中央/共通データ.txt");
        const QString named = dir.path() + QStringLiteral("/共通/共通データ.txt");
        const QString target = c.link == Link::None ? named : central;
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old\r\n");
        f.close();
        const QByteArray t = QFile::encodeName(target);
        ASSERT_EQ(::chmod(t.constData(), c.mode), 0);
        if (c.otherGroup) ASSERT_EQ(::chown(t.constData(), uid_t(-1), *group), 0);
        const QByteArray n = QFile::encodeName(named);
        switch (c.link) {
        case Link::None: break;
        case Link::Relative: ASSERT_EQ(::symlink("../中央/共通データ.txt", n.constData()), 0); break;
        case Link::Absolute: ASSERT_EQ(::symlink(t.constData(), n.constData()), 0); break;
        case Link::TwoLinks: {
            const QByteArray mid = QFile::encodeName(dir.path() + QStringLiteral("/途中/共通データ.txt"));
            ASSERT_EQ(::symlink("../中央/共通データ.txt", mid.constData()), 0);
            ASSERT_EQ(::symlink(mid.constData(), n.constData()), 0);
            break;
        }
        }
        const Stat before = statOf(target);
        const QString linkTo = QFile::symLinkTarget(named);

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::umask(c.umask);
            _exit(plat::rewriteFile(named, QByteArray("new\r\n")) ? 0 : 1);
        }
        int status = -1;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        EXPECT_EQ(fileBytes(named), QByteArray("new\r\n"));
        EXPECT_EQ(fileBytes(target), QByteArray("new\r\n"));
        EXPECT_EQ(statOf(target).mode, c.mode);
        EXPECT_EQ(statOf(target).group, before.group);
        EXPECT_EQ(QFileInfo(named).isSymLink(), c.link != Link::None);
        EXPECT_EQ(QFile::symLinkTarget(named), linkTo);
        for (const char* folder : {"/中央", "/共通", "/途中"}) {
            const QStringList left = QDir(dir.path() + QString::fromUtf8(folder)).entryList(QDir::Files | QDir::System | QDir::Hidden);
            for (const QString& name : left)
                EXPECT_FALSE(name.contains(QStringLiteral(".tmp"))) << folder << ": " << name.toStdString();
        }
    }
}

// The temporary file has the old file's mode from its first byte on: a writer killed in the middle
// of its write leaves nothing another account can read that the file itself would not let it.
TEST(RewriteFile, TheTemporaryFileHasTheModeOfTheFileFromItsFirstByte) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/タイム回数データ.txt");
    for (const mode_t mode : {mode_t(0644), mode_t(0600)}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(plat::rewriteFile(path, QByteArray("old\r\n")));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::umask(mode == 0644 ? 077 : 0);
            plat::rewriteFile(path, QByteArray(64 << 20, 'x'));
            _exit(0);
        }
        const QString left = path + QStringLiteral(".tmp%1").arg(writer);
        for (int i = 0; i < 5000 && QFileInfo(left).size() == 0; ++i) usleep(1000);
        const Stat temporary = statOf(left);
        kill(writer, SIGKILL);
        int status = 0;
        waitpid(writer, &status, 0);
        EXPECT_GT(QFileInfo(left).size(), 0);
        EXPECT_EQ(temporary.mode, mode);
        QFile::remove(left);
    }
}

// A missing record file is made as a new file, never through a link; anything but a regular file is
// refused.
TEST(RecordFile, IsCreatedOnlyAsANewFileAndOnlyAFileIsOpened) {
    QTemporaryDir dir;
    const QString link = dir.path() + QStringLiteral("/r.dat");
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/elsewhere.dat"), link));
    plat::RecordFile f;
    EXPECT_FALSE(f.open(link, Size));
    EXPECT_EQ(f.lastError(), ENOENT);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/elsewhere.dat")));
    const QString fifo = dir.path() + QStringLiteral("/fifo.dat");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    EXPECT_FALSE(f.open(fifo, Size));
    EXPECT_EQ(f.lastError(), ENXIO);
    EXPECT_FALSE(f.open(dir.path(), Size));
}

// Whether another process could take a write lock on the file right now (it does not wait).
bool anotherProcessCanLock(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(native.constData(), O_RDWR);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        _exit(fd >= 0 && fcntl(fd, F_SETLK, &fl) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The lock belongs to the open that took it: the same program opening and closing the file again,
// by its name or by another (a hard link), leaves it held against every other open.
TEST(RecordFile, ALockStaysWhateverElseTheProgramOpensAndCloses) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/r.dat");
    const QString other = dir.path() + QStringLiteral("/rtemp.dat");
    for (const bool exclusive : {true, false}) {
        for (const bool byLink : {false, true}) {
            SCOPED_TRACE(testing::Message() << "exclusive " << exclusive << " by link " << byLink);
            QFile::remove(other);
            plat::RecordFile f;
            ASSERT_TRUE(f.open(path, Size));
            if (byLink) {
                ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
            }
            ASSERT_TRUE(exclusive ? f.lockExclusive() : f.lockShared());
            {
                QFile again(byLink ? other : path);
                ASSERT_TRUE(again.open(QIODevice::ReadOnly));
                again.close();
                plat::RecordFile second;
                ASSERT_TRUE(second.open(path, Size));
                EXPECT_FALSE(second.tryLockExclusive());
                EXPECT_EQ(second.lastError(), EAGAIN);
            }
            EXPECT_FALSE(anotherProcessCanLock(path));
            f.unlock();
            EXPECT_TRUE(anotherProcessCanLock(path));
        }
    }
}

// A share that refuses the open file's locks gets the process's locks for its file alone: a file on
// a disk that has them, opened after it, keeps its lock whatever else the program opens and closes.
TEST(RecordFile, TheProcessLocksOfOneShareLeaveOtherFilesTheirOwn) {
    QTemporaryDir dir;
    const QString share = dir.path() + QStringLiteral("/share.dat");
    const QString local = dir.path() + QStringLiteral("/r.dat");
    QFile(share).open(QIODevice::WriteOnly);
    const tsupport::NoOpenFileLocks refused(share);
    plat::RecordFile onShare;
    ASSERT_TRUE(onShare.open(share, Size));
    ASSERT_TRUE(onShare.lockExclusive());
    EXPECT_FALSE(anotherProcessCanLock(share));

    plat::RecordFile f;
    ASSERT_TRUE(f.open(local, Size));
    ASSERT_TRUE(f.lockExclusive());
    {
        QFile again(local);
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    }
    EXPECT_FALSE(anotherProcessCanLock(local));
    EXPECT_FALSE(anotherProcessCanLock(share));
}

TEST(RewriteFile, AFailureLeavesTheOriginalAsItWas) {
    QTemporaryDir dir;
    // The target is a folder: the rename fails after the temporary file was written.
    const QString target = dir.path() + QStringLiteral("/busy");
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inner")));
    EXPECT_FALSE(plat::rewriteFile(target, QByteArray("x")));
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({QStringLiteral("busy")}));
    EXPECT_FALSE(plat::rewriteFile(dir.path() + QStringLiteral("/none/x.txt"), QByteArray("x")));
    // A link that leads nowhere: nothing is made, neither where it leads nor in its place.
    const QString dangling = dir.path() + QStringLiteral("/共通データ.txt");
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/gone/共通データ.txt"), dangling));
    EXPECT_FALSE(plat::rewriteFile(dangling, QByteArray("x")));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/gone")));
}

// ---- a journal's header from anyone ---------------------------------------------------------------

quint64 fnv(const QByteArray& b, quint64 h = 1469598103934665603ULL) {
    for (const char c : b) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}
QByteArray le64(qint64 v) {
    QByteArray b(8, '\0');
    qToLittleEndian<qint64>(v, b.data());
    return b;
}

// The journal a delete of record r leaves when it is killed once the journal is written.
QByteArray realJournal(const QString& file, const QString& journal, int r) {
    const pid_t child = fork();
    if (child == 0) {
        plat::deleteStepHook = [](int step) {
            if (step == 2) raise(SIGKILL);
        };
        plat::RecordFile f;
        if (f.open(file, Size) && f.lockExclusive()) f.deleteRecord(r, journal);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const QByteArray b = fileBytes(journal);
    QFile::remove(journal);
    return b;
}

// Headers made up at random, a seed a trial, among them the one whose count fields once overflowed
// the arithmetic: the open never fails or misbehaves (the sanitizer build would stop), the file is
// either as it was or without the record of the one real journal, and the journal's name is free
// again, whatever lay there kept whole under its new name.
TEST(Journal, AnyHeaderIsCheckedBeforeItIsUsed) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/r.dat");
    const QString journal = dir.path() + QStringLiteral("/rtemp.dat");
    constexpr int N = 30, R = 12;
    QByteArray original;
    for (int i = 0; i < N; ++i) original += rec(QByteArray::number(i).constData());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(original);
    out.close();
    const QByteArray real = realJournal(path, journal, R);
    ASSERT_FALSE(real.isEmpty());
    const QByteArray without = original.left((R - 1) * Size) + original.mid(R * Size);

    const qint64 extremes[] = {0, 1, -1, 2, N - 1, N, N + 1, N + 2, R, INT64_MAX, INT64_MIN, INT64_MAX / Size,
                               INT64_MAX / Size + 2, INT64_MIN / Size, qint64(1) << 40};
    // The previous build's header: magic, record size, 0, r, count before, checksum.
    auto olderHeader = [&](qint64 r, qint64 before, const QByteArray& tail) {
        QByteArray b = QByteArray("RECDEL01", 8) + QByteArray(8, '\0') + le64(r) + le64(before);
        qToLittleEndian<qint32>(Size, b.data() + 8);
        return b + le64(qint64(fnv(tail, fnv(b)))) + tail;
    };
    std::mt19937_64 rng(4101);
    auto pick = [&] {
        const size_t i = std::uniform_int_distribution<size_t>(0, std::size(extremes))(rng);
        return i < std::size(extremes) ? extremes[i] : qint64(rng());
    };
    std::map<QString, int> seen;
    for (int t = 0; t < 3000; ++t) {
        QByteArray j;
        const int kind = t == 0 ? 0 : std::uniform_int_distribution<int>(1, 4)(rng);
        switch (kind) {
        case 0: j = olderHeader(1, INT64_MAX, QByteArray()); break;   // (before - r + 1) * size overflowed
        case 1: {
            // The real journal with one field replaced, its header check made to hold half the time.
            j = real;
            const int at = 8 * std::uniform_int_distribution<int>(1, 5)(rng);
            const QByteArray v = le64(pick());
            j.replace(at, 8, v);
            if (rng() % 2) j.replace(48 + Size, 8, le64(qint64(fnv(j.left(48 + Size)))));
            break;
        }
        case 2: {
            QByteArray tail;
            const int records = std::uniform_int_distribution<int>(0, N + 2)(rng);
            for (int i = 0; i < records; ++i) tail += original.mid(((R - 1 + i) % N) * Size, Size);
            j = olderHeader(pick(), pick(), tail);
            if (rng() % 2) j[32] = char(j[32] ^ 1);
            break;
        }
        case 3: {
            j = QByteArray(std::uniform_int_distribution<int>(0, 400)(rng), '\0');
            for (char& c : j) c = char(rng());
            if (rng() % 2 && j.size() >= 8) j.replace(0, 8, rng() % 2 ? "RECDEL02" : "RECDEL01");
            break;
        }
        case 4: j = real.left(std::uniform_int_distribution<int>(0, real.size())(rng)); break;
        }
        QFile o(path);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly));
        o.write(original);
        o.close();
        QFile jf(journal);
        ASSERT_TRUE(jf.open(QIODevice::WriteOnly));
        jf.write(j);
        jf.close();

        plat::RecordFile f;
        ASSERT_TRUE(f.open(path, Size));
        ASSERT_TRUE(f.lockExclusive());
        QString aside;
        EXPECT_TRUE(f.completeInterruptedDelete(journal, &aside)) << "trial " << t;
        f.close();
        const QByteArray now = fileBytes(path);
        EXPECT_TRUE(now == original || now == without) << "trial " << t;
        EXPECT_FALSE(QFileInfo::exists(journal)) << "trial " << t;
        if (!aside.isEmpty()) {
            EXPECT_EQ(fileBytes(aside), j) << "trial " << t;
            QFile::remove(aside);
        }
        seen[now == without ? QStringLiteral("applied") : aside.isEmpty() ? QStringLiteral("removed") : QStringLiteral("set aside")]++;
    }
    for (const auto& [k, n] : seen) std::printf("  %4d  %s\n", n, qPrintable(k));
    EXPECT_EQ(seen.size(), 3u);
}

// Journals forged from a real one, each passing every check but one: each is set aside unapplied,
// and the file keeps every record. The file's last records are alike, so that a journal whose moved
// records were changed would still fit the file as it stands and invent a record if applied.
TEST(Journal, EachCheckOfTheHeaderAndTheSumsTurnsAForgedJournalAway) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/r.dat");
    const QString journal = dir.path() + QStringLiteral("/rtemp.dat");
    constexpr int N = 12, R = 9;   // records 10..12 alike
    QByteArray original;
    for (int i = 1; i <= N; ++i) original += rec(i <= R ? QByteArray::number(i).constData() : "same");
    auto put = [](const QString& p, const QByteArray& b) {
        QFile f(p);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
    };
    ASSERT_TRUE(put(path, original));
    const QByteArray real = realJournal(path, journal, R);
    constexpr int Header = 56 + Size, Check = 48 + Size;
    ASSERT_EQ(real.size(), Header + (N - R) * Size);
    auto remadeCheck = [](QByteArray j) { return j.replace(Check, 8, le64(qint64(fnv(j.left(Check))))); };
    auto field32 = [](QByteArray j, int at, qint32 v) {
        qToLittleEndian<qint32>(v, j.data() + at);
        return j;
    };
    // The first moved record changed: the file as it stands fits it all the same.
    QByteArray changedTail = real;
    changedTail[Header] = 'X';
    QByteArray changedTailAndSum = changedTail;
    changedTailAndSum.replace(40, 8, le64(qint64(fnv(changedTail.mid(Header)))));
    // The previous build's journal: magic, size, 0, r, count before, sum of the header's first 32
    // bytes and of the tail (the deleted record and those after it).
    auto older = [](qint64 r, qint64 before, const QByteArray& tail) {
        QByteArray b = QByteArray("RECDEL01", 8) + QByteArray(8, '\0') + le64(r) + le64(before);
        qToLittleEndian<qint32>(Size, b.data() + 8);
        return b + le64(qint64(fnv(tail, fnv(b)))) + tail;
    };
    QByteArray olderChanged = older(R, N, original.mid((R - 1) * Size));
    olderChanged[40 + Size] = 'X';
    struct Case { const char* stoppedBy; QByteArray journal; };
    const Case cases[] = {
        {"the record size", remadeCheck(field32(real, 8, 2 * Size))},
        {"the zero field", remadeCheck(field32(real, 12, 1))},
        {"the header check", changedTailAndSum},
        {"the check of the moved records", changedTail},
        {"the count before not below the record", older(N + 1, N, QByteArray())},
        {"the previous build's sum", olderChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stoppedBy);
        ASSERT_FALSE(c.journal.isEmpty());
        ASSERT_TRUE(put(path, original));
        ASSERT_TRUE(put(journal, c.journal));
        plat::RecordFile f;
        ASSERT_TRUE(f.open(path, Size));
        ASSERT_TRUE(f.lockExclusive());
        QString aside;
        EXPECT_TRUE(f.completeInterruptedDelete(journal, &aside));
        f.close();
        EXPECT_EQ(fileBytes(path), original);
        EXPECT_FALSE(aside.isEmpty());
        EXPECT_EQ(fileBytes(aside), c.journal);
        QFile::remove(aside);
    }
    // The real one, as a check of the fixture: applied.
    ASSERT_TRUE(put(journal, real));
    plat::RecordFile f;
    ASSERT_TRUE(f.open(path, Size));
    ASSERT_TRUE(f.lockExclusive());
    EXPECT_TRUE(f.completeInterruptedDelete(journal));
    EXPECT_EQ(fileBytes(path), original.left((R - 1) * Size) + original.mid(R * Size));
}

// ---- what a program makes beside a record file ---------------------------------------------------

// Every file made beside a record file for it, by a program whose umask keeps everything to itself,
// has the record file's permission bits and group, as the kill found it: the journal of a delete,
// and the new name made to move a stranger to (a file, or a folder that may be searched by whoever
// may read the record file) on a share without a rename that never replaces.
TEST(RecordFile, WhatIsMadeBesideItTakesItsModeAndGroupWhateverTheUmask) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/r.dat");
    const QString journal = dir.path() + QStringLiteral("/rtemp.dat");
    const QByteArray n = QFile::encodeName(path);
    const gid_t group = geteuid() == 0 ? 61010 : getegid();
    struct Case {
        const char* made;
        std::function<void()> place;    // what lies under the journal's name first
        std::function<void()> inChild;  // what the child does until it is killed
        mode_t mode;
    };
    const std::vector<Case> cases = {
        {"the journal", [] {},
         [&] {
             plat::deleteStepHook = [](int step) {
                 if (step == 1) raise(SIGKILL);
             };
             plat::RecordFile f;
             if (f.open(path, Size) && f.lockExclusive()) f.deleteRecord(2, journal);
         },
         0640},
        {"the name for a file", [&] { QFile(journal).open(QIODevice::WriteOnly); }, {}, 0640},
        {"the name for a folder", [&] { QDir().mkpath(journal); }, {}, 0750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rec("a") + rec("b") + rec("c"));
        f.close();
        ASSERT_EQ(::chown(n.constData(), uid_t(-1), group), 0);
        ASSERT_EQ(::chmod(n.constData(), 0640), 0);
        c.place();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            umask(077);
            if (c.inChild) {
                c.inChild();
                _exit(0);
            }
            // Killed once the new name is made, before the stranger is renamed over it.
            plat::moveCalls.renameNoReplace = [](const char*, const char*) { return errno = EINVAL, -1; };
            plat::moveCalls.rename = [](const char*, const char*) { return raise(SIGKILL); };
            plat::RecordFile r;
            QString aside;
            if (r.open(path, Size) && r.lockExclusive()) r.completeInterruptedDelete(journal, &aside);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const QStringList made = QDir(dir.path()).entryList({QStringLiteral("rtemp.dat*")},
                                                            QDir::AllEntries | QDir::Hidden | QDir::System);
        const QString left = c.inChild ? QStringLiteral("rtemp.dat") : made.value(made.size() - 1);
        ASSERT_EQ(made.size(), c.inChild ? 1 : 2) << made.join(u' ').toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(dir.path() + u'/' + left).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_gid, group);
    }
}

// What is put under the journal's name between the look at it and its open, a link or a socket, is
// no journal, and no failed read either: it is set aside as any stranger is, kept as it was.
QByteArray swapIn;
TEST(Journal, ALinkOrASocketPutThereAfterTheLookIsSetAside) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/r.dat");
    const QString journal = dir.path() + QStringLiteral("/rtemp.dat");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(rec("a") + rec("b"));
    out.close();
    swapIn = QFile::encodeName(journal);
    using Swap = void (*)();
    const std::pair<const char*, Swap> cases[] = {
        {"a link", [] {
             ::unlink(swapIn.constData());
             (void)!::symlink("r.dat", swapIn.constData());
         }},
        {"a socket", [] {
             ::unlink(swapIn.constData());
             sockaddr_un at {};
             at.sun_family = AF_UNIX;
             std::strncpy(at.sun_path, swapIn.constData(), sizeof at.sun_path - 1);
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             (void)!::bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at);
             ::close(s);
         }},
    };
    for (const auto& [name, swap] : cases) {
        SCOPED_TRACE(name);
        QFile j(journal);
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.write("a note");
        j.close();
        plat::journalOpenHook = swap;
        plat::RecordFile f;
        ASSERT_TRUE(f.open(path, Size));
        ASSERT_TRUE(f.lockExclusive());
        QString aside;
        EXPECT_TRUE(f.completeInterruptedDelete(journal, &aside));
        plat::journalOpenHook = nullptr;
        f.close();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(aside).constData(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode) || S_ISSOCK(st.st_mode));
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(fileBytes(path), rec("a") + rec("b"));
        ::unlink(QFile::encodeName(aside).constData());
    }
}

// A name under which nothing can be looked at (too long for the folder) is no stranger: nothing is
// decided, the open says why, and the file stays as it was.
TEST(Journal, WhatCannotBeLookedAtDecidesNothing) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/r.dat");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(rec("a") + rec("b"));
    out.close();
    plat::RecordFile f;
    ASSERT_TRUE(f.open(path, Size));
    ASSERT_TRUE(f.lockExclusive());
    plat::RecordFile::JournalOutcome o;
    EXPECT_FALSE(f.settleJournal(dir.path() + u'/' + QString(300, u'j'), o, true, true));
    EXPECT_EQ(o.unreadable, ENAMETOOLONG);
    EXPECT_TRUE(o.setAsideAs.isEmpty());
    EXPECT_TRUE(o.keptInPlace.isEmpty());
    f.close();
    EXPECT_EQ(fileBytes(path), rec("a") + rec("b"));
}

}  // namespace
