// The results file: record bytes, the append under the lock, the loader's window, skips and waits.
#include "framework/foundation/results.h"
#include "framework/foundation/state.h"
#include "platform/paths.h"
#include "platform/records.h"
#include "tests/support/install.h"
#include "tests/support/installed_test.h"
#include "tests/support/results_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <fcntl.h>
#include <limits>
#include <linux/fs.h>
#include <set>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

using tsupport::resultRecord;

namespace {

const QDate Today(2026, 6, 15);   // the fake clock's day

class ResultsFile : public tsupport::InstalledTest {
protected:
    // Path of the results file in the installation's data folder; it need not exist yet, as the
    // new-file test shows.
    QString file;

    void SetUp() override {
        InstalledTest::SetUp();
        // Appended records copy this into their first five text bytes, so the append checks expect
        // the text fields to begin with 12345.
        st.settings.SiteCode = QStringLiteral("12345");
        file = inst.resultsFile();
    }
    // The whole raw file, compared before and after an operation that must leave it untouched.
    QByteArray bytes() const { return tsupport::Installation::readBytes(file); }
    // The loader and the append each end the program with this one "注意".
    void loadAndAppendEndSaying(const QString& text) {
        // The loader runs first, then the append, against the same setup; the box list is cleared
        // before each so that exactly one 注意 box is counted per call.
        for (const bool append : {false, true}) {
            env.boxes.shown.clear();
            // Each must end the program by throwing ProgramEnded after its box, not return.
            if (append) EXPECT_THROW(fw::AppendResultRecord(), plat::ProgramEnded);
            else EXPECT_THROW(fw::LoadResultRecords(), plat::ProgramEnded);
            ASSERT_EQ(env.boxes.shown.size(), 1) << append;
            EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
            EXPECT_EQ(env.boxes.shown[0].text, text);
        }
    }
};

// The 44-byte layout is little-endian: a date double at 0, a time-of-day double at 8, a 16-bit
// pupil at 16, a 16-bit level at 18, 32-bit seconds at 20, then 20 text bytes from 24. For
// example, 258 is stored as 02 01 and -2 as fe ff.
TEST(ResultRecordBytes, LayoutIsTheStoredOne) {
    fw::ResultRecord r;
    r.RunDate = 46188;
    r.RunTimeOfDay = 0.5;
    r.PupilNumber = 258;
    r.Level = -2;
    r.ResultSeconds = 99999;
    r.SiteCode = QStringLiteral("12");
    const QByteArray b = fw::encodeResultRecord(r);
    EXPECT_EQ(b.toHex(), QByteArray("00000000808de640"
                                    "000000000000e03f"
                                    "0201"
                                    "feff"
                                    "9f860100"
                                    "3132202020"
                                    "2020202020"
                                    "3020202020"
                                    "0000000000"));

    // Decoding and then encoding again must give back the same 44 bytes, so no field is lost on
    // the way.
    const fw::ResultRecord back = fw::decodeResultRecord(b.constData());
    EXPECT_EQ(back.RunDate, 46188);
    EXPECT_EQ(back.RunTimeOfDay, 0.5);
    EXPECT_EQ(back.PupilNumber, 258);
    EXPECT_EQ(back.Level, -2);
    EXPECT_EQ(back.ResultSeconds, 99999);
    EXPECT_EQ(fw::encodeResultRecord(back), b);
}

// Date and time make up one double: the whole part is the day and the fraction is the time. A zero
// day drops the date from both texts, and a zero fraction drops the time from the date text only.
// NaN and infinity fall back to 0:00:00.
TEST(ResultRecordBytes, DateAndTimeReadAsEveryScreenShowsThem) {
    const struct { double oa; const char* date; const char* time; } cases[] = {
        {46188.5, "2026/06/15 12:00:00", "2026/06/15 12:00:00"},
        {46188, "2026/06/15", "2026/06/15 0:00:00"},   // midnight: the day alone as a date
        {0.375, "9:00:00", "9:00:00"},                   // day 0: the time alone
        {0, "0:00:00", "0:00:00"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00:00", "0:00:00"},
        {std::numeric_limits<double>::infinity(), "0:00:00", "0:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fw::RecordDateText(c.oa), QString::fromUtf8(c.date)) << c.oa;
        EXPECT_EQ(fw::RecordTimeText(c.oa), QString::fromUtf8(c.time)) << c.oa;
    }
}

// The site code fills bytes 24 to 28, padded with spaces or cut after five bytes. In ab漢字 the
// first kanji takes bytes 3 and 4. The second needs two more bytes, but only one is left, so that
// byte becomes a space.
TEST(ResultRecordBytes, SiteCodeIsCutOrPaddedToFiveBytes) {
    const struct { const char* site; const char* hex; } cases[] = {
        {"", "2020202020"},
        {"12", "3132202020"},
        {"1234567", "3132333435"},
        {"ab漢字", "61628abf20"},   // a double-byte character is never split
    };
    for (const auto& c : cases) {
        fw::ResultRecord r;
        r.SiteCode = QString::fromUtf8(c.site);
        EXPECT_EQ(fw::encodeResultRecord(r).mid(24, 5).toHex(), QByteArray(c.hex)) << c.site;
    }
}

// Two whole records and 17 stray bytes make a 105-byte file. The append writes at the last
// whole-record boundary, 105 / 44 = 2 records, so at byte 88. The file then ends at 132, with the
// stray bytes overwritten.
TEST_F(ResultsFile, AppendWritesTheRunOverAPartialLastRecord) {
    const QList<fw::ResultRecord> before{resultRecord(Today.addDays(-1), 1, 1, 40),
                                         resultRecord(Today.addDays(-1), 2, 1, 41)};
    tsupport::writeResults(file, before);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(17, '\x7f'));   // a record torn by a crash
    f.close();

    // The append takes the pupil, level and seconds from the shared state rather than from
    // arguments, so the test sets them first.
    st.pupil.CurrentPupil = 12;
    st.run.SelectedLevel = 3;
    st.run.ResultTime = 57;
    fw::AppendResultRecord();

    const QByteArray all = bytes();
    ASSERT_EQ(all.size(), 3 * 44);
    EXPECT_EQ(all.left(44), fw::encodeResultRecord(before[0]));
    EXPECT_EQ(all.mid(44, 44), fw::encodeResultRecord(before[1]));
    // The new record is the third, starting at 2 × 44 = 88.
    const fw::ResultRecord r = fw::decodeResultRecord(all.constData() + 88);
    EXPECT_EQ(r.RunDate, 46188);                      // today, no fraction
    EXPECT_DOUBLE_EQ(r.RunTimeOfDay, 10.0 / 24.0);    // the clock's 10:00
    EXPECT_EQ(r.PupilNumber, 12);
    EXPECT_EQ(r.Level, 3);
    EXPECT_EQ(r.ResultSeconds, 57);
    // Bytes 24 to 43 hold the site code from SetUp, followed by the rest of the text fields
    // exactly as the encoder writes them.
    EXPECT_EQ(all.mid(88 + 24, 20), QByteArray("12345     0    \0\0\0\0\0", 20));
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

// With the data folder gone the append cannot write. Whatever the ErrorRetryMode, it shows one box
// and throws, so the caller never carries on as if the run were stored. Mode 0 gives a titled 注意
// message; mode 1 gives a message with an empty title.
TEST_F(ResultsFile, FailedAppendIsNeverTakenForARecordedRun) {
    const struct { int retryMode; const char* text; const char* title; } cases[] = {
        {0, "成績を記録できませんでした。（76 パスが見つかりません。）", "注意"},
        {1, "成績ランダムファイル記録パスが見つかりません。", ""},
    };
    // This subfolder is never created.
    st.folders.DataFolder = inst.data + QStringLiteral("gone/");
    for (const auto& c : cases) {
        env.boxes.shown.clear();
        st.settings.ErrorRetryMode = c.retryMode;
        EXPECT_THROW(fw::AppendResultRecord(), plat::ProgramEnded);
        ASSERT_EQ(env.boxes.shown.size(), 1);
        EXPECT_EQ(env.boxes.shown[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(env.boxes.shown[0].title, QString::fromUtf8(c.title));
    }
}

// The loader creates the missing file with no records. Every best-time cell for levels 1 to
// MaxLevel and pupils 1 to MaxPupil starts at 99999, the value a time-out record carries.
TEST_F(ResultsFile, NewFileIsCreatedEmptyAndLoadsNothing) {
    ASSERT_FALSE(QFile::exists(file));
    fw::LoadResultRecords();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(st.records.RecordCount, 0);
    for (int L = 1; L <= fw::MaxLevel; ++L) {
        EXPECT_EQ(st.records.LevelBestTimes[L], 99999);
        EXPECT_EQ(st.records.BestTimes(L, 1), 99999);
        EXPECT_EQ(st.records.BestTimes(L, fw::MaxPupil), 99999);
    }
    EXPECT_EQ(st.records.BestTimes(0, 1), 0);   // row 0 holds no best time
    EXPECT_EQ(st.records.BestTimes(1, 0), 0);   // nor column 0
}

// There are 20001 records, and the loader keeps only the newest 20000. So record 1, the only one
// for pupil 7 at level 2, is never read. Cache slots are 1-based: slot 1 holds record 2 (100 + 0 %
// 50), and slot 20000 holds the last (100 + 19999 % 50 = 149).
TEST_F(ResultsFile, WindowOfTheNewest20000LeavesOutRecordOne) {
    QList<fw::ResultRecord> recs{resultRecord(Today, 7, 2, 3)};
    for (int i = 0; i < 20000; ++i) recs << resultRecord(Today, 1, 1, 100 + i % 50);
    tsupport::writeResults(file, recs);

    fw::LoadResultRecords();
    EXPECT_EQ(st.records.RecordCount, 20000);
    EXPECT_EQ(st.records.RecordTimeCache[1], 100);   // record 2
    EXPECT_EQ(st.records.RecordTimeCache[20000], 100 + 19999 % 50);
    EXPECT_EQ(st.records.BestTimes(2, 7), 99999);    // record 1 is not read
    EXPECT_EQ(st.records.LevelBestTimes[2], 99999);
    EXPECT_EQ(st.records.LevelBestTimes[1], 100);
}

// Fifty million records (2.2 GB, sparse): record numbers and offsets beyond 32 bits of bytes.
TEST_F(ResultsFile, HugeFileLoadsItsNewestWindowAndAppendsAfterIt) {
    // 50,000,000 × 44 bytes is 2.2 × 10^9, more than a signed 32-bit offset holds. The resize
    // makes the file sparse, so only the 20000 records written below take space.
    const qint64 n = 50'000'000;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // 30 trailing bytes make a torn last record, yet the whole-record count still comes out as
        // n.
        ASSERT_TRUE(f.resize(n * 44 + 30));   // ends with a partial record
        ASSERT_TRUE(f.seek((n - 20000) * 44));
        // Record j of the window is pupil j % 2000 + 1 at level 1 with j seconds. So j = 1 gives
        // pupil 2 with 1 second, the best checked below.
        for (int j = 1; j <= 20000; ++j) f.write(fw::encodeResultRecord(resultRecord(Today, j % 2000 + 1, 1, j)));
    }
    fw::LoadResultRecords();
    EXPECT_EQ(st.records.RecordCount, 20000);
    EXPECT_EQ(st.records.RecordTimeCache[1], 1);
    EXPECT_EQ(st.records.RecordTimeCache[20000], 20000);
    EXPECT_EQ(st.records.BestTimes(1, 2), 1);
    EXPECT_EQ(st.records.LevelBestTimes[1], 1);

    st.pupil.CurrentPupil = 5;
    st.run.SelectedLevel = 2;
    st.run.ResultTime = 77;
    // The append lands at n × 44, over the 30 torn bytes, so the file ends at exactly (n + 1) ×
    // 44.
    fw::AppendResultRecord();
    QFile f(file);
    ASSERT_EQ(f.size(), (n + 1) * 44);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.seek(n * 44));
    const fw::ResultRecord r = fw::decodeResultRecord(f.read(44).constData());
    EXPECT_EQ(r.PupilNumber, 5);
    EXPECT_EQ(r.ResultSeconds, 77);
    f.close();
    QFile::remove(file);
}

// A record enters the cache only when its pupil and level lie inside the tables and its date is
// not negative. Here that is records 1, 9 and 10, so RecordCount is 3. Level bests count only
// pupils 1 to 1000, so level 1's best is 20, from the negative-date record, and not 7, from pupil
// 1500.
TEST_F(ResultsFile, OddRecordsAreKeptOutOfTheCacheAndDamagedOnesCountNowhere) {
    const QDate d = Today.addDays(-2);
    fw::ResultRecord negativeDate = resultRecord(d, 2, 1, 20);
    negativeDate.RunDate = -3;
    const QList<fw::ResultRecord> recs{
        resultRecord(d, 1, 1, 50),       // cached
        resultRecord(d, 1, 0, 10),       // level 0: not cached, no best time
        resultRecord(d, 0, 1, 10),       // pupil 0: likewise
        negativeDate,                    // not cached, but its best time counts
        resultRecord(d, 1, 36, 5),       // damaged: beyond the tables
        resultRecord(d, 5001, 1, 5),
        resultRecord(d, -1, 1, 5),
        resultRecord(d, 1, -3, 5),
        resultRecord(d, 1500, 1, 7),     // best time, but no level best (pupils 1..1000 only)
        resultRecord(d, 1, 1, 99999),    // a time-out changes no best time
    };
    tsupport::writeResults(file, recs);
    // Kept to show the loader mends nothing, damaged records included.
    const QByteArray before = bytes();

    fw::LoadResultRecords();
    const auto& rc = st.records;
    ASSERT_EQ(rc.RecordCount, 3);
    EXPECT_EQ(rc.RecordTimeCache[1], 50);
    EXPECT_EQ(rc.RecordPupils[2], 1500);
    EXPECT_EQ(rc.RecordTimeCache[3], 99999);
    EXPECT_EQ(rc.RecordDates[3], plat::toOaDate(d));
    EXPECT_EQ(rc.BestTimes(1, 1), 50);
    EXPECT_EQ(rc.BestTimes(1, 2), 20);
    EXPECT_EQ(rc.BestTimes(1, 1500), 7);
    EXPECT_EQ(rc.BestTimes(0, 1), 0);
    EXPECT_EQ(rc.BestTimes(1, 0), 0);
    EXPECT_EQ(rc.LevelBestTimes[1], 20);
    EXPECT_EQ(rc.ResultRecordBuffer.ResultSeconds, 99999);   // the last record read
    EXPECT_TRUE(env.boxes.shown.isEmpty());
    EXPECT_EQ(bytes(), before);   // nothing is mended in the file
}

// Each load rebuilds the best times from the file alone. A time set in memory with SetBestTime,
// and cells for records since removed, all go back to 99999.
TEST_F(ResultsFile, BestTimesComeFromTheFileAloneAtEachLoad) {
    tsupport::writeResults(file, {resultRecord(Today, 1, 1, 30), resultRecord(Today, 2, 3, 40)});
    fw::LoadResultRecords();
    fw::SetBestTime(1, 3, 20);   // as after a run
    ASSERT_EQ(st.records.BestTimes(1, 1), 30);

    // The record editor removed records meanwhile.
    tsupport::writeResults(file, {resultRecord(Today, 2, 1, 50)});
    fw::LoadResultRecords();
    EXPECT_EQ(st.records.BestTimes(1, 1), 99999);
    EXPECT_EQ(st.records.BestTimes(1, 3), 99999);
    EXPECT_EQ(st.records.BestTimes(3, 2), 99999);
    EXPECT_EQ(st.records.BestTimes(1, 2), 50);
    EXPECT_EQ(st.records.LevelBestTimes[1], 50);
    EXPECT_EQ(st.records.LevelBestTimes[3], 99999);
}

// Without the data folder the loader gives up at once: fewer than 1000 ticks of the fake clock
// pass. The missing-file case below, by contrast, waits between tries. The box has no title.
TEST_F(ResultsFile, MissingDataFolderEndsTheProgramAtOnce) {
    st.folders.DataFolder = inst.data + QStringLiteral("gone/");
    const std::int64_t start = env.clock.tick;
    EXPECT_THROW(fw::LoadResultRecords(), plat::ProgramEnded);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_TRUE(env.boxes.shown[0].text.startsWith(QStringLiteral("成績ランダムファイル表示3")))
        << env.boxes.shown[0].text.toStdString();
    EXPECT_TRUE(env.boxes.shown[0].text.endsWith(QStringLiteral("line3")));
    EXPECT_TRUE(env.boxes.shown[0].title.isEmpty());
    EXPECT_LT(env.clock.tick - start, 1000);
}

// Makes a file one this program may not open for writing: unreadable to an ordinary user, immutable
// where the tests run as the superuser. Undone when it goes out of scope.
class Forbidden {
public:
    // For an ordinary user, mode 0 takes every permission away. The superuser ignores modes, so
    // the immutable flag is set instead. ok_ records whether either worked.
    explicit Forbidden(const QString& path) : path_(QFile::encodeName(path)) {
        if (geteuid() != 0) {
            ok_ = ::chmod(path_.constData(), 0) == 0;
            return;
        }
        ok_ = setImmutable(true);
    }
    // Undoes only what the constructor managed. The mode is put back as 0644, not as it was
    // before.
    ~Forbidden() {
        if (!ok_) return;
        if (geteuid() != 0) ::chmod(path_.constData(), 0644);
        else setImmutable(false);
    }
    bool ok() const { return ok_; }
private:
    QByteArray path_;
    bool ok_ = false;
    // Reads the inode flags, sets or clears FS_IMMUTABLE_FL, and writes them back. Returns false
    // when the open or either ioctl fails, as on a file system without those flags.
    bool setImmutable(bool on) {
        const int fd = ::open(path_.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }
};

// The loader and the append both say that the file may not be opened, and name it; the file stays
// as it was.
TEST_F(ResultsFile, AFileThisProgramMayNotOpenIsNamedWithTheReason) {
    tsupport::writeResults(file, {resultRecord(Today, 1, 1, 30)});
    const QByteArray before = bytes();
    {
        // Scoped so the permission comes back before the bytes are compared at the end. A host
        // where it cannot be taken away skips the test rather than failing it.
        Forbidden forbidden(file);
        if (!forbidden.ok()) GTEST_SKIP() << "cannot take the permission away here";
        // The message is the reason, then CRLF, then the resolved path of the file.
        loadAndAppendEndSaying(QStringLiteral("成績のファイルを開く権限がないので、開けません。\r\n") + plat::resolve(file));
    }
    EXPECT_EQ(bytes(), before);
}

// A link under the file's name (to the roster, to another program's results), a folder, a FIFO or
// a device: the loader and the append each say what it is and name it, and end; the teacher's
// delete and rewrite refuse with the same words. Nothing is read or written through it.
TEST_F(ResultsFile, ALinkOrAnythingButAFileUnderItsNameIsNamedAndLeftAlone) {
    const QString native = plat::resolve(file);
    const QString roster = inst.common + QStringLiteral("新名簿.txt");
    inst.writeRoster({QStringLiteral("1,2016,0,0,\"山田　太郎\",0,\"\",\"\"")});
    // Another program's results file, with two records, shows that a link to it is neither read
    // nor appended to.
    const QString other = inst.common + QStringLiteral("FracSub1/成績累積データ.dat");
    QDir().mkpath(QFileInfo(other).absolutePath());
    tsupport::writeResults(other, {resultRecord(Today, 3, 1, 20), resultRecord(Today, 4, 1, 21)});
    const QByteArray n = QFile::encodeName(native);
    struct Case {
        const char* name;
        QString kind;
        std::function<bool()> place;
    };
    const std::vector<Case> cases = {
        {"a link to the roster", QStringLiteral("リンク"), [&] { return QFile::link(roster, native); }},
        {"a link to another program's results", QStringLiteral("リンク"), [&] { return QFile::link(other, native); }},
        {"a folder", QStringLiteral("フォルダ"), [&] { return QDir().mkpath(native + QStringLiteral("/inner")); }},
        {"a FIFO", QStringLiteral("ファイルではないもの（FIFOや装置）"), [&] { return mkfifo(n.constData(), 0666) == 0; }},
        {"a device", QStringLiteral("ファイルではないもの（FIFOや装置）"),
         [&] { return mknod(n.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
    };
    // %1 takes the kind of thing found: a link, a folder, or the FIFO-or-device wording.
    const QString text = QStringLiteral("「成績累積データ.dat」は%1なので、読みも書きもしません。\r\n") + native;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever the previous case left, whether a file, a link or a folder, is cleared first.
        QFile::remove(native);
        QDir(native).removeRecursively();
        env.boxes.shown.clear();
        // A case the host cannot make, such as a device node without privileges, is reported and
        // skipped.
        if (!c.place()) {
            std::printf("%s: cannot be made here, left out\n", c.name);
            continue;
        }
        const QByteArray rosterBefore = tsupport::Installation::readBytes(roster);
        const QByteArray otherBefore = tsupport::Installation::readBytes(other);
        // lstat runs before and after: the same mode and inode show the thing under the name was
        // neither replaced nor followed.
        struct stat before {};
        ASSERT_EQ(::lstat(n.constData(), &before), 0);
        loadAndAppendEndSaying(text.arg(c.kind));
        // A ResultsFile of its own stands in for the teacher's delete and rewrite. Both must
        // refuse with the loader's very words, read back through failureText of lastError.
        fw::ResultsFile owner;
        EXPECT_EQ(owner.remove(1, QByteArray(44, '\0')), fw::ResultsFile::Change::Failed);
        EXPECT_EQ(fw::ResultsFile::failureText(owner.lastError()), text.arg(c.kind));
        EXPECT_EQ(owner.rewrite(1, QByteArray(44, '\0'), 5, 5), fw::ResultsFile::Change::Failed);
        EXPECT_EQ(fw::ResultsFile::failureText(owner.lastError()), text.arg(c.kind));
        EXPECT_EQ(tsupport::Installation::readBytes(roster), rosterBefore);
        EXPECT_EQ(tsupport::Installation::readBytes(other), otherBefore);
        struct stat after {};
        ASSERT_EQ(::lstat(n.constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_FALSE(QFile::exists(owner.journalPath()));
    }
    QFile::remove(native);
    QDir(native).removeRecursively();
}

// A results folder that may not be written (a read-only share): the loader and the append say so and
// name the folder, a delete too; a file already there is read as it is, even beside the journal of a
// finished delete that the folder keeps.
TEST_F(ResultsFile, AFolderThatMayNotBeWrittenIsNamed) {
    // The folder named in the message is the resolved file's folder, the one Forbidden takes the
    // rights away from.
    const QString folder = QFileInfo(plat::resolve(file)).absolutePath();
    const QString text = QStringLiteral("成績のフォルダに書き込む権限がないので、成績を記録できません。\r\n") + folder;
    {
        Forbidden forbidden(inst.data);
        if (!forbidden.ok()) GTEST_SKIP() << "cannot take the permission away here";
        loadAndAppendEndSaying(text);
    }
    // The loader could not create the file in the locked folder.
    EXPECT_FALSE(QFile::exists(file));
    // Only the superuser's folder keeps its files writable while it may not be written.
    if (geteuid() != 0) return;
    tsupport::writeResults(file, {resultRecord(Today, 1, 1, 30), resultRecord(Today, 2, 1, 40), resultRecord(Today, 3, 1, 50)});
    const QByteArray three = bytes();
    {
        Forbidden forbidden(inst.data);
        fw::ResultsFile results;
        // A delete must write its journal in the folder, so it fails with the same folder message
        // and leaves the three records as they were.
        EXPECT_EQ(results.remove(2, three.mid(44, 44)), fw::ResultsFile::Change::Failed);
        EXPECT_EQ(fw::ResultsFile::failureText(results.lastError()), text);
    }
    EXPECT_EQ(bytes(), three);
    // A child's delete of record 2 is killed at step 4. By then the file already lacks record 2,
    // as checked below, and the journal is still beside it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The hook is set only in the forked child, so the parent's later calls are not killed.
        plat::deleteStepHook = [](int step) {
            if (step == 4) raise(SIGKILL);
        };
        fw::ResultsFile().remove(2, three.mid(44, 44));
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(QFile::exists(inst.data + QStringLiteral("成績累積データtemp.dat")));
    env.boxes.shown.clear();
    {
        Forbidden forbidden(inst.data);
        // With the folder locked, the leftover journal cannot be removed, yet the loader reads the
        // two remaining records without showing a box.
        fw::LoadResultRecords();
        EXPECT_TRUE(env.boxes.shown.isEmpty());
        EXPECT_EQ(st.records.RecordCount, 2);
    }
    EXPECT_EQ(bytes(), three.left(44) + three.mid(88));
}

// A results file that cannot be reached although its folder is there (a link into a vanished share).
TEST_F(ResultsFile, MissingFileIsTriedFourTimesFiveSecondsApart) {
    ASSERT_TRUE(QFile::link(inst.root + QStringLiteral("share/成績.dat"), file));
    const std::int64_t start = env.clock.tick;
    EXPECT_THROW(fw::LoadResultRecords(), plat::ProgramEnded);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].text, QStringLiteral("ファイルがありません3ファイルが見つかりません。53"));
    EXPECT_GE(env.clock.tick - start, 20000);
}

TEST_F(ResultsFile, FileThatComesBackDuringTheWaitIsLoaded) {
    ASSERT_TRUE(QFile::link(inst.root + QStringLiteral("share/成績.dat"), file));
    // Fires the first time the loader lets the event loop run during its wait, putting a
    // one-record file in place of the dangling link.
    QTimer::singleShot(0, [this] {
        QFile::remove(file);
        tsupport::writeResults(file, {resultRecord(Today, 4, 2, 33)});
    });
    const std::int64_t start = env.clock.tick;
    fw::LoadResultRecords();
    EXPECT_TRUE(env.boxes.shown.isEmpty());
    EXPECT_EQ(st.records.RecordCount, 1);
    EXPECT_EQ(st.records.BestTimes(2, 4), 33);
    // Between 5000 and 10000 ticks: the file was found on the try after the first five-second
    // wait.
    EXPECT_GE(env.clock.tick - start, 5000);
    EXPECT_LT(env.clock.tick - start, 10000);
}

// Another program is appending: the loader waits a second at a time, keeping the screen alive.
TEST_F(ResultsFile, LoaderWaitsWhileAnotherProgramAppends) {
    tsupport::writeResults(file, {resultRecord(Today, 3, 1, 44)});
    // The child writes to this pipe only once it holds the write lock, so the parent's load surely
    // starts while the lock is held.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const QByteArray path = QFile::encodeName(file);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (tsupport::lockForWriting(path.constData()) < 0) _exit(1);
        if (write(ready[1], "x", 1) != 1) _exit(1);
        // The lock is held for 300 ms of real time, then released when the child exits.
        usleep(300 * 1000);
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    const std::int64_t start = env.clock.tick;
    fw::LoadResultRecords();
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    // Exit code 0 shows the child got the lock before it signalled.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // At least one one-second wait was taken before the load went through.
    EXPECT_GE(env.clock.tick - start, 1000);
    EXPECT_TRUE(env.boxes.shown.isEmpty());
    EXPECT_EQ(st.records.BestTimes(1, 3), 44);
}

// ---- several programs appending at the same moment ---------------------------------------------

constexpr int Appenders = 6;
constexpr int AppendsEach = 100;

// Run in a child process by the test below; does nothing on its own.
TEST(ResultsAppendChild, DISABLED_AppendsItsShare) {
    tsupport::TestEnv env;
    const QString dir = tsupport::enterResultsChild(env);
    if (dir.isEmpty()) GTEST_SKIP();
    fw::S().settings.SiteCode = QStringLiteral("12345");
    // The child's id becomes its pupil number and the loop count becomes its seconds. So every
    // record tells which program wrote it and in what order.
    fw::S().pupil.CurrentPupil = qEnvironmentVariableIntValue("RESULTS_CHILD_ID");
    fw::S().run.SelectedLevel = 1;
    // All children are released together so their appends collide.
    tsupport::waitForGo(dir);
    for (int seq = 1; seq <= AppendsEach; ++seq) {
        fw::S().run.ResultTime = seq;
        fw::AppendResultRecord();
    }
}

// 6 × 100 records of 44 bytes make 26400 bytes. The checks below show no record was torn or
// interleaved, none was written twice, each program's records stay in their order, and none was
// lost.
TEST_F(ResultsFile, ConcurrentAppendsArriveWholeOnceEach) {
    for (const auto& run :
         tsupport::runResultsChildren(inst.data, Appenders, QStringLiteral("ResultsAppendChild.DISABLED_AppendsItsShare")))
        EXPECT_TRUE(run.ok) << run.out.toStdString();

    ASSERT_EQ(bytes().size(), Appenders * AppendsEach * 44);
    // The last seconds seen for each pupil number; index 0 is unused.
    std::vector<int> last(Appenders + 1, 0);
    std::set<std::pair<int, int>> seen;
    for (const auto& r : tsupport::readResults(file)) {
        ASSERT_GE(r.PupilNumber, 1);
        ASSERT_LE(r.PupilNumber, Appenders);
        EXPECT_EQ(r.Level, 1);
        EXPECT_EQ(r.RunDate, 46188);
        EXPECT_EQ(fw::encodeResultRecord(r).mid(24), QByteArray("12345     0    \0\0\0\0\0", 20));
        EXPECT_TRUE(seen.insert({r.PupilNumber, r.ResultSeconds}).second) << "twice: " << r.PupilNumber;
        EXPECT_GT(r.ResultSeconds, last[r.PupilNumber]);   // each program's records in its order
        last[r.PupilNumber] = r.ResultSeconds;
    }
    EXPECT_EQ(seen.size(), std::size_t(Appenders * AppendsEach));
}

}  // namespace
