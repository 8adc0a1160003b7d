#include "framework/board/listings.h"

#include "framework/foundation/helpers.h"
#include "framework/foundation/results.h"
#include "framework/foundation/statistics.h"
#include "framework/practice/roster.h"
#include "platform/clock.h"
#include "platform/records.h"
#include "platform/screens.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>

namespace board {
namespace {

constexpr std::int32_t FailedRun = 90000;
constexpr std::int64_t TodayWindow = 1000;
constexpr std::int64_t LongWindow = 20000;
constexpr int OwnTimesDays = 3650;
const QString Mine = QStringLiteral("●");

// Dates of an edited or damaged record may be anything: those outside the calendar print empty.
bool plausibleOa(double d) { return std::isfinite(d) && d > -650000 && d < 3000000; }
QDate dateOf(double d) { return plausibleOa(d) ? plat::fromOaDate(d) : QDate(); }
QTime timeOf(double d) { return plausibleOa(d) ? plat::fromOaTime(d) : QTime(0, 0); }

// The fields a listing uses, read straight from the 44 bytes (the site text is of no use here).
fw::ResultRecord listedFields(const char* p) {
    fw::ResultRecord r;
    r.RunDate = std::bit_cast<double>(qFromLittleEndian<quint64>(p));
    r.RunTimeOfDay = std::bit_cast<double>(qFromLittleEndian<quint64>(p + 8));
    r.PupilNumber = qFromLittleEndian<qint16>(p + 16);
    r.Level = qFromLittleEndian<qint16>(p + 18);
    r.ResultSeconds = qFromLittleEndian<qint32>(p + 20);
    return r;
}

bool isInUse(int err) { return err == EAGAIN || err == EBUSY || err == ETXTBSY || err == EWOULDBLOCK; }

// One try at the window: fills buf and the numbers read; the errno-style error on failure.
int readWindow(Listing kind, ListingScan& out, std::vector<char>& buf) {
    plat::RecordFile file;
    if (!fw::OpenResultsFile(file)) return file.lastError() ? file.lastError() : EIO;
    // An append under way holds the write lock for a moment; the shared lock waits for it.
    if (!file.lockShared()) {
        const int err = errno ? errno : EIO;
        file.close();
        return err;
    }
    const std::int64_t n = file.count();
    const std::int64_t s = ListingScanStart(kind, n);
    buf.resize(std::size_t(n - s) * fw::ResultRecordSize);
    const std::int64_t got = n > s ? file.readMany(s + 1, n - s, buf.data()) : 0;
    const int err = file.lastError();
    file.unlock();
    file.close();
    out.recordCount = n;
    out.firstRead = got > 0 ? s + 1 : 0;
    out.lastRead = got > 0 ? s + got : 0;
    if (got < n - s) return err ? err : EIO;
    return 0;
}

}  // namespace

QString ListTimeText(std::int32_t result) { return QString::number(result) + QStringLiteral("秒"); }
QString ListTimeField(std::int32_t result) { return (QString(6, u' ') + ListTimeText(result)).right(5); }
QString ListPointsField(std::int32_t points) { return (QString(6, u' ') + QString::number(points)).right(5); }
QString ListNameField(const QString& name) {
    return (practice::TrimBlanks(name) + QString(4, QChar(0x3000))).left(5);
}
QString ListFailureMark() { return QStringLiteral("　　× "); }

std::int32_t ListedPoints(std::int32_t passTime, std::int32_t result) { return fw::BasePoints(passTime, result); }

int RecordDayWindowFor(int listPeriod, const QDate& today) {
    const int weekday = today.dayOfWeek();   // Monday 1 .. Sunday 7
    switch (listPeriod) {
    case 1: return weekday == 7 ? 7 : weekday;
    case 2: return weekday == 7 ? 14 : weekday + 7;
    case 3: return 30;
    case 4: return 365;
    default: return 3650;
    }
}

ListingFilter CurrentListingFilter(Listing kind, const QString& gradeFilter, int dayWindow) {
    const auto& st = fw::S();
    ListingFilter f;
    f.kind = kind;
    f.levelCount = std::clamp(st.identity.LevelCount, 0, fw::MaxLevel);
    f.currentPupil = st.pupil.CurrentPupil;
    f.gradeFilter = gradeFilter;
    f.rankValueKind = st.board.RankValueKind;
    f.today = plat::oaToday();
    f.now = f.today + plat::oaTimeOfDay();
    f.dayWindow = kind == Listing::Own ? OwnTimesDays : dayWindow;
    return f;
}

std::optional<QString> ListingRow(const ListingFilter& f, const fw::ResultRecord& r) {
    const auto& st = fw::S();
    const int level = r.Level;
    const int pupil = r.PupilNumber;
    if (level < 1 || level > f.levelCount || level > fw::MaxLevel) return std::nullopt;
    // Numbers the system never writes: such a record belongs to no pupil of the roster.
    if (pupil < 0 || pupil > fw::MaxPupil) return std::nullopt;
    switch (f.kind) {
    case Listing::Today:
        if (pupil == 0 || !(std::floor(r.RunDate) == f.today)) return std::nullopt;
        break;
    case Listing::Period:
        if (pupil == 0 || !(r.RunDate > f.now - f.dayWindow)) return std::nullopt;
        break;
    case Listing::Own:
        if (pupil != f.currentPupil || !(r.RunDate > f.now - f.dayWindow)) return std::nullopt;
        break;
    }
    const auto& ro = st.roster;
    const int grade = fw::SchoolGrade(ro.SchoolYear, ro.RosterBirthYears[std::size_t(pupil)]);
    if (fw::GradeInSelectedGroup(grade, f.gradeFilter).value_or(0) != 1) return std::nullopt;

    const std::int32_t t = r.ResultSeconds;
    const QDate date = dateOf(r.RunDate);
    const QTime time = timeOf(r.RunTimeOfDay);
    if (f.kind == Listing::Own) {
        const QString when = date.toString(QStringLiteral("yyyy/MM/dd")) + u' ' + time.toString(QStringLiteral("H:mm:ss"));
        // A failed run has no time to show: a cross stands in the time's place.
        return when + (t < FailedRun ? ListTimeField(t) : QStringLiteral("    ×"));
    }
    const QString mark = pupil == f.currentPupil ? Mine : fw::GradeMark(grade);
    const QString who = mark + ListNameField(ro.RosterNames[std::size_t(pupil)]) + mark;
    const QString when = f.kind == Listing::Today ? time.toString(QStringLiteral("hh:mm"))
                                                   : date.toString(QStringLiteral("MM/dd"));
    if (t >= FailedRun) return ListFailureMark() + when + who;
    const std::int32_t points = ListedPoints(st.criteria.PassTime[std::size_t(level)], t);
    if (f.kind == Listing::Period && f.rankValueKind != 1)
        return ListPointsField(points) + u' ' + when + who + ListTimeText(t);
    return ListTimeField(t) + u' ' + when + who + QString::number(points);
}

std::int64_t ListingScanStart(Listing kind, std::int64_t recordCount) {
    const std::int64_t window = kind == Listing::Today ? TodayWindow : LongWindow;
    return std::max<std::int64_t>(0, recordCount - window);
}

ListingScan ScanListing(const ListingFilter& f, const QString& buttonName,
                        const std::function<void(std::int64_t)>& opened,
                        const std::function<void(std::int64_t)>& progress) {
    ListingScan out;
    out.rows.assign(std::size_t(std::max(0, f.levelCount)) + 1, QStringList());
    std::vector<char> buf;
    for (;;) {
        const int err = readWindow(f.kind, out, buf);
        if (err == 0) break;
        const fw::FileError e = fw::fileErrorOf(err);
        if (fw::S().settings.ErrorRetryMode == 1) {
            if (isInUse(err)) {
                plat::waitYielding(1000);
                plat::msgBox(QStringLiteral("師匠を呼びなさい") + e.description + QString::number(e.number));
                continue;
            }
            plat::msgBox(buttonName + e.description + QString::number(e.number));
            plat::endProgram(1);
        }
        // The lists stay empty and the pupil carries on; nothing in the file is touched.
        plat::msgBox(QStringLiteral("成績のファイルを読めませんでした。（%1 %2）").arg(e.number).arg(e.description),
                     QStringLiteral("注意"));
        out.ok = false;
        out.firstRead = out.lastRead = 0;
        if (opened) opened(out.recordCount);
        return out;
    }
    if (opened) opened(out.recordCount);
    const char* p = buf.data();
    for (std::int64_t no = out.firstRead; out.firstRead > 0 && no <= out.lastRead; ++no, p += fw::ResultRecordSize) {
        // The bar moves in steps: a repaint per record would cost more than the scan.
        if (progress && ((no - out.firstRead) % 256 == 0 || no == out.lastRead)) progress(no);
        const fw::ResultRecord r = listedFields(p);
        if (auto row = ListingRow(f, r)) out.rows[std::size_t(r.Level)] << *row;
    }
    return out;
}

}  // namespace board
