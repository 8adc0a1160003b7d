// Stored paths on Linux, and the clock and random seams.
#include "platform/clock.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/platform_print.h"

namespace {

// Sets the program folder for the guard's lifetime and clears it again on destruction, so a later
// test does not inherit it.
struct ProgramFolderGuard {
    explicit ProgramFolderGuard(const QString& f) { plat::setProgramFolder(f); }
    ~ProgramFolderGuard() { plat::setProgramFolder(QString()); }
};

// Relative stored paths are resolved against the program folder, so "..\\共通\\" climbs from
// /school/vu/ to /school/共通/. A drive letter is dropped, and the empty path gives the folder
// itself without its trailing slash.
TEST(Paths, WindowsStylePathsBecomeNative) {
    ProgramFolderGuard g(QStringLiteral("/school/vu/"));
    struct Case { const char* stored; const char* native; };
    const Case cases[] = {
        {"C:\\共通\\", "/共通/"},
        {"c:\\共通\\新名簿.txt", "/共通/新名簿.txt"},
        {"..\\共通\\", "/school/共通/"},
        {"..\\パスデータ.txt", "/school/パスデータ.txt"},
        {"sub\\a.txt", "/school/vu/sub/a.txt"},
        {"/srv/共通/vu\\タイム回数データ.txt", "/srv/共通/vu/タイム回数データ.txt"},
        {"", "/school/vu"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::toNative(QString::fromUtf8(c.stored)), QString::fromUtf8(c.native)) << c.stored;
}

TEST(Paths, ResolveMatchesNamesIgnoringCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/Common/Sounds")));
    QFile f(dir.path() + QStringLiteral("/Common/Sounds/Chime.WAV"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Builds a stored-style path to the real temporary folder by prefixing "Z:" and turning each
    // slash into a backslash. Resolving it back requires dropping the drive and matching each
    // component against the names on disk regardless of case.
    const QString winStyle = QStringLiteral("Z:") + QString(dir.path()).replace(u'/', u'\\');
    EXPECT_EQ(plat::resolve(winStyle + QStringLiteral("\\common\\SOUNDS\\chime.wav")),
              dir.path() + QStringLiteral("/Common/Sounds/Chime.WAV"));
    EXPECT_EQ(plat::resolve(winStyle + QStringLiteral("\\COMMON\\sounds\\")), dir.path() + QStringLiteral("/Common/Sounds/"));
    EXPECT_TRUE(plat::fileExists(winStyle + QStringLiteral("\\common\\sounds\\CHIME.wav")));
    EXPECT_TRUE(plat::folderExists(winStyle + QStringLiteral("\\common\\")));
    EXPECT_FALSE(plat::fileExists(winStyle + QStringLiteral("\\common\\")));
    // A name that is not there stays as written, so that a new file is created under it.
    EXPECT_EQ(plat::resolve(winStyle + QStringLiteral("\\common\\New.dat")), dir.path() + QStringLiteral("/Common/New.dat"));
    EXPECT_FALSE(plat::fileExists(winStyle + QStringLiteral("\\common\\New.dat")));
}

// An OA date is a day count from 1899-12-30, so 1900-01-01 is 2. The fraction is the time of day,
// which is why adding 0.75 still gives the same date.
TEST(Clock, OaDatesCountDaysFrom1899_12_30) {
    struct Case { QDate d; double oa; };
    const Case cases[] = {{QDate(1899, 12, 30), 0}, {QDate(1900, 1, 1), 2}, {QDate(2000, 1, 1), 36526},
                          {QDate(2026, 6, 15), 46188}};
    for (const Case& c : cases) {
        EXPECT_EQ(plat::toOaDate(c.d), c.oa) << c.d.toString().toStdString();
        EXPECT_EQ(plat::fromOaDate(c.oa), c.d);
        EXPECT_EQ(plat::fromOaDate(c.oa + 0.75), c.d);
    }
    EXPECT_DOUBLE_EQ(plat::toOaTime(QTime(12, 0)), 0.5);
    // 06:00:00.999 gives exactly 0.25 because the milliseconds are dropped.
    EXPECT_DOUBLE_EQ(plat::toOaTime(QTime(6, 0, 0, 999)), 0.25);   // whole seconds
    EXPECT_EQ(plat::fromOaTime(plat::toOaTime(QTime(23, 59, 59))), QTime(23, 59, 59));
    // Only the fraction is read for the time, so 46188.5 is noon whatever the day.
    EXPECT_EQ(plat::fromOaTime(46188.5), QTime(12, 0));
}

TEST(Clock, ReadingsComeFromTheClockInPlace) {
    plat::FakeClock fake;
    // 23:59:30 is 23*3600 + 59*60 + 30 = 86370 seconds after midnight. Advancing 45000 ms crosses
    // into 00:00:15 of the next day, giving 15.
    fake.t = QDateTime(QDate(2026, 3, 31), QTime(23, 59, 30));
    plat::setClock(&fake);
    EXPECT_EQ(plat::today(), QDate(2026, 3, 31));
    EXPECT_EQ(plat::secondsSinceMidnight(), 86370);
    EXPECT_EQ(plat::oaToday(), plat::toOaDate(QDate(2026, 3, 31)));
    const auto t0 = plat::tickMs();
    fake.advanceMs(45000);   // over midnight
    EXPECT_EQ(plat::tickMs() - t0, 45000);
    EXPECT_EQ(plat::today(), QDate(2026, 4, 1));
    EXPECT_EQ(plat::secondsSinceMidnight(), 15);
    // With autoStepMs set, the second of two back-to-back tickMs readings is 10 ms past the first.
    fake.autoStepMs = 10;
    const auto t1 = plat::tickMs();
    EXPECT_EQ(plat::tickMs() - t1, 10);
    plat::setClock(nullptr);
    EXPECT_GT(plat::today().year(), 2000);
}

// 10000 draws are spread over ten buckets of about 1000 each, with a tolerance of 150. Reseeding
// with 7 must reproduce the first five draws exactly.
TEST(Random, UniformBelowOneAndRepeatableFromASeed) {
    plat::randomize(7);
    std::vector<double> first;
    int buckets[10] = {};
    for (int i = 0; i < 10000; ++i) {
        const double r = plat::rnd();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        if (i < 5) first.push_back(r);
        ++buckets[int(r * 10)];
    }
    for (int b : buckets) EXPECT_NEAR(b, 1000, 150);
    plat::randomize(7);
    for (double r : first) EXPECT_EQ(plat::rnd(), r);
}

}  // namespace
