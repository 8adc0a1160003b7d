// Two copies of a program on one installation, started as a school starts them: the built
// executable in its program folder. A copy that passes the single-instance test goes on to read
// the roster for its sign-in list, so the roster being opened tells that a copy got that far.
#include "tests/support/install.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Counts the opens of one file by any process.
class OpenWatch {
public:
    explicit OpenWatch(const QString& path) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN);
    }
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    // Waits until `count` opens have been seen, or the time is up; the opens seen.
    int waitFor(int count, int ms) {
        QElapsedTimer t;
        t.start();
        while (seen_ < count && t.elapsed() < ms) {
            alignas(inotify_event) char buf[4096];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            for (ssize_t i = 0; i < n;) {
                auto* e = reinterpret_cast<inotify_event*>(buf + i);
                if (e->mask & IN_OPEN) ++seen_;
                i += ssize_t(sizeof(inotify_event) + e->len);
            }
            if (seen_ < count) QThread::msleep(20);
        }
        return seen_;
    }
    // Reads opens until none has come for quietMs: a copy reads its roster more than once while it
    // builds its list, so its reads are over before the next copy starts.
    int settle(int quietMs) {
        int last = -1;
        while (last != seen_) {
            last = seen_;
            waitFor(seen_ + 1, quietMs);
        }
        return seen_;
    }

private:
    int fd_ = -1;
    int seen_ = 0;
};

struct Copies {
    tsupport::TestEnv env;
    tsupport::Installation inst;
    QTemporaryDir tmp;   // the copies' own temporary folder, where the instance lock lives
    QString exe;
    std::vector<std::unique_ptr<QProcess>> running;

    explicit Copies(const QString& name) : inst(name) {
        inst.writeStandardSetup();
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/") + name;
        exe = inst.programFolder + name;
        if (QFile::copy(built, exe))
            QFile::setPermissions(exe, QFile::permissions(built) | QFileDevice::ExeOwner);
        else
            exe.clear();
    }
    ~Copies() {
        for (auto& p : running) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    void startCopy() {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("TMPDIR"), tmp.path());
        p->setProcessEnvironment(e);
        p->setWorkingDirectory(inst.programFolder);
        p->start(exe, {});
        ASSERT_TRUE(p->waitForStarted(10000));
        running.push_back(std::move(p));
    }
    QString roster() const { return inst.common + QStringLiteral("新名簿.txt"); }
};

TEST(ProgramCopies, TwoCopiesOfTheSubtractionProgramRunAtOnce) {
    Copies c(QStringLiteral("FracSub1"));
    ASSERT_FALSE(c.exe.isEmpty()) << "the built FracSub1 is missing";
    OpenWatch watch(c.roster());
    ASSERT_TRUE(watch.ok());
    c.startCopy();
    ASSERT_GE(watch.waitFor(1, 30000), 1);
    const int first = watch.settle(1500);
    c.startCopy();
    EXPECT_GT(watch.waitFor(first + 1, 30000), first);
    for (auto& p : c.running) EXPECT_EQ(p->state(), QProcess::Running);
}

TEST(ProgramCopies, ASecondCopyOfTheAdditionProgramStopsBeforeSignIn) {
    Copies c(QStringLiteral("FracAdd1"));
    ASSERT_FALSE(c.exe.isEmpty()) << "the built FracAdd1 is missing";
    OpenWatch watch(c.roster());
    ASSERT_TRUE(watch.ok());
    QElapsedTimer t;
    t.start();
    c.startCopy();
    ASSERT_GE(watch.waitFor(1, 30000), 1);
    // The second copy is given well over the time the first took to reach its roster.
    const int firstTook = int(t.elapsed());
    const int first = watch.settle(1500);
    c.startCopy();
    EXPECT_EQ(watch.waitFor(first + 1, 3 * firstTook + 3000), first);
    EXPECT_EQ(c.running[0]->state(), QProcess::Running);
}

}  // namespace
