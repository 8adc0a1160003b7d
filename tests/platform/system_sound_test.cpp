// The era date, the single-instance lock, starting another program, and the sound player.
#include "platform/sound.h"
#include "platform/system.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>

#include "tests/support/install.h"
#include "tests/support/platform_print.h"
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Across the 2019 cases the era changes between 30 April and 1 May, and the first year of an era
// is written 元年; the day is always two digits and the month is not.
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

// Per user id and key; the flock checks below mean something only if this is the same file that
// claimSingleInstance locks.
QString lockPath(const QString& key) {
    return QDir::tempPath() + QStringLiteral("/fracdrill-%1-%2.lock").arg(getuid()).arg(key);
}

TEST(SingleInstance, ASecondHolderOfTheSameKeyIsRefused) {
    // Drops any claim still held by this process, so the first refusal comes from the other
    // descriptor alone.
    plat::releaseSingleInstance();
    // The pid in the key keeps test runs at the same time from sharing one lock file.
    const QString key = QStringLiteral("test%1").arg(getpid());
    // Another copy holds the lock.
    int other = ::open(QFile::encodeName(lockPath(key)).constData(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(other, 0);
    // LOCK_NB makes the test fail rather than wait if the file is already locked.
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(plat::claimSingleInstance(key));
    ::close(other);   // the other copy ends
    // Closing the other descriptor released its flock, so the claim now succeeds.
    EXPECT_TRUE(plat::claimSingleInstance(key));
    EXPECT_TRUE(plat::claimSingleInstance(key));   // claiming again in the same process is harmless
    int third = ::open(QFile::encodeName(lockPath(key)).constData(), O_RDWR);
    ASSERT_GE(third, 0);
    // A fresh descriptor on the same file is refused, which shows the claim really holds an
    // exclusive flock.
    EXPECT_NE(flock(third, LOCK_EX | LOCK_NB), 0);
    plat::releaseSingleInstance();
    // After release the lock is free to anyone again.
    EXPECT_EQ(flock(third, LOCK_EX | LOCK_NB), 0);
    ::close(third);
    QFile::remove(lockPath(key));
}

TEST(StartProcess, StartsInTheProgramsOwnFolderWithItsArguments) {
    QTemporaryDir dir;
    // The non-ASCII folder name tests how the path is encoded for the launch.
    const QString exe = dir.path() + QStringLiteral("/起動/launcher.sh");
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/起動")));
    QFile f(exe);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writing to a temporary name and then renaming means started.txt appears only once its line
    // is complete, so the poll below never reads half a line.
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
    // The working folder must be the script's own folder, and "001" must arrive as its first
    // argument.
    EXPECT_EQ(QString::fromUtf8(m.readAll()).trimmed(), dir.path() + QStringLiteral("/起動 001"));
    EXPECT_FALSE(plat::startProcess(dir.path() + QStringLiteral("/none.exe"), {}));
}

using tsupport::Installation;

// What lies at a sound's name, judged without the device; the player refuses the same at once,
// naming the file (a FIFO with no writer would otherwise hold the program at the answer).
TEST(SoundFile, WhatLiesAtTheNameIsJudgedAndThePlayerRefusesItAtOnce) {
    using F = plat::SoundFileFault;
    QTemporaryDir dir;
    struct Case { const char* name; std::function<void(const QByteArray&)> make; F fault; };
    const Case cases[] = {
        {"good.wav", [](const QByteArray& p) { Installation::writeBytes(QFile::decodeName(p), Installation::tinyWav()); }, F::None},
        {"none.wav", [](const QByteArray&) {}, F::Missing},
        {"nowhere.wav", [](const QByteArray& p) { ASSERT_EQ(symlink("/nonexistent/x.wav", p.constData()), 0); }, F::Missing},
        {"folder.wav", [](const QByteArray& p) { ASSERT_EQ(mkdir(p.constData(), 0777), 0); }, F::Folder},
        {"fifo.wav", [](const QByteArray& p) { ASSERT_EQ(mkfifo(p.constData(), 0666), 0); }, F::NotAFile},
        {"device.wav", [](const QByteArray& p) { ASSERT_EQ(symlink("/dev/zero", p.constData()), 0); }, F::NotAFile},
        {"empty.wav", [](const QByteArray& p) { Installation::writeBytes(QFile::decodeName(p), QByteArray()); }, F::NotSound},
        {"bad.wav", [](const QByteArray& p) { Installation::writeBytes(QFile::decodeName(p), "RIFF not really a wave"); }, F::NotSound},
        {"text.wav", [](const QByteArray& p) { Installation::writeBytes(QFile::decodeName(p), "正解音2,a,*\r\n"); }, F::NotSound},
    };
    plat::AlsaSoundPlayer p;
    for (const Case& c : cases) {
        const QString path = dir.path() + u'/' + QString::fromUtf8(c.name);
        // encodeName gives the local 8-bit bytes that symlink, mkdir and mkfifo take.
        c.make(QFile::encodeName(path));
        EXPECT_EQ(int(plat::soundFileFault(path)), int(c.fault)) << c.name;
        // A good file is not played, since that would need a sound device.
        if (c.fault == F::None) continue;
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(p.playAndWait(path)) << c.name;
        // The refusal must come at once; a FIFO opened for reading would otherwise wait for a
        // writer.
        EXPECT_LT(t.elapsed(), 5000) << c.name;
        // The error text names the file, so the user can tell which sound is at fault.
        EXPECT_TRUE(p.errorText().contains(path)) << p.errorText().toStdString();
    }
}

TEST(AlsaSoundPlayer, OpensAFileInAFolderWithABlank) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/音 フォルダ")));
    const QString path = dir.path() + QStringLiteral("/音 フォルダ/正解 1.wav");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Installation::tinyWav());
    f.close();
    plat::AlsaSoundPlayer p;
    // Without a sound device the play fails, but on the device, not on the file.
    if (!p.playAndWait(path)) {
        // An error naming the path would mean the file itself was rejected.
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
    // b.wav was never created, so this play fails.
    EXPECT_FALSE(p.playAndWait(dir.path() + QStringLiteral("/b.wav")));
    // failAll makes even an existing file fail.
    p.failAll = true;
    EXPECT_FALSE(p.playAndWait(there));
    // Every attempt is recorded in order, the failed ones included.
    EXPECT_EQ(p.played, QStringList({there, dir.path() + QStringLiteral("/b.wav"), there}));
}

}  // namespace
