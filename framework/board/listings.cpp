#include "framework/board/listings.h"

#include "framework/foundation/helpers.h"
#include "framework/foundation/results.h"
#include "framework/foundation/statistics.h"
#include "platform/clock.h"
#include "platform/records.h"
#include "platform/screens.h"

#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <tuple>

namespace board {
namespace {

constexpr std::int32_t FailedRun = 90000;
// Order figures beyond any result, day or pupil.
constexpr std::int64_t Last = std::int64_t(1) << 40;
constexpr std::int64_t TodayWindow = 1000;
constexpr std::int64_t LongWindow = 20000;
constexpr int OwnTimesDays = 3650;
const QString Mine = QStringLiteral("●");

// Dates of an edited or damaged record may be anything: those outside the calendar print empty.
bool plausibleOa(double d) { return std::isfinite(d) && d > -650000 && d < 3000000; }
QDate dateOf(double d) { return plausibleOa(d) ? plat::fromOaDate(d) : QDate(); }
QTime timeOf(double d) { return plausibleOa(d) ? plat::fromOaTime(d) : QTime(0, 0); }

bool isInUse(int err) { return err == EAGAIN || err == EBUSY || err == ETXTBSY || err == EWOULDBLOCK; }

// One try at the window: fills the records read and their numbers; the errno-style error on failure.
int readWindow(Listing kind, ListingScan& out, fw::ResultsFile::Window& w) {
    fw::ResultsFile file;
    // The window is counted from the newest record: how many that is depends on the file's length.
    const std::int64_t window = kind == Listing::Today ? TodayWindow : LongWindow;
    const int err = file.readNewest(window, w);
    out.recordCount = w.count;
    out.firstRead = w.size() > 0 ? w.first : 0;
    out.lastRead = w.size() > 0 ? w.first + w.size() - 1 : 0;
    return err;
}

// Blanks in front, then the last n characters.
QString rightIn(const QString& s, qsizetype n) { return s.size() >= n ? s.right(n) : QString(n - s.size(), u' ') + s; }

void twoDigits(QString& s, int v) {
    s += QChar(u'0' + v / 10 % 10);
    s += QChar(u'0' + v % 10);
}

// Builds the rows of one listing. A listing of 20000 records meets the same few pupils and days again
// and again: what depends only on them is worked out once.
class RowBuilder {
public:
    explicit RowBuilder(const ListingFilter& f) : f_(f) {}

    // The row and, when asked, where it stands; the order names the pupil by number (see rankPupils).
    std::optional<QString> row(const fw::ResultRecord& r, ListingOrder* order = nullptr) {
        QString out;
        out.reserve(32);
        if (!appendRow(r, out, order)) return std::nullopt;
        return out;
    }

    // The same, the row appended to out; false, and out as it was, when the listing leaves it out.
    bool appendRow(const fw::ResultRecord& r, QString& out, ListingOrder* order = nullptr) {
        const int level = r.Level;
        const int pupil = r.PupilNumber;
        if (level < 1 || level > f_.levelCount || level > fw::MaxLevel) return false;
        // Numbers the system never writes: such a record belongs to no pupil of the roster.
        if (pupil < 0 || pupil > fw::MaxPupil) return false;
        switch (f_.kind) {
        case Listing::Today:
            if (pupil == 0 || !(std::floor(r.RunDate) == f_.today)) return false;
            break;
        case Listing::Period:
            if (pupil == 0 || !(r.RunDate > f_.now - f_.dayWindow)) return false;
            break;
        case Listing::Own:
            if (pupil != f_.currentPupil || !(r.RunDate > f_.now - f_.dayWindow)) return false;
            break;
        }
        const Pupil& who = pupilOf(pupil);
        if (!who.listed) return false;

        const std::int32_t t = r.ResultSeconds;
        const bool failed = t >= FailedRun;
        const QTime time = timeOf(r.RunTimeOfDay);
        if (f_.kind == Listing::Own) {
            const Day& day = dayOf(r.RunDate);
            // A failure's cross stands before any time in its text.
            if (order) *order = {day.number, time.msecsSinceStartOfDay() / 1000, failed ? -Last : t, 0};
            out += day.text;
            out += u' ';
            appendNumber(out, time.hour());
            out += u':';
            twoDigits(out, time.minute());
            out += u':';
            twoDigits(out, time.second());
            // A failed run has no time to show: a cross stands in the time's place.
            if (failed) out += QStringLiteral("    ×");
            else out += timeField(t);
            return true;
        }
        // The day or the time of day, as this listing shows it.
        std::int64_t whenOrder = 0;
        const Day* day = nullptr;
        if (f_.kind == Listing::Today) whenOrder = time.hour() * 60 + time.minute();
        else whenOrder = (day = &dayOf(r.RunDate))->number;
        const auto appendWhen = [&] {
            if (day) {
                out += day->text;
                return;
            }
            twoDigits(out, time.hour());
            out += u':';
            twoDigits(out, time.minute());
        };
        if (failed) {
            if (order) *order = {Last, whenOrder, pupil, 0};
            out += failureMark_;
            appendWhen();
            out += who.text;
            return true;
        }
        const std::int32_t points = ListedPoints(fw::S().criteria.PassTime[std::size_t(level)], t);
        const bool pointsFirst = f_.kind == Listing::Period && f_.rankValueKind != 1;
        if (order) *order = pointsFirst ? ListingOrder{points, whenOrder, pupil, t} : ListingOrder{t, whenOrder, pupil, 0};
        if (pointsFirst) {
            out += pointsField(points);
            out += u' ';
            appendWhen();
            out += who.text;
            appendNumber(out, t);
            out += u'秒';
        } else {
            out += timeField(t);
            out += u' ';
            appendWhen();
            out += who.text;
            appendNumber(out, points);
        }
        return true;
    }

private:
    struct Pupil {
        bool known = false, listed = false;
        QString text;   // mark, name, mark
    };

    const Pupil& pupilOf(int pupil) {
        if (pupils_.size() <= std::size_t(pupil)) pupils_.resize(std::size_t(pupil) + 1);
        Pupil& p = pupils_[std::size_t(pupil)];
        if (p.known) return p;
        p.known = true;
        const auto& ro = fw::S().roster;
        const int grade = fw::SchoolGrade(ro.SchoolYear, ro.RosterBirthYears[std::size_t(pupil)]);
        p.listed = fw::GradeInSelectedGroup(grade, f_.gradeFilter).value_or(0) == 1;
        if (p.listed && f_.kind != Listing::Own) {
            const QString mark = pupil == f_.currentPupil ? Mine : fw::GradeMark(grade);
            p.text = mark + ListNameField(ro.RosterNames[std::size_t(pupil)]) + mark;
        }
        return p;
    }

public:
    // The pupils' numbers in the orders replaced by the place of their mark and name among the pupils
    // listed, so that the rows of one figure and day go by the text they show.
    void rankPupils(std::vector<std::vector<ListingOrder>>& orders) const {
        if (f_.kind == Listing::Own) return;
        std::vector<int> listed;
        for (std::size_t p = 0; p < pupils_.size(); ++p)
            if (pupils_[p].known && pupils_[p].listed) listed.push_back(int(p));
        std::sort(listed.begin(), listed.end(), [this](int a, int b) {
            return pupils_[std::size_t(a)].text < pupils_[std::size_t(b)].text;
        });
        std::vector<std::int64_t> place(pupils_.size(), 0);
        for (std::size_t i = 1; i < listed.size(); ++i) {
            const std::size_t a = std::size_t(listed[i - 1]), b = std::size_t(listed[i]);
            place[b] = pupils_[a].text == pupils_[b].text ? place[a] : std::int64_t(i);
        }
        for (auto& level : orders)
            for (ListingOrder& o : level) o.third = place[std::size_t(o.third)];
    }

private:
    // The fields of the few results and points a class makes, worked out once each.
    static constexpr std::int32_t Cached = 1000;
    const QString& timeField(std::int32_t t) {
        if (t < 0 || t >= Cached) return other_ = ListTimeField(t);
        QString& f = timeFields_[std::size_t(t)];
        if (f.isNull()) f = ListTimeField(t);
        return f;
    }
    const QString& pointsField(std::int32_t points) {
        if (points < 0 || points >= Cached) return other_ = ListPointsField(points);
        QString& f = pointsFields_[std::size_t(points)];
        if (f.isNull()) f = ListPointsField(points);
        return f;
    }
    static void appendNumber(QString& out, std::int64_t v) {
        if (v < 0 || v > 999999) {
            out += QString::number(v);
            return;
        }
        char16_t digits[8];
        int n = 0;
        do digits[n++] = char16_t(u'0' + v % 10); while ((v /= 10) > 0);
        while (n > 0) out += QChar(digits[--n]);
    }

    struct Day {
        std::int64_t number = Last;   // days since 1899-12-30; a date outside the calendar last
        QString text;
    };
    // The date as the listing shows it: the whole date for the own times, month and day otherwise.
    const Day& dayOf(double runDate) {
        static const Day none;
        if (!plausibleOa(runDate)) return none;
        const auto day = std::int64_t(std::floor(runDate));
        auto it = dates_.find(day);
        if (it != dates_.end()) return *it;
        const QString text = dateOf(runDate).toString(f_.kind == Listing::Own ? QStringLiteral("yyyy/MM/dd")
                                                                               : QStringLiteral("MM/dd"));
        return *dates_.insert(day, Day{day, text});
    }

    const ListingFilter& f_;
    std::vector<Pupil> pupils_;
    QHash<std::int64_t, Day> dates_;
    std::vector<QString> timeFields_ = std::vector<QString>(Cached), pointsFields_ = std::vector<QString>(Cached);
    QString other_;
    const QString failureMark_ = ListFailureMark();
};

}  // namespace

QString ListTimeText(std::int32_t result) { return QString::number(result) + QStringLiteral("秒"); }
QString ListTimeField(std::int32_t result) { return rightIn(ListTimeText(result), 5); }
QString ListPointsField(std::int32_t points) { return rightIn(QString::number(points), 5); }
QString ListNameField(const QString& name) {
    return (fw::TrimBlanks(name) + QString(4, QChar(0x3000))).left(5);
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

std::optional<QString> ListingRow(const ListingFilter& f, const fw::ResultRecord& r) { return RowBuilder(f).row(r); }

std::int64_t ListingScanStart(Listing kind, std::int64_t recordCount) {
    const std::int64_t window = kind == Listing::Today ? TodayWindow : LongWindow;
    return std::max<std::int64_t>(0, recordCount - window);
}

ListingScan ScanListing(const ListingFilter& f, const QString& buttonName,
                        const std::function<void(std::int64_t)>& opened,
                        const std::function<void(std::int64_t)>& progress) {
    ListingScan out;
    out.rows.assign(std::size_t(std::max(0, f.levelCount)) + 1, ListRows());
    out.order.assign(out.rows.size(), {});
    // Kept from one listing to the next: a fresh 880,000-byte buffer costs more than reading into it.
    static fw::ResultsFile::Window buf;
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
        plat::msgBox(fw::ResultsFile::failureText(err), QStringLiteral("注意"));
        out.ok = false;
        out.firstRead = out.lastRead = 0;
        if (opened) opened(out.recordCount);
        return out;
    }
    if (opened) opened(out.recordCount);
    RowBuilder rows(f);
    const char* p = buf.bytes.constData();
    // One record's numbers at a time, in the same record: a fresh one would make its text fields anew.
    fw::ResultRecord r;
    for (std::int64_t no = out.firstRead; out.firstRead > 0 && no <= out.lastRead; ++no, p += fw::ResultRecordSize) {
        // The bar moves in steps: a repaint per record would cost more than the scan.
        if (progress && ((no - out.firstRead) % 256 == 0 || no == out.lastRead)) progress(no);
        r.RunDate = fw::resultRunDate(p);
        r.RunTimeOfDay = fw::resultTimeOfDay(p);
        r.PupilNumber = fw::resultPupil(p);
        r.Level = fw::resultLevel(p);
        r.ResultSeconds = fw::resultSeconds(p);
        ListingOrder order;
        if (r.Level < 1 || r.Level >= std::int64_t(out.rows.size())) continue;
        ListRows& list = out.rows[std::size_t(r.Level)];
        if (rows.appendRow(r, list.text(), &order)) {
            list.endRow();
            out.order[std::size_t(r.Level)].push_back(order);
        }
    }
    rows.rankPupils(out.order);
    return out;
}

ListRows ShownRows(ListingScan& scan, int level) {
    if (level < 0 || std::size_t(level) >= scan.rows.size()) return {};
    ListRows& rows = scan.rows[std::size_t(level)];
    const std::vector<ListingOrder>& order = scan.order[std::size_t(level)];
    struct Placed {
        ListingOrder order;
        qsizetype row;
    };
    std::vector<Placed> placed(std::size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) placed[std::size_t(i)] = {order[std::size_t(i)], i};
    // One pass over the figures and then the place in the file, which is never the same for two rows.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return std::tie(a.order.first, a.order.second, a.order.third, a.order.fourth, a.row) <
               std::tie(b.order.first, b.order.second, b.order.third, b.order.fourth, b.row);
    });
    std::vector<qsizetype> shown(placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i) shown[i] = placed[i].row;
    ListRows out = rows.reordered(shown);
    rows = ListRows();
    return out;
}

ListRows::ListRows(const QStringList& rows) {
    qsizetype length = 0;
    for (const QString& r : rows) length += r.size();
    text_.reserve(length);
    spans_.reserve(std::size_t(rows.size()));
    for (const QString& r : rows) {
        text_ += r;
        endRow();
    }
}

QStringList ListRows::toList() const {
    QStringList out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) out << (*this)[i];
    return out;
}

ListRows ListRows::reordered(const std::vector<qsizetype>& order) const {
    ListRows out;
    out.text_ = text_;
    out.rowStart_ = rowStart_;
    out.spans_.reserve(order.size());
    for (const qsizetype i : order) out.spans_.push_back(spans_[std::size_t(i)]);
    return out;
}

}  // namespace board
