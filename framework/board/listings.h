// The board's record listings: today's results of the class, the results of a period and the pupil's
// own times, one text row per record, read from the newest records of the results file. No widgets:
// the board puts the rows into its lists in the order ShownRows gives.
#pragma once
#include "framework/foundation/state.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace board {

enum class Listing { Today, Period, Own };

// Row pieces.
QString ListTimeText(std::int32_t result);       // "95秒"
QString ListTimeField(std::int32_t result);      // "  95秒": five characters
QString ListPointsField(std::int32_t points);    // "   11"
QString ListNameField(const QString& name);      // blanks off both ends, five characters
QString ListFailureMark();                       // "　　× "
// Points of a listed run: the points rule before the level's point factor.
std::int32_t ListedPoints(std::int32_t passTime, std::int32_t result);

// The period box's items in the box's order: the period each chooses and the days its listing keeps.
// A week starts on Monday; the two weekly items keep this week's days so far and `days` more.
struct PeriodItem {
    fw::ListPeriod period;
    QStringView text;
    bool weekly;
    int days;
};
inline constexpr std::array<PeriodItem, 5> PeriodItems{{
    {fw::ListPeriod::ThisWeek, u"　　　今週の全成績", true, 0},
    {fw::ListPeriod::SinceLastWeek, u"　　先週からの全成績", true, 7},
    {fw::ListPeriod::OneMonth, u"　　１ヶ月間の全成績", false, 30},
    {fw::ListPeriod::OneYear, u"　　１年間の全成績", false, 365},
    {fw::ListPeriod::All, u"　　今までの全成績\"", false, 3650},
}};
// The period's place in the box.
int PeriodItemIndex(fw::ListPeriod period);
// Days the period listing keeps for the period on the day given.
int RecordDayWindowFor(fw::ListPeriod period, const QDate& today);

// What decides whether a record is listed and how its row reads.
struct ListingFilter {
    Listing kind = Listing::Today;
    int levelCount = 0;
    int currentPupil = 0;
    QString gradeFilter;     // the text of the board's grade filter
    fw::RankValueKind rankValueKind = fw::RankValueKind::Time;   // the period listing: times or points first
    double today = 0;        // the date, days since 1899-12-30
    double now = 0;          // the date and time of day
    int dayWindow = 0;       // the period listing and the own times: records later than now minus this
};
ListingFilter CurrentListingFilter(Listing kind, const QString& gradeFilter, int dayWindow);

// The row of one record, nullopt when the listing leaves it out. Reads the roster and the pass times.
std::optional<QString> ListingRow(const ListingFilter& f, const fw::ResultRecord& r);

// The first record number the listing reads is this plus one: the newest 1000 records for today's
// results, the newest 20000 for the others.
std::int64_t ListingScanStart(Listing kind, std::int64_t recordCount);

// Where a row stands in its list, figures compared in turn. The rows read as their fixed-width
// figures sort, but by the figures themselves: a date by its day (the year included), a time of day by
// its seconds (the own times show the hour without a leading zero), a result by its value; the marks
// and names by the text they show.
struct ListingOrder {
    std::int64_t first = 0, second = 0, third = 0, fourth = 0;
    auto operator<=>(const ListingOrder&) const = default;
};

// The rows of one list held in one text, each row a span of it: tens of thousands of rows cost one
// buffer instead of a text each, and putting them in order moves only their spans.
class ListRows {
public:
    ListRows() = default;
    ListRows(const QStringList& rows);   // NOLINT: a list of texts reads as its rows
    qsizetype size() const { return qsizetype(spans_.size()); }
    bool isEmpty() const { return spans_.empty(); }
    QStringView view(qsizetype i) const { return QStringView(text_).mid(spans_[std::size_t(i)].start, spans_[std::size_t(i)].length); }
    QString operator[](qsizetype i) const { return view(i).toString(); }
    QString first() const { return (*this)[0]; }
    QStringList toList() const;

    // A row is built by appending to text() and then closed by endRow(), which makes it the last row.
    QString& text() { return text_; }
    void endRow() {
        spans_.push_back({std::int32_t(rowStart_), std::int32_t(text_.size() - rowStart_)});
        rowStart_ = text_.size();
    }
    // A whole row at once, and room made beforehand for rows and their characters.
    void appendRow(QStringView row);
    void reserve(qsizetype rows, qsizetype characters);
    // The same texts, rows taken in the order given (each once or not at all).
    ListRows reordered(const std::vector<qsizetype>& order) const;

private:
    struct Span {
        std::int32_t start = 0, length = 0;
    };
    QString text_;
    std::vector<Span> spans_;
    qsizetype rowStart_ = 0;
};

struct ListingScan {
    bool ok = true;
    std::vector<ListRows> rows;   // by level, 0..levelCount, in the order of the file
    std::vector<std::vector<ListingOrder>> order;   // by level, one for each row
    std::int64_t recordCount = 0;
    std::int64_t firstRead = 0, lastRead = 0;   // record numbers read, 0 when none
};
// Reads the listing's window of the results file in one call under a shared lock and builds the rows.
// opened(n) runs once the record count n is known, progress(record number) as the records are gone
// through. A file that cannot be read is reported (title "注意") and lists nothing; in the error-retry
// mode a file in use is retried and any other failure ends the program, named by `buttonName`.
ListingScan ScanListing(const ListingFilter& f, const QString& buttonName,
                        const std::function<void(std::int64_t)>& opened = {},
                        const std::function<void(std::int64_t)>& progress = {});
// The rows of one level as the list shows them, taken out of the scan: by their ListingOrder. The
// fixed-width figures at the start of a row give the same order wherever their text orders rightly.
ListRows ShownRows(ListingScan& scan, int level);
// The orders as unsigned keys that sort alike, the place in the list lowest, and the bits they use;
// false when the figures lie too far apart for 64 bits.
bool PackedOrder(const std::vector<ListingOrder>& order, std::vector<std::uint64_t>& keys, int& bits);

}  // namespace board
