#include "framework/board/listings.h"

#include "framework/foundation/helpers.h"
#include "framework/foundation/results.h"
#include "framework/foundation/statistics.h"
#include "platform/clock.h"
#include "platform/records.h"
#include "platform/screens.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace board {
namespace {

constexpr std::int32_t FailedRun = 90000;
// Order figures beyond any result, day or pupil.
constexpr std::int64_t Last = std::int64_t(1) << 40;
constexpr std::int64_t TodayWindow = 1000;
constexpr std::int64_t LongWindow = 20000;
constexpr int OwnTimesDays = 3650;
// Characters of a usual row, a little over.
constexpr qsizetype RowLengthGuess = 24;
const QString Mine = QStringLiteral("●");

// Dates of an edited or damaged record may be anything: those outside the calendar print empty.
bool plausibleOa(double d) { return std::isfinite(d) && d > -650000 && d < 3000000; }
QDate dateOf(double d) { return plausibleOa(d) ? plat::fromOaDate(d) : QDate(); }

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

// Seconds since midnight as the listing reads a record's time of day: to the nearest second, and a
// time outside the calendar at midnight.
int secondsOfDay(double d) {
    if (!plausibleOa(d)) return 0;
    // Rounded half away from zero, as lround does: the whole seconds, and one more from half a second.
    const double x = (d - std::floor(d)) * 86400.0;
    int secs = int(x);
    if (x - secs >= 0.5) ++secs;
    return secs % 86400;
}

// One row as it is built: written in place, the buffer grown only for an unusually long row, then
// handed over in one piece.
class RowText {
public:
    void clear() { n_ = 0; }
    QStringView view() const { return QStringView(buf_.data(), n_); }
    void put(QStringView s) {
        // Pieces of a few characters: copied by hand, cheaper than a call.
        char16_t* p = room(s.size());
        const char16_t* from = s.utf16();
        for (qsizetype i = 0, n = s.size(); i < n; ++i) p[i] = from[i];
    }
    void put(char16_t c) { *room(1) = c; }
    void twoDigits(int v) {
        char16_t* p = room(2);
        p[0] = char16_t(u'0' + v / 10 % 10);
        p[1] = char16_t(u'0' + v % 10);
    }
    void number(std::int64_t v) {
        if (v < 0) {
            put(QString::number(v));
            return;
        }
        if (v < 10) {
            put(char16_t(u'0' + v));
            return;
        }
        if (v < 100) {
            twoDigits(int(v));
            return;
        }
        if (v < 1000) {
            char16_t* p = room(3);
            p[0] = char16_t(u'0' + v / 100);
            p[1] = char16_t(u'0' + v / 10 % 10);
            p[2] = char16_t(u'0' + v % 10);
            return;
        }
        char16_t digits[20];
        int n = 0;
        do digits[n++] = char16_t(u'0' + v % 10); while ((v /= 10) > 0);
        char16_t* p = room(n);
        while (n > 0) *p++ = digits[--n];
    }

private:
    char16_t* room(qsizetype k) {
        if (n_ + k > qsizetype(buf_.size())) buf_.resize(std::size_t(2 * (n_ + k)));
        char16_t* p = buf_.data() + n_;
        n_ += k;
        return p;
    }
    std::vector<char16_t> buf_ = std::vector<char16_t>(64);
    qsizetype n_ = 0;
};

// Builds the rows of one listing. A listing of 20000 records meets the same few pupils and days again
// and again: what depends only on them is worked out once.
class RowBuilder {
public:
    explicit RowBuilder(const ListingFilter& f) : f_(f) {}

    // The row of a record into text(), and, when asked, where it stands; the order names the pupil by
    // number (see rankPupils). False when the listing leaves the record out.
    bool build(const fw::ResultRecord& r, ListingOrder* order = nullptr) {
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

        RowText& out = text_;
        out.clear();
        const std::int32_t t = r.ResultSeconds;
        const bool failed = t >= FailedRun;
        const int secs = secondsOfDay(r.RunTimeOfDay);
        const int hour = secs / 3600, minute = secs / 60 % 60;
        if (f_.kind == Listing::Own) {
            const Day& day = dayOf(r.RunDate);
            // A failure's cross stands before any time in its text.
            if (order) *order = {day.number, secs, failed ? -Last : t, 0};
            out.put(day.text);
            out.put(u' ');
            out.number(hour);
            out.put(u':');
            out.twoDigits(minute);
            out.put(u':');
            out.twoDigits(secs % 60);
            // A failed run has no time to show: a cross stands in the time's place.
            if (failed) out.put(u"    ×");
            else out.put(timeField(t));
            return true;
        }
        // The day or the time of day, as this listing shows it.
        std::int64_t whenOrder = 0;
        const Day* day = nullptr;
        if (f_.kind == Listing::Today) whenOrder = hour * 60 + minute;
        else whenOrder = (day = &dayOf(r.RunDate))->number;
        // The figure first (a failure's cross in its place), the day or time, the pupil, then the
        // other figure.
        const bool pointsFirst = f_.kind == Listing::Period && f_.rankValueKind == fw::RankValueKind::Points;
        const std::int32_t points = failed ? 0 : pointsOf(level, t);
        if (failed) {
            if (order) *order = {Last, whenOrder, pupil, 0};
            out.put(failureMark_);
        } else {
            if (order) *order = pointsFirst ? ListingOrder{points, whenOrder, pupil, t} : ListingOrder{t, whenOrder, pupil, 0};
            out.put(pointsFirst ? pointsField(points) : timeField(t));
            out.put(u' ');
        }
        if (day) {
            out.put(day->text);
        } else {
            out.twoDigits(hour);
            out.put(u':');
            out.twoDigits(minute);
        }
        out.put(who.text);
        if (failed) return true;
        if (pointsFirst) {
            out.number(t);
            out.put(u'秒');
        } else {
            out.number(points);
        }
        return true;
    }
    // The row last built.
    QStringView text() const { return text_.view(); }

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
    // The fields of the few results and points a class makes, and the points of its results, worked
    // out once each.
    static constexpr std::int32_t Cached = 1000;
    QStringView timeField(std::int32_t t) {
        if (t < 0 || t >= Cached) return other_ = ListTimeField(t);
        QString& f = timeFields_[std::size_t(t)];
        if (f.isNull()) f = ListTimeField(t);
        return f;
    }
    QStringView pointsField(std::int32_t points) {
        if (points < 0 || points >= Cached) return other_ = ListPointsField(points);
        QString& f = pointsFields_[std::size_t(points)];
        if (f.isNull()) f = ListPointsField(points);
        return f;
    }
    std::int32_t pointsOf(int level, std::int32_t t) {
        const std::int32_t passTime = passTimes_[std::size_t(level)];
        if (t < 0 || t >= Cached) return ListedPoints(passTime, t);
        std::vector<std::int32_t>& known = points_[std::size_t(level)];
        if (known.empty()) known.assign(Cached, -1);
        std::int32_t& p = known[std::size_t(t)];
        if (p < 0) p = ListedPoints(passTime, t);
        return p;
    }

    struct Day {
        std::int64_t number = Last;   // days since 1899-12-30; a date outside the calendar last
        QString text;
    };
    // The date as the listing shows it: the whole date for the own times, month and day otherwise.
    // Records come in time order: most share the day of the one before.
    const Day& dayOf(double runDate) {
        static const Day none;
        if (!plausibleOa(runDate)) return none;
        const auto day = std::int64_t(std::floor(runDate));
        if (lastDay_ && lastDay_->number == day) return *lastDay_;
        auto it = dates_.find(day);
        if (it == dates_.end()) {
            const QString text = dateOf(runDate).toString(f_.kind == Listing::Own ? QStringLiteral("yyyy/MM/dd")
                                                                                   : QStringLiteral("MM/dd"));
            it = dates_.emplace(day, Day{day, text}).first;
        }
        return *(lastDay_ = &it->second);
    }

    const ListingFilter& f_;
    const decltype(fw::State::criteria.PassTime)& passTimes_ = fw::S().criteria.PassTime;
    RowText text_;
    std::vector<Pupil> pupils_;
    std::unordered_map<std::int64_t, Day> dates_;   // nodes stay put: lastDay_ points into it
    const Day* lastDay_ = nullptr;
    std::vector<QString> timeFields_ = std::vector<QString>(Cached), pointsFields_ = std::vector<QString>(Cached);
    std::vector<std::vector<std::int32_t>> points_ = std::vector<std::vector<std::int32_t>>(fw::MaxLevel + 1);
    QString other_;
    const QString failureMark_ = ListFailureMark();
};

}  // namespace

QString ListTimeText(std::int32_t result) { return QString::number(result) + QStringLiteral("秒"); }
QString ListTimeField(std::int32_t result) { return rightIn(ListTimeText(result), 5); }
QString ListPointsField(std::int32_t points) { return rightIn(QString::number(points), 5); }
QString ListNameField(const QString& name) {
    // The name and four ideographic blanks, the first five characters of that.
    const QString trimmed = fw::TrimBlanks(name);
    QString out(std::min<qsizetype>(5, trimmed.size() + 4), QChar(0x3000));
    std::copy_n(trimmed.constData(), std::min<qsizetype>(5, trimmed.size()), out.data());
    return out;
}
QString ListFailureMark() { return QStringLiteral("　　× "); }

std::int32_t ListedPoints(std::int32_t passTime, std::int32_t result) { return fw::BasePoints(passTime, result); }

int PeriodItemIndex(fw::ListPeriod period) {
    const auto* it = std::find_if(PeriodItems.begin(), PeriodItems.end(),
                                  [period](const PeriodItem& p) { return p.period == period; });
    return int(it - PeriodItems.begin());
}

int RecordDayWindowFor(fw::ListPeriod period, const QDate& today) {
    const PeriodItem& p = PeriodItems[std::size_t(std::min<int>(PeriodItemIndex(period), PeriodItems.size() - 1))];
    // Monday 1 .. Sunday 7: the days of this week so far, today included.
    return (p.weekly ? today.dayOfWeek() : 0) + p.days;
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
    RowBuilder rows(f);
    if (!rows.build(r)) return std::nullopt;
    return rows.text().toString();
}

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
    const char* const first = buf.bytes.constData();
    const std::int64_t records = out.firstRead > 0 ? out.lastRead - out.firstRead + 1 : 0;
    // Room for every record of a level at once: the lists then never grow while they are filled.
    std::vector<qsizetype> perLevel(out.rows.size(), 0);
    for (std::int64_t i = 0; i < records; ++i) {
        const int level = fw::resultLevel(first + i * fw::ResultRecordSize);
        if (level >= 1 && level < int(perLevel.size())) ++perLevel[std::size_t(level)];
    }
    for (std::size_t L = 1; L < perLevel.size(); ++L) {
        out.rows[L].reserve(perLevel[L], perLevel[L] * RowLengthGuess);
        out.order[L].reserve(std::size_t(perLevel[L]));
    }
    const char* p = first;
    // One record's numbers at a time, in the same record: a fresh one would make its text fields anew.
    fw::ResultRecord r;
    for (std::int64_t no = out.firstRead; out.firstRead > 0 && no <= out.lastRead; ++no, p += fw::ResultRecordSize) {
        // The bar moves in steps: a repaint per record would cost more than the scan.
        if (progress && ((no - out.firstRead) % 256 == 0 || no == out.lastRead)) progress(no);
        r.Level = fw::resultLevel(p);
        if (r.Level < 1 || r.Level >= std::int64_t(out.rows.size())) continue;
        r.RunDate = fw::resultRunDate(p);
        r.RunTimeOfDay = fw::resultTimeOfDay(p);
        r.PupilNumber = fw::resultPupil(p);
        r.ResultSeconds = fw::resultSeconds(p);
        ListingOrder order;
        if (rows.build(r, &order)) {
            out.rows[std::size_t(r.Level)].appendRow(rows.text());
            out.order[std::size_t(r.Level)].push_back(order);
        }
    }
    rows.rankPupils(out.order);
    return out;
}

namespace {
// The bits a key keeps for the place of a row among n.
int placeBits(std::size_t n) { return std::bit_width(std::uint64_t(n > 0 ? n - 1 : 0)); }
}  // namespace

bool PackedOrder(const std::vector<ListingOrder>& order, std::vector<std::uint64_t>& keys, int& bits) {
    // Each figure as its offset from the least of its kind, the marks of "before all" and "after all"
    // below and above; then the figures side by side, the first highest, and the row's place lowest.
    struct Field {
        std::int64_t lo = std::numeric_limits<std::int64_t>::max(), hi = std::numeric_limits<std::int64_t>::min();
        bool below = false, above = false;
        std::uint64_t base = 0, top = 0;
        int bits = 0;
        void see(std::int64_t v) {
            // The range without the marks, which are rare.
            const bool mark = v == Last || v == -Last;
            lo = mark ? lo : std::min(lo, v);
            hi = mark ? hi : std::max(hi, v);
            below |= v == -Last;
            above |= v == Last;
        }
        void settle() {
            if (lo > hi) lo = hi = 0;
            // Figures are days, seconds, results and places: far inside the range of the marks.
            base = below ? 1 : 0;
            const std::uint64_t highest = std::uint64_t(hi - lo) + base;
            top = above ? highest + 1 : highest;
            bits = std::bit_width(top);
        }
        std::uint64_t of(std::int64_t v) const { return v == -Last ? 0 : v == Last ? top : std::uint64_t(v - lo) + base; }
    };
    Field first, second, third, fourth;
    for (const ListingOrder& o : order) {
        first.see(o.first);
        second.see(o.second);
        third.see(o.third);
        fourth.see(o.fourth);
    }
    for (Field* f : {&first, &second, &third, &fourth}) f->settle();
    const int rowBits = placeBits(order.size());
    bits = first.bits + second.bits + third.bits + fourth.bits + rowBits;
    if (bits > 64) return false;
    keys.resize(order.size());
    // A field of one value and no mark takes no bits and adds nothing.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ListingOrder& o = order[i];
        std::uint64_t key = first.of(o.first);
        key = (key << second.bits) | second.of(o.second);
        key = (key << third.bits) | third.of(o.third);
        key = (key << fourth.bits) | fourth.of(o.fourth);
        keys[i] = (key << rowBits) | i;
    }
    return true;
}

namespace {

// Least significant digit first, eleven bits each, each pass stable; a digit that is the same in every
// key costs no pass.
void radixSort(std::vector<std::uint64_t>& keys, int bits) {
    constexpr int Digit = 11;
    constexpr std::size_t Values = std::size_t(1) << Digit;
    std::vector<std::uint64_t> other(keys.size());
    std::vector<std::size_t> at(Values);
    for (int shift = 0; shift < bits; shift += Digit) {
        std::fill(at.begin(), at.end(), 0);
        for (const std::uint64_t k : keys) ++at[(k >> shift) & (Values - 1)];
        if (std::find(at.begin(), at.end(), keys.size()) != at.end()) continue;
        std::size_t sum = 0;
        for (std::size_t& a : at) sum += std::exchange(a, sum);
        for (const std::uint64_t k : keys) other[at[(k >> shift) & (Values - 1)]++] = k;
        keys.swap(other);
    }
}

}  // namespace

ListRows ShownRows(ListingScan& scan, int level) {
    if (level < 0 || std::size_t(level) >= scan.rows.size()) return {};
    ListRows& rows = scan.rows[std::size_t(level)];
    const std::vector<ListingOrder>& order = scan.order[std::size_t(level)];
    std::vector<qsizetype> shown(std::size_t(rows.size()));
    std::vector<std::uint64_t> keys;
    int bits = 0;
    if (PackedOrder(order, keys, bits)) {
        // The figures of a listing span a few thousand values each: they fit one key, and the keys
        // sort by their bytes.
        if (keys.size() < 256) std::sort(keys.begin(), keys.end());
        else radixSort(keys, bits);
        const std::uint64_t rowMask = (std::uint64_t(1) << placeBits(keys.size())) - 1;
        for (std::size_t i = 0; i < keys.size(); ++i) shown[i] = qsizetype(keys[i] & rowMask);
    } else {
        // Figures far apart (edited records): compared one by one.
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
        for (std::size_t i = 0; i < placed.size(); ++i) shown[i] = placed[i].row;
    }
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

void ListRows::appendRow(QStringView row) {
    const qsizetype at = text_.size();
    // Within the room reserved this only moves the end; copied in one piece.
    text_.resize(at + row.size());
    std::copy_n(row.data(), row.size(), text_.data() + at);
    endRow();
}

void ListRows::reserve(qsizetype rows, qsizetype characters) {
    spans_.reserve(std::size_t(rows));
    text_.reserve(characters);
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
