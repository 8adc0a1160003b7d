// The results file: 44-byte records, appended after each run and loaded into the record cache.
#pragma once
#include "framework/foundation/state.h"
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <optional>
#include "platform/records.h"

namespace fw {

// The record's layout, kept here alone: date (8), time of day (8), pupil (2), level (2), result (4),
// then four 5-byte texts (site code, blank, "0", spare); little-endian.
QByteArray encodeResultRecord(const ResultRecord& r);     // exactly 44 bytes
// The dates and numbers alone, into the first 24 bytes of a record; its texts stay byte for byte.
void encodeResultNumbers(const ResultRecord& r, char* bytes44);
ResultRecord decodeResultRecord(const char* bytes44);
inline double resultRunDate(const char* p) { return std::bit_cast<double>(qFromLittleEndian<quint64>(p)); }
inline double resultTimeOfDay(const char* p) { return std::bit_cast<double>(qFromLittleEndian<quint64>(p + 8)); }
inline std::int16_t resultPupil(const char* p) { return qFromLittleEndian<qint16>(p + 16); }
inline std::int16_t resultLevel(const char* p) { return qFromLittleEndian<qint16>(p + 18); }
inline std::int32_t resultSeconds(const char* p) { return qFromLittleEndian<qint32>(p + 20); }
// Only the dates and numbers, for readers that go through many records and never show the texts.
ResultRecord decodeResultNumbers(const char* bytes44);

// A record's date or time as the programs show it: the day "yyyy/MM/dd" and the time "H:mm:ss", the
// day alone at midnight, the time alone on day 0. RecordTimeText shows the time on every day.
QString RecordDateText(double oaDate);
QString RecordTimeText(double oaTime);

QString ResultsFilePath();           // DataFilePath("成績累積データ", ".dat")
// Another program holds the results file for a few milliseconds (an append) up to a moment (a
// teacher's delete): every wait for it in use looks again after this long, the screen alive meanwhile.
constexpr int LockedFileWaitMs = 1000;

// The one way into the results file for every reader and writer: it opens the file (creating it
// when missing), finishes a delete that a killed program left half done, and takes the lock. While
// another program holds the lock it waits LockedFileWaitMs at a time, keeping the screen alive, as
// often as needed; any other failure is returned as an errno-style number for the caller to report.
class ResultsFile {
public:
    explicit ResultsFile(QString storedPath = ResultsFilePath());

    // The newest `window` records (all of them for 0), oldest first, under a shared lock.
    struct Window {
        std::int64_t count = 0;   // records in the file
        std::int64_t first = 0;   // number of the first record read
        QByteArray bytes;         // the records read, 44 bytes each
        std::int64_t size() const { return bytes.size() / ResultRecordSize; }
        const char* record(std::int64_t i) const { return bytes.constData() + i * ResultRecordSize; }
    };
    int readNewest(std::int64_t window, Window& out);
    // Record n as stored (44 bytes); ERANGE past the end.
    int readRecord(std::int64_t n, QByteArray& bytes);
    // One record after the last whole one, its place taken under the exclusive lock.
    int append(const ResultRecord& r);

    // Changes to a record the teacher opened: made only while record n still holds the bytes read
    // when it was opened (another program may have deleted an earlier record meanwhile). Failed: the
    // file is as it was. Unfinished (a delete alone): a write failed once the delete's journal was
    // kept; the next open of the file, by any program, finishes the delete.
    enum class Change { Done, Changed, Failed, Unfinished };
    Change rewrite(std::int64_t n, const QByteArray& asOpened, std::int16_t pupil, std::int32_t seconds);
    // Deletes record n, the later ones closing up; a kill at any moment leaves whole records, none
    // twice and none missing, the journal beside the file finishing the delete at the next open.
    Change remove(std::int64_t n, const QByteArray& asOpened);

    int lastError() const { return err_; }
    // "成績累積データtemp.dat" beside "成績累積データ.dat": the delete's journal.
    QString journalPath() const;
    // The message every screen shows for a failure, title "注意".
    static QString failureText(int err);
    // Permission refused: names the results folder when it cannot be written, else the file.
    static QString deniedText();

private:
    // Strangers under the journal's name are set aside unless `setAside` is false.
    int openLocked(plat::RecordFile& f, bool exclusive, bool setAside = true);
    // nullopt when the change may go on: the file is open and locked and now holds record n as opened.
    std::optional<Change> openAsOpened(plat::RecordFile& f, std::int64_t n, const QByteArray& asOpened,
                                       QByteArray& now, bool deleting = false);
    // Closes the file, then says once what an open set aside beside it.
    template <typename T>
    T finish(plat::RecordFile& f, T result);
    QString path_;
    int err_ = 0;
    QString setAside_;
    QString keptInPlace_;
    // The stranger this program was last told could not be moved, beside the file as it then was:
    // told once, and not looked at again while both stay so.
    static inline std::optional<plat::KeptStranger> told_;
};
// Test seam: called by every open of the results file between opening it and asking for its lock.
extern void (*beforeResultsLockHook)();
// Test seam: called each time an open of the results file finds the lock busy and waits a second
// (BackOff), and each time a reader gives its shared lock up to take the exclusive one.
enum class LockWait { BackOff, ExclusiveRetake };
extern void (*resultsLockWaitHook)(LockWait);
void AppendResultRecord();           // one record from the run state, under the lock
void LoadResultRecords();            // newest 20000 records into the cache; best-time tables

// The loader's own steps, for a reader that counts every record in the loader's pass: the window
// read (waits and messages as the loader's) and every best time back to 99999; then the pass; then
// the stretches, the count and the level bests.
const ResultsFile::Window& beginLoadResultRecords();
void endLoadResultRecords(const ResultsFile::Window& w, std::int32_t count, const LevelArray<std::int32_t>& from,
                          const LevelArray<std::int32_t>& to);

// LoadResultRecords, calling count(cell, level, result, date) for every record it takes into the
// cache (a level 1..35, a pupil 1..5000, no negative date), in file order; cell is the place of its
// level and pupil in a LevelPupilTable.
template <typename Count>
void LoadResultRecords(Count&& count) {
    const ResultsFile::Window& w = beginLoadResultRecords();
    auto& rc = S().records;
    LevelArray<std::int32_t> from = emptyPupilRange(), to{};
    // Plain pointers: every store would otherwise make each array's address reload.
    std::int32_t* const bestAt = &rc.BestTimes(0, 0);
    double* const dates = rc.RecordDates.data();
    double* const timesOfDay = rc.RecordTimesOfDay.data();
    std::int16_t* const pupils = rc.RecordPupils.data();
    std::int16_t* const levels = rc.RecordLevels.data();
    std::int32_t* const results = rc.RecordTimeCache.data();
    std::int32_t k = 0;
    const char* p = w.bytes.constData();
    for (const char* const end = p + w.size() * ResultRecordSize; p != end; p += ResultRecordSize) {
        const int pupil = resultPupil(p);
        const int level = resultLevel(p);
        // A damaged record counts nowhere and stays in the file as it is; one of level 0 or pupil 0
        // has no best time and no place in the cache either.
        if (unsigned(level - 1) >= unsigned(MaxLevel) || unsigned(pupil - 1) >= unsigned(MaxPupil)) continue;
        const std::int32_t result = resultSeconds(p);
        const std::size_t cell = std::size_t(level) * (MaxPupil + 1) + std::size_t(pupil);
        std::int32_t& best = bestAt[cell];
        best = std::min(best, result);
        if (pupil < from[level]) from[level] = pupil;
        if (pupil > to[level]) to[level] = pupil;
        const double date = resultRunDate(p);
        if (date < 0) continue;
        ++k;
        dates[k] = date;
        timesOfDay[k] = resultTimeOfDay(p);
        pupils[k] = std::int16_t(pupil);
        levels[k] = std::int16_t(level);
        results[k] = result;
        count(cell, level, result, date);
    }
    endLoadResultRecords(w, k, from, to);
}
// Sets BestTimes of a level (1..35) and pupil (1..5000); every writer but the loader goes through it,
// so that the next load knows which entries to reset.
void SetBestTime(int level, int pupil, std::int32_t seconds);

// An open of the results file refused because the file under its journal's name could not be read
// (errno `cause`): it may be a delete that was cut short, which only a program that can read it may
// finish, so the file is neither read nor changed meanwhile. Told apart from the file's own errors.
int JournalUnreadableError(int cause);
bool IsJournalUnreadable(int err);

// A record file (the results or a step file) that open() refused for what lies under its name (a
// link, a folder, a FIFO or device), and the "注意" text that names it and says why.
bool IsNotARecordFile(int err);
QString NotARecordFileText(const QString& nativePath, int err);

// The error number and description the loader's messages show for a failed file call (errno).
struct FileError {
    int number = 0;
    QString description;
};
FileError fileErrorOf(int errnoValue);

}  // namespace fw
