// The era date, the single-instance lock, starting another program, and the sound player.
#include "platform/sound.h"
#include "platform/system.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>

#include "tests/support/platform_print.h"
#include <sys/file.h>
#include <unistd.h>

namespace {

TEST(EraDate, JapaneseCalendarWithMonthAndTwoDigitDay) {
    struct Case { QDate d; const char* text; };
    const Case cases[] = {
        {QDate(2026, 6, 15), "令和8年 6月 15日（月）"},
        {QDate(2026, 12, 3), "令和8年 12月 03日（木）"},
        {QDate(2019, 4, 30), "平成31年 4月 30日（火）"},
        {QDate(2019, 5, 1), "令和元年 5月 01日（水）"},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::japaneseEraDate(c.d), QString::fromUtf8(c.text));
}

QString lockPath(const QString& key) {
    return QDir::tempPath() + QStringLiteral("/fracdrill-%1-%2.lock").arg(getuid()).arg(key);
}

TEST(SingleInstance, ASecondHolderOfTheSameKeyIsRefused) {
    plat::releaseSingleInstance();
    const QString key = QStringLiteral("test%1").arg(getpid());
    // Another copy holds the lock.
    int other = ::open(QFile::encodeName(lockPath(key)).constData(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(plat::claimSingleInstance(key));
    ::close(other);   // the other copy ends
    EXPECT_TRUE(plat::claimSingleInstance(key));
    EXPECT_TRUE(plat::claimSingleInstance(key));   // claiming again in the same process is harmless
    int third = ::open(QFile::encodeName(lockPath(key)).constData(), O_RDWR);
    ASSERT_GE(third, 0);
    EXPECT_NE(flock(third, LOCK_EX | LOCK_NB), 0);
    plat::releaseSingleInstance();
    EXPECT_EQ(flock(third, LOCK_EX | LOCK_NB), 0);
    ::close(third);
    QFile::remove(lockPath(key));
}

TEST(StartProcess, StartsInTheProgramsOwnFolderWithItsArguments) {
    QTemporaryDir dir;
    const QString exe = dir.path() + QStringLiteral("/起動/launcher.sh");
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/起動")));
    QFile f(exe);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho \"$(pwd) $1\" > started.tmp && mv started.tmp started.txt\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    ASSERT_TRUE(plat::startProcess(exe, {QStringLiteral("001")}));
    const QString marker = dir.path() + QStringLiteral("/起動/started.txt");
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(marker) && t.elapsed() < 10000) QThread::msleep(10);
    QFile m(marker);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(m.readAll()).trimmed(), dir.path() + QStringLiteral("/起動 001"));
    EXPECT_FALSE(plat::startProcess(dir.path() + QStringLiteral("/none.exe"), {}));
}

QByteArray tinyWav() {
    QByteArray w("RIFF\x2c\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00\x44\xac\x00\x00"
                 "\x02\x00\x10\x00" "data\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 52);
    return w;
}

TEST(AlsaSoundPlayer, MissingOrBadFilesFailAndSayWhy) {
    QTemporaryDir dir;
    const QString bad = dir.path() + QStringLiteral("/bad.wav");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF not really a wave");
    f.close();
    plat::AlsaSoundPlayer p;
    for (const QString& path : {dir.path() + QStringLiteral("/none.wav"), bad}) {
        EXPECT_FALSE(p.playAndWait(path));
        EXPECT_TRUE(p.errorText().contains(path)) << p.errorText().toStdString();
    }
}

TEST(AlsaSoundPlayer, OpensAFileInAFolderWithABlank) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/音 フォルダ")));
    const QString path = dir.path() + QStringLiteral("/音 フォルダ/正解 1.wav");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tinyWav());
    f.close();
    plat::AlsaSoundPlayer p;
    // Without a sound device the play fails, but on the device, not on the file.
    if (!p.playAndWait(path)) {
        EXPECT_FALSE(p.errorText().contains(path)) << p.errorText().toStdString();
    }
}

TEST(FakeSoundPlayer, RecordsAndFailsWhereTold) {
    QTemporaryDir dir;
    const QString there = dir.path() + QStringLiteral("/a.wav");
    QFile f(there);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    plat::FakeSoundPlayer p;
    EXPECT_TRUE(p.playAndWait(there));
    EXPECT_FALSE(p.playAndWait(dir.path() + QStringLiteral("/b.wav")));
    p.failAll = true;
    EXPECT_FALSE(p.playAndWait(there));
    EXPECT_EQ(p.played, QStringList({there, dir.path() + QStringLiteral("/b.wav"), there}));
}

}  // namespace
