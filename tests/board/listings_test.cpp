// The record listings: points, rows, windows and filters, and the scan of the results file.
#include "framework/board/listings.h"
#include "framework/foundation/state.h"
#include "platform/clock.h"
#include "tests/support/install.h"
#include "tests/support/results_support.h"

#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <tuple>

namespace {

// Day is a Monday, so a this-week window taken on it covers that one day (PeriodWindows expects
// 1), and rows built on it read 05/13 or 2024/05/13.
const QDate Day(2024, 5, 13);   // a Monday
// The Points kind swaps a period row's two figures, putting the points first and the time last.
constexpr auto Time = fw::RankValueKind::Time, Points = fw::RankValueKind::Points;

// Fixture shared with ListingScan: a roster of two pupils for school year 2024 and pass times for
// levels 1 and 2, written into the global state the listing functions read names and pass times
// from.
class Listings : public ::testing::Test {
protected:
    // Its boxes record each message shown; the scan tests read them to tell whether a failure was
    // reported.
    tsupport::TestEnv env;
    fw::State& st = fw::S();

    void SetUp() override {
        auto& ro = st.roster;
        ro.SchoolYear = 2024;
        ro.RosterNames[1] = QStringLiteral("山田太郎").leftJustified(20, u' ');
        // Pupil 1 is the signed-in pupil of every filter, so its rows carry ● on both sides of the
        // name.
        ro.RosterBirthYears[1] = 2024 - 6 - 4;
        // Pupil 2, born 2015, counts as third grade here: the 小３ filter keeps this pupil and the
        // rows carry ③.
        ro.RosterNames[2] = QStringLiteral("佐藤").leftJustified(20, u' ');
        ro.RosterBirthYears[2] = 2024 - 6 - 3;
        // Level 1 passes at 40 seconds, so a 20-second run scores 11 points; level 2 passes at
        // 2000 seconds.
        st.criteria.PassTime[1] = 40;
        st.criteria.PassTime[2] = 2000;
    }
    // Builds the record through the support helper, then overwrites its time of day with the
    // clock's fraction-of-a-day form, so rows show the given hour and minute.
    static fw::ResultRecord run(const QDate& d, QTime t, int pupil, int level, int seconds) {
        fw::ResultRecord r = tsupport::resultRecord(d, pupil, level, seconds);
        r.RunTimeOfDay = plat::toOaTime(t);
        return r;
    }
    // Each listing's filter as the board would set it: three levels, pupil 1 signed in, every
    // grade, and today the Monday; window is the day window in days, left 0 by the Today cases.
    static board::ListingFilter filter(board::Listing kind, int window = 0, fw::RankValueKind rankValueKind = Time,
                                       const QString& grade = QStringLiteral("全学年")) {
        board::ListingFilter f;
        f.kind = kind;
        f.levelCount = 3;
        f.currentPupil = 1;
        f.gradeFilter = grade;
        f.rankValueKind = rankValueKind;
        f.today = plat::toOaDate(Day);
        // Now is today's whole-day value plus the fraction for 15:00.
        f.now = f.today + plat::toOaTime(QTime(15, 0));
        f.dayWindow = window;
        return f;
    }
};

TEST_F(Listings, PointsBeforeTheFactor) {
    struct Case { int pass, result, points; };
    // At pass 40 a 30- and a 40-second run both give 5, 400 seconds or more give 0, and 99999 and
    // 99998 give 0 too; at pass 2000 a 1234-second run gives 46.
    for (const Case c : {Case{40, 0, 55}, Case{40, 10, 26}, Case{40, 20, 11}, Case{40, 30, 5}, Case{40, 40, 5},
                         Case{40, 50, 4}, Case{40, 80, 1}, Case{40, 399, 1}, Case{40, 400, 0}, Case{2000, 1234, 46},
                         Case{40, 99999, 0}, Case{40, 99998, 0}})
        EXPECT_EQ(board::ListedPoints(c.pass, c.result), c.points) << c.pass << " " << c.result;
    // The level's factor plays no part.
    st.criteria.PointFactor[1] = 3;
    // Pupil 2 at level 1 in 20 seconds: the trailing 11 equals ListedPoints(40, 20), not three
    // times it.
    EXPECT_EQ(*board::ListingRow(filter(board::Listing::Today), run(Day, QTime(9, 0), 2, 1, 20)),
              QStringLiteral("  20秒 09:00③佐藤　　　③11"));
}

TEST_F(Listings, RowsOfEachListing) {
    using board::Listing;
    const auto yamada = run(Day, QTime(9, 5, 7), 1, 1, 20);
    // 99999 seconds reads as a failed run: × in place of the time and nothing after the name.
    const auto satoOut = run(Day, QTime(14, 32), 2, 1, 99999);
    struct Case { board::ListingFilter f; fw::ResultRecord r; QString row; };
    for (const Case& c : {
             // Today rows show hour and minute, Period rows month and day, the Points kind puts
             // points first and the time last, Own rows show the full date and an unpadded hour
             // with seconds; the last case shows 12345 seconds cut to its last four digits.
             Case{filter(Listing::Today), yamada, QStringLiteral("  20秒 09:05●山田太郎　●11")},
             Case{filter(Listing::Today), satoOut, QStringLiteral("　　× 14:32③佐藤　　　③")},
             Case{filter(Listing::Period, 30, Time), yamada, QStringLiteral("  20秒 05/13●山田太郎　●11")},
             Case{filter(Listing::Period, 30, Points), yamada, QStringLiteral("   11 05/13●山田太郎　●20秒")},
             Case{filter(Listing::Period, 30, Points), satoOut, QStringLiteral("　　× 05/13③佐藤　　　③")},
             Case{filter(Listing::Own, 3650), yamada, QStringLiteral("2024/05/13 9:05:07  20秒")},
             Case{filter(Listing::Own, 3650), run(Day, QTime(9, 5, 7), 1, 1, 99999),
                  QStringLiteral("2024/05/13 9:05:07    ×")},
             Case{filter(Listing::Today), run(Day, QTime(9, 0), 2, 2, 12345), QStringLiteral("2345秒 09:00③佐藤　　　③1")},
         }) {
        const auto row = board::ListingRow(c.f, c.r);
        // Every case's record passes its filter, so an empty result stops the test and names the
        // row expected.
        ASSERT_TRUE(row.has_value()) << c.row.toStdString();
        EXPECT_EQ(*row, c.row);
    }
}

// A run's time of day reads as the clock's conversion reads it: to the nearest second, half a second
// up, the last moment before midnight as midnight, a date's whole days ignored.
TEST_F(Listings, TimesOfDayAsTheClockReadsThem) {
    // Start values off the plain seconds: zero, a half, a hair under a whole day, a third of a
    // day, a value carrying two whole days and a negative one.
    std::vector<double> times{0, 0.5, 0.9999999999, 1.0 / 3, 2.75, -0.25};
    // Each sample sits on or near a half second, where rounding turns; 86399.5 seconds is the last
    // half second before midnight.
    for (const double seconds : {0.5, 1.5, 59.5, 3599.5, 43199.5, 86399.4, 86399.5, 36000.0, 45296.49999}) {
        const double d = seconds / 86400.0;
        // Each value with its neighbours one unit in the last place below and above, so a rounding
        // that differs from the clock's by the smallest step fails.
        times.insert(times.end(), {d, std::nextafter(d, 0.0), std::nextafter(d, 1.0)});
    }
    for (const double d : times) {
        fw::ResultRecord r = run(Day, QTime(0, 0), 1, 1, 20);
        r.RunTimeOfDay = d;
        // Both listings that show a time of day are checked against plat::fromOaTime of the same
        // value.
        const auto own = board::ListingRow(filter(board::Listing::Own, 3650), r);
        const auto today = board::ListingRow(filter(board::Listing::Today), r);
        ASSERT_TRUE(own && today) << d;
        const QTime clock = plat::fromOaTime(d);
        // Own rows begin with the date and a blank, 11 characters, so the time runs from index 11
        // up to the next blank.
        EXPECT_EQ(own->mid(11, own->indexOf(u' ', 11) - 11), clock.toString(QStringLiteral("H:mm:ss"))) << d;
        // In a Today row the time follows the figure and its blank, six characters as in "  20秒 ",
        // and takes five.
        EXPECT_EQ(today->mid(6, 5), clock.toString(QStringLiteral("HH:mm"))) << d;
    }
}

TEST_F(Listings, WhichRecordsEachListingKeeps) {
    using board::Listing;
    struct Case { board::ListingFilter f; fw::ResultRecord r; bool listed; const char* why; };
    const QTime t(9, 0);
    for (const Case& c : {
             // Today keeps only today's date; pupil 0, levels outside 1 to levelCount and pupils
             // past the roster tables are dropped; a window of 7 keeps Day-6 and drops Day-7 while
             // later dates stay; Own keeps only the signed-in pupil, 3649 days back but not 3650,
             // and obeys the grade filter.
             Case{filter(Listing::Today), run(Day.addDays(-1), t, 2, 1, 30), false, "yesterday"},
             Case{filter(Listing::Today), run(Day, t, 0, 1, 30), false, "pupil 0"},
             Case{filter(Listing::Period, 30), run(Day, t, 0, 1, 30), false, "pupil 0 in a period"},
             Case{filter(Listing::Today), run(Day, t, 2, 4, 30), false, "level above the count"},
             Case{filter(Listing::Today), run(Day, t, 2, 0, 30), false, "level 0"},
             Case{filter(Listing::Today), run(Day, t, 6000, 1, 30), false, "pupil beyond the roster tables"},
             Case{filter(Listing::Today, 0, Time, QStringLiteral("小４")), run(Day, t, 2, 1, 30), false, "grade"},
             Case{filter(Listing::Today, 0, Time, QStringLiteral("小３")), run(Day, t, 2, 1, 30), true, "grade kept"},
             Case{filter(Listing::Period, 7), run(Day.addDays(-6), t, 2, 1, 30), true, "first day of 7"},
             Case{filter(Listing::Period, 7), run(Day.addDays(-7), t, 2, 1, 30), false, "8 days back"},
             Case{filter(Listing::Period, 7), run(Day.addDays(3), t, 2, 1, 30), true, "a later date"},
             Case{filter(Listing::Own, 3650), run(Day, t, 2, 1, 30), false, "another pupil"},
             Case{filter(Listing::Own, 3650), run(Day.addDays(-3649), t, 1, 1, 30), true, "ten years"},
             Case{filter(Listing::Own, 3650), run(Day.addDays(-3650), t, 1, 1, 30), false, "beyond ten years"},
             Case{filter(Listing::Own, 3650, Time, QStringLiteral("小３")), run(Day, t, 1, 1, 30), false,
                  "own times of a pupil outside the filter"},
         })
        EXPECT_EQ(board::ListingRow(c.f, c.r).has_value(), c.listed) << c.why;

    // A damaged date is never listed and never breaks the row.
    fw::ResultRecord bad = run(Day, t, 1, 1, 30);
    bad.RunDate = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(board::ListingRow(filter(Listing::Period, 30), bad).has_value());
    // A date far past the calendar counts as later than today, which a period keeps, and its row
    // is still built.
    bad.RunDate = 1e300;
    EXPECT_TRUE(board::ListingRow(filter(Listing::Period, 30), bad).has_value());
}

TEST_F(Listings, PeriodWindows) {
    // This week counts Monday through the given day: 7 days on a Sunday, 3 on the Wednesday, 1 on
    // the Monday Day; since last week adds seven, giving 14 and 10.
    const QDate sunday(2024, 5, 12), wednesday(2024, 5, 15);
    using P = fw::ListPeriod;
    struct Case { P period; QDate day; int days; };
    // The other windows ignore the weekday: one month 30, one year 365, all 3650 days.
    for (const Case c : {Case{P::ThisWeek, sunday, 7}, Case{P::SinceLastWeek, sunday, 14}, Case{P::ThisWeek, wednesday, 3},
                         Case{P::SinceLastWeek, wednesday, 10}, Case{P::ThisWeek, Day, 1}, Case{P::OneMonth, Day, 30},
                         Case{P::OneYear, Day, 365}, Case{P::All, Day, 3650}})
        EXPECT_EQ(board::RecordDayWindowFor(c.period, c.day), c.days)
            << int(c.period) << " " << c.day.toString().toStdString();
}

// The order a list shows, whether its figures fit one packed key or are compared one by one: every
// tie goes by the next figure and then by the place in the file, each figure at its limits, the marks
// for a failed run and a date outside the calendar (beyond any figure) included.
TEST(ListingOrder, PackedKeysOrderAsTheFigures) {
    using O = board::ListingOrder;
    // Beyond, 2^40, exceeds every 32-bit figure; the cases use it for a failed run or an undated
    // record, and its negative to put a failure before every time.
    constexpr std::int64_t Beyond = std::int64_t(1) << 40;
    constexpr std::int64_t Min32 = std::numeric_limits<std::int32_t>::min(), Max32 = std::numeric_limits<std::int32_t>::max();
    // A fixed seed gives the same rows on every run, so a failure can be repeated.
    std::mt19937 g(3);
    // Each figure is drawn from a short list, often with repeats, so ties on one figure and on all
    // four are common.
    const auto pick = [&g](std::vector<std::int64_t> from) { return from[g() % from.size()]; };
    // make builds one row's four figures, rows is how many rows to build, packs is what
    // PackedOrder must answer for them.
    struct Case {
        const char* what;
        std::function<O()> make;
        std::size_t rows;
        bool packs;
    };
    // Only the case holding both 32-bit ends together with 3000000 must fail to pack; every other
    // spread, empty and single-row lists included, fits.
    const std::vector<Case> cases{
        {"times first, failures last", [&] { return O{pick({Beyond, 5, 5, 6, 89999, 400}), pick({0, 1439, 720}), pick({0, 1, 1, 999}), 0}; }, 3000, true},
        {"points first", [&] { return O{pick({0, 55, 4, 1}), pick({46000, 46001, Beyond}), pick({0, 3, 5000}), pick({5, 89999, 12345})}; }, 3000, true},
        {"own times, a failure before any time", [&] { return O{pick({45000, 48650, Beyond}), pick({0, 86399, 36000}), pick({-Beyond, 20, 90, 0}), 0}; }, 500, true},
        {"no rows", [&] { return O{}; }, 0, true},
        {"one row", [&] { return O{1, 2, 3, 4}; }, 1, true},
        {"every figure the same", [&] { return O{7, 7, 7, 7}; }, 300, true},
        {"results at the ends of their range", [&] { return O{pick({Min32, Max32, 0}), pick({0, 3000000}), pick({0, 5000}), pick({Min32, Max32})}; }, 2000, false},
        {"negative results of edited records", [&] { return O{pick({Min32, -1, 5, Beyond}), pick({-650000, 0}), pick({0, 1}), 0}; }, 700, true},
    };
    for (const Case& c : cases) {
        std::vector<O> order(c.rows);
        std::generate(order.begin(), order.end(), c.make);
        std::vector<std::uint64_t> keys;
        int bits = 0;
        // Only PackedOrder's answer is compared here; the shown order below must match the figures
        // whether or not they packed.
        EXPECT_EQ(board::PackedOrder(order, keys, bits), c.packs) << c.what;
        // The rows as the list shows them, each row's text naming its place in the file.
        board::ListingScan scan;
        // Two lists with only the second filled; ShownRows reads list 1's rows together with
        // order[1].
        scan.rows.resize(2);
        scan.order = {{}, order};
        for (std::size_t i = 0; i < order.size(); ++i) {
            // Row i's text is i, so the shown texts name file places in the order ShownRows gives
            // them.
            scan.rows[1].text() += QString::number(i);
            scan.rows[1].endRow();
        }
        const board::ListRows shown = board::ShownRows(scan, 1);
        std::vector<std::size_t> expected(order.size());
        std::iota(expected.begin(), expected.end(), 0);
        // A stable sort on the four figures gives the expected order: rows tied on all four keep
        // their place in the file.
        std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
            return std::tie(order[a].first, order[a].second, order[a].third, order[a].fourth) <
                   std::tie(order[b].first, order[b].second, order[b].third, order[b].fourth);
        });
        ASSERT_EQ(shown.size(), qsizetype(order.size())) << c.what;
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(shown[qsizetype(i)], QString::number(expected[i])) << c.what << " row " << i;
    }
}

// Fixture for the file scan: an installation whose data folder the state points at, so ScanListing
// reads inst.resultsFile().
class ListingScan : public Listings {
protected:
    tsupport::Installation inst;
    void SetUp() override {
        Listings::SetUp();
        st.folders.DataFolder = inst.data;
    }
    // n runs of pupil 2 at level 1 today, run k taking k seconds.
    void write(int n) {
        QList<fw::ResultRecord> records;
        // Each call writes the file anew: write(25000) after write(1500) reads back 25000 records.
        for (int k = 1; k <= n; ++k) records << run(Day, QTime(9, 0), 2, 1, k);
        tsupport::writeResults(inst.resultsFile(), records);
    }
};

TEST_F(ListingScan, WindowsOfTheNewestRecords) {
    using board::Listing;
    write(1500);
    std::int64_t opened = -1, lastProgress = 0;
    // The first callback gets the record count when the file opens, the second each record number
    // as it is read; Command5 names the button in a retry-mode message.
    const auto today = board::ScanListing(filter(Listing::Today), QStringLiteral("Command5"),
                                          [&](std::int64_t n) { opened = n; },
                                          [&](std::int64_t no) { lastProgress = no; });
    EXPECT_TRUE(today.ok);
    EXPECT_EQ(opened, 1500);
    // Today reads only the newest 1000 records: 1500 - 1000 + 1 = 501 is the first.
    EXPECT_EQ(today.firstRead, 501);
    EXPECT_EQ(today.lastRead, 1500);
    EXPECT_EQ(lastProgress, 1500);
    ASSERT_EQ(today.rows[1].size(), 1000);
    // The first row is record 501: 501 seconds and 0 points, as any time from 400 seconds gives at
    // pass 40.
    EXPECT_EQ(today.rows[1].first(), QStringLiteral(" 501秒 09:00③佐藤　　　③0"));

    const auto period = board::ScanListing(filter(Listing::Period, 30), QStringLiteral("Command7"));
    // A 30-day period reads the whole file while it holds 1500 records.
    EXPECT_EQ(period.firstRead, 1);
    EXPECT_EQ(period.rows[1].size(), 1500);

    write(25000);
    const auto big = board::ScanListing(filter(Listing::Period, 30), QStringLiteral("Command7"));
    EXPECT_EQ(big.recordCount, 25000);
    // With 25000 records a period reads only the newest 20000: 25000 - 20000 + 1 = 5001.
    EXPECT_EQ(big.firstRead, 5001);
    EXPECT_EQ(big.lastRead, 25000);
    // Neither scan showed a message.
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

TEST_F(ListingScan, MissingFileIsCreatedAndAnUnreadableOneLosesNothing) {
    // With the results file gone the scan creates it and succeeds with empty lists.
    QFile::remove(inst.resultsFile());
    const auto none = board::ScanListing(filter(board::Listing::Today), QStringLiteral("Command5"));
    EXPECT_TRUE(none.ok);
    EXPECT_TRUE(QFile::exists(inst.resultsFile()));
    EXPECT_TRUE(none.rows[1].isEmpty());

    // A data folder that has gone: a message, empty lists, and the program carries on.
    st.folders.DataFolder = inst.root + QStringLiteral("nowhere/");
    const auto gone = board::ScanListing(filter(board::Listing::Today), QStringLiteral("Command5"));
    EXPECT_FALSE(gone.ok);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
    // The scan leaves a missing folder missing; only a missing file is created.
    EXPECT_FALSE(QDir(inst.root + QStringLiteral("nowhere")).exists());

    // In the retry mode any failure but "in use" ends the program, named by its button.
    st.settings.ErrorRetryMode = 1;
    // The missing folder now throws plat::ProgramEnded out of the scan after a last message.
    EXPECT_THROW(board::ScanListing(filter(board::Listing::Today), QStringLiteral("Command5")), plat::ProgramEnded);
    EXPECT_TRUE(env.boxes.shown.last().text.startsWith(QStringLiteral("Command5")));
}

}  // namespace
