#include "framework/foundation/results.h"

#include "framework/foundation/datafiles.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/screens.h"
#include "platform/text.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <utility>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace fw {
namespace {

constexpr int WindowSize = CacheSize;   // the newest 20000 records
constexpr int MissingFileTries = 4;

void writeDouble(char* p, double d) { qToLittleEndian<quint64>(std::bit_cast<quint64>(d), p); }

// Text cut or blank-padded to 5 bytes of CP932, never splitting a double-byte character.
QByteArray fiveBytes(const QString& s) {
    QByteArray out;
    for (const QChar c : s) {
        const QByteArray b = plat::toCp932(QString(c));
        if (out.size() + b.size() > 5) break;
        out += b;
    }
    return out.leftJustified(5, ' ');
}
QByteArray fiveRaw(const QByteArray& b, char pad) { return b.left(5).leftJustified(5, pad); }

bool isInUse(int err) { return err == EAGAIN || err == EBUSY || err == ETXTBSY || err == EWOULDBLOCK; }

bool isDenied(int err) { return err == EACCES || err == EPERM || err == EROFS; }

}  // namespace

bool IsNotARecordFile(int err) { return err == ELOOP || err == EISDIR || err == ENXIO; }

namespace {
constexpr int JournalUnreadableBase = 1 << 20;   // above every errno
}
int JournalUnreadableError(int cause) { return JournalUnreadableBase + cause; }
bool IsJournalUnreadable(int err) { return err > JournalUnreadableBase; }

QString NotARecordFileText(const QString& nativePath, int err) {
    const QString kind = err == ELOOP    ? QStringLiteral("リンク")
                         : err == EISDIR ? QStringLiteral("フォルダ")
                                         : QStringLiteral("ファイルではないもの（FIFOや装置）");
    return QStringLiteral("「%1」は%2なので、読みも書きもしません。\r\n%3")
        .arg(QFileInfo(nativePath).fileName(), kind, nativePath);
}

void (*beforeResultsLockHook)() = nullptr;
void (*resultsLockWaitHook)(LockWait) = nullptr;

QString ResultsFile::deniedText() {
    const QString file = plat::resolve(ResultsFilePath());
    const QString folder = QFileInfo(file).absolutePath();
    // A share mounted read-only, or a folder this user may not write, is said as such.
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0 && isDenied(errno))
        return QStringLiteral("成績のフォルダに書き込む権限がないので、成績を記録できません。\r\n") + folder;
    return QStringLiteral("成績のファイルを開く権限がないので、開けません。\r\n") + file;
}

namespace {

// A results file this program may not open is no run-time fault to diagnose, nor is a link, folder,
// FIFO or device under its name, nor a journal beside it that cannot be read: the teacher is told
// what is wrong and which file or folder it is.
bool isToldAsIs(int err) { return isDenied(err) || IsNotARecordFile(err) || IsJournalUnreadable(err); }
[[noreturn]] void endTelling(int err) {
    plat::msgBox(ResultsFile::failureText(err), QStringLiteral("注意"));
    plat::endProgram(1);
}

// The loader's failures. Returns when the step is to be tried again; ends the program otherwise.
void loaderFailed(int err, int step, std::int64_t r, int& missing) {
    auto& st = S();
    if (err == ENOENT && plat::folderExists(st.folders.DataFolder)) {
        plat::waitYielding(5000);
        if (++missing >= MissingFileTries) {
            const FileError e = fileErrorOf(ENOENT);
            plat::msgBox(QStringLiteral("ファイルがありません") + QString::number(step) + e.description +
                         QString::number(e.number));
            plat::endProgram(1);
        }
        return;
    }
    if (isInUse(err)) {
        plat::waitYielding(LockedFileWaitMs);
        return;
    }
    if (isToldAsIs(err)) endTelling(err);
    // A missing data folder, a file that cannot be opened for writing, a read error.
    const FileError e = fileErrorOf(err == ENOENT ? ENOTDIR : err);
    // The cache entry of index r, as the original showed it (nothing beyond the cache).
    const auto& rc = st.records;
    const bool inCache = r >= 0 && r <= CacheSize;
    const QString no = QString::number(e.number);
    QString text = QStringLiteral("成績ランダムファイル表示") + QString::number(step) + no + e.description + no;
    text += QStringLiteral("/date") + (inCache ? RecordDateText(rc.RecordDates[r]) : QString());
    text += QStringLiteral("/i=") + QString::number(r);
    text += QStringLiteral("/time=") + (inCache ? RecordDateText(rc.RecordTimesOfDay[r]) : QString());
    text += QStringLiteral("/name=");
    text += QStringLiteral("/Bangou=") + (inCache ? QString::number(rc.RecordPupils[r]) : QString());
    text += QStringLiteral("/level=") + (inCache ? QString::number(rc.RecordLevels[r]) : QString());
    text += QStringLiteral("/time=") + (inCache ? QString::number(rc.RecordTimeCache[r]) : QString());
    text += QStringLiteral("line") + QString::number(step);
    plat::msgBox(text);
    plat::endProgram(1);
}

}  // namespace

FileError fileErrorOf(int e) {
    switch (e) {
    case ENOENT: return {53, QStringLiteral("ファイルが見つかりません。")};
    case ENOTDIR: return {76, QStringLiteral("パスが見つかりません。")};
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EBUSY:
    case ETXTBSY: return {70, QStringLiteral("書き込みできません。")};
    case EIO: return {57, QStringLiteral("デバイス I/O エラーです。")};
    case ENOSPC: return {61, QStringLiteral("ディスクの空き容量が不足しています。")};
    case EMFILE:
    case ENFILE: return {67, QStringLiteral("ファイルが多すぎます。")};
    default: return {75, QStringLiteral("パス名が無効です。")};
    }
}

void encodeResultNumbers(const ResultRecord& r, char* p) {
    writeDouble(p, r.RunDate);
    writeDouble(p + 8, r.RunTimeOfDay);
    qToLittleEndian<qint16>(r.PupilNumber, p + 16);
    qToLittleEndian<qint16>(r.Level, p + 18);
    qToLittleEndian<qint32>(r.ResultSeconds, p + 20);
}

QByteArray encodeResultRecord(const ResultRecord& r) {
    QByteArray b(ResultRecordSize, '\0');
    char* p = b.data();
    encodeResultNumbers(r, p);
    std::memcpy(p + 24, fiveBytes(r.SiteCode).constData(), 5);
    std::memcpy(p + 29, fiveRaw(r.AuxText, ' ').constData(), 5);
    std::memcpy(p + 34, fiveRaw(r.PointsText, ' ').constData(), 5);
    std::memcpy(p + 39, fiveRaw(r.SpareText, '\0').constData(), 5);
    return b;
}

ResultRecord decodeResultNumbers(const char* p) {
    ResultRecord r;
    r.RunDate = resultRunDate(p);
    r.RunTimeOfDay = resultTimeOfDay(p);
    r.PupilNumber = resultPupil(p);
    r.Level = resultLevel(p);
    r.ResultSeconds = resultSeconds(p);
    return r;
}

// The runtime of the first programs turned dates into text this way.
QString RecordDateText(double d) {
    if (!std::isfinite(d)) return QStringLiteral("0:00:00");
    const double whole = std::floor(d);
    const double frac = d - whole;
    if (whole == 0) return RecordTimeText(frac);
    const QString day = plat::fromOaDate(whole).toString(QStringLiteral("yyyy/MM/dd"));
    return frac == 0 ? day : day + u' ' + RecordTimeText(frac);
}

QString RecordTimeText(double d) {
    if (!std::isfinite(d)) return QStringLiteral("0:00:00");
    const double whole = std::floor(d);
    const QString time = plat::fromOaTime(d - whole).toString(QStringLiteral("H:mm:ss"));
    if (whole == 0) return time;
    return plat::fromOaDate(whole).toString(QStringLiteral("yyyy/MM/dd")) + u' ' + time;
}

ResultRecord decodeResultRecord(const char* p) {
    ResultRecord r = decodeResultNumbers(p);
    r.SiteCode = plat::fromCp932(QByteArray(p + 24, 5));
    r.AuxText = QByteArray(p + 29, 5);
    r.PointsText = QByteArray(p + 34, 5);
    r.SpareText = QByteArray(p + 39, 5);
    return r;
}

void SetBestTime(int level, int pupil, std::int32_t seconds) {
    if (level < 1 || level > MaxLevel || pupil < 1 || pupil > MaxPupil) return;
    auto& rc = S().records;
    rc.BestTimes(level, pupil) = seconds;
    rc.BestFrom[level] = std::min(rc.BestFrom[level], pupil);
    rc.BestTo[level] = std::max(rc.BestTo[level], pupil);
}

QString ResultsFilePath() { return DataFilePath(QStringLiteral("成績累積データ"), QStringLiteral(".dat")); }

// ---- ResultsFile --------------------------------------------------------------------------------

ResultsFile::ResultsFile(QString storedPath) : path_(std::move(storedPath)) {}

QString ResultsFile::journalPath() const {
    // Beside the file as it is found on disk, whatever the case of the stored name.
    QString base = plat::resolve(path_);
    if (base.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive)) base.chop(4);
    return base + QStringLiteral("temp.dat");
}

QString ResultsFile::failureText(int err) {
    if (IsJournalUnreadable(err)) {
        const int cause = err - JournalUnreadableBase;
        const FileError e = fileErrorOf(cause);
        const QString why = isDenied(cause) ? QStringLiteral("読む権限がありません。")
                                            : QStringLiteral("%1 %2").arg(e.number).arg(e.description);
        const QString journal = ResultsFile().journalPath();
        return QStringLiteral("成績のファイルのそばにある「%1」が読めません。（%2）\r\n"
                              "途中で止まった消去のものかもしれないので、これを読める人が開くまで、成績のファイルを"
                              "読みも書きもしません。\r\n%3")
            .arg(QFileInfo(journal).fileName(), why, journal);
    }
    if (isDenied(err)) return deniedText();
    if (IsNotARecordFile(err)) return NotARecordFileText(plat::resolve(ResultsFilePath()), err);
    const FileError e = fileErrorOf(err);
    return QStringLiteral("成績のファイルを読めませんでした。（%1 %2）").arg(e.number).arg(e.description);
}

int ResultsFile::openLocked(plat::RecordFile& f, bool exclusive, bool setAside) {
    bool holdExclusive = exclusive;
    for (;;) {
        S().folders.SharedFileNo = 1;
        if (!f.open(path_, ResultRecordSize)) return err_ = f.lastError() ? f.lastError() : EIO;
        if (beforeResultsLockHook) beforeResultsLockHook();
        if (!(holdExclusive ? f.tryLockExclusive() : f.tryLockShared())) {
            const int e = f.lastError();
            f.close();
            if (e != EAGAIN) return err_ = e ? e : EIO;
            if (resultsLockWaitHook) resultsLockWaitHook(LockWait::BackOff);
            plat::waitYielding(LockedFileWaitMs);
            continue;
        }
        // Whether a delete was killed half way is decided only now, under the lock this open works
        // under: a look taken before it may be out of date by the time the lock is held. Finishing
        // it needs the exclusive lock; a reader that finds one to finish takes that lock and looks
        // again. Anything else is settled under the shared lock, so that a stranger that cannot be
        // moved costs the readers nothing.
        if (f.journalPresent(journalPath())) {
            plat::RecordFile::JournalOutcome o;
            if (!f.settleJournal(journalPath(), o, holdExclusive, setAside, told_)) {
                const int e = o.unreadable ? JournalUnreadableError(o.unreadable) : f.lastError();
                f.close();
                return err_ = e ? e : EIO;
            }
            if (o.needsExclusive) {
                f.close();
                holdExclusive = true;
                if (resultsLockWaitHook) resultsLockWaitHook(LockWait::ExclusiveRetake);
                continue;
            }
            if (!o.setAsideAs.isEmpty()) setAside_ = o.setAsideAs;
            if (!o.keptInPlace.isEmpty()) {
                // New to this program unless it is the one already told of (the file may have grown
                // since).
                const bool told = told_ && o.kept && told_->journal == o.kept->journal;
                told_ = o.kept;
                if (!told) keptInPlace_ = o.keptInPlace;
            }
        }
        if (holdExclusive && !exclusive) f.lockShared();   // turns the lock into a shared one at once
        return err_ = 0;
    }
}

template <typename T>
T ResultsFile::finish(plat::RecordFile& f, T result) {
    f.close();
    // Told once, by the program that moved it or first found it could not, and only with the lock
    // given back.
    const QString journal = QFileInfo(journalPath()).fileName();
    if (!setAside_.isEmpty()) {
        const QString name = std::exchange(setAside_, QString());
        plat::msgBox(QStringLiteral("成績のファイルのそばにあった「%1」は、このファイルのものではないので使わず、"
                                    "名前を変えて残しました。\r\n")
                             .arg(journal) +
                         name,
                     QStringLiteral("注意"));
    }
    if (!keptInPlace_.isEmpty()) {
        const QString name = std::exchange(keptInPlace_, QString());
        plat::msgBox(QStringLiteral("成績のファイルのそばにある「%1」は、このファイルのものではないので使いませんが、"
                                    "名前を変えられないので、そのままにしてあります。これがある間は記録を削除できません。\r\n")
                             .arg(journal) +
                         name,
                     QStringLiteral("注意"));
    }
    return result;
}

int ResultsFile::readNewest(std::int64_t window, Window& out) {
    plat::RecordFile f;
    // The buffer keeps its room from one read to the next: the loader reads 880,000 bytes each time.
    out.count = out.first = 0;
    out.bytes.resize(0);
    if (const int e = openLocked(f, false)) return finish(f, e);
    const std::int64_t n = f.count();
    const std::int64_t s = window > 0 && n > window ? n - window : 0;
    out.count = n;
    out.first = s + 1;
    out.bytes.resize(qsizetype(n - s) * ResultRecordSize);
    const std::int64_t got = n > s ? f.readMany(s + 1, n - s, out.bytes.data()) : 0;
    const int e = f.lastError();
    out.bytes.resize(qsizetype(got) * ResultRecordSize);
    return finish(f, err_ = got < n - s ? (e ? e : EIO) : 0);
}

int ResultsFile::readRecord(std::int64_t n, QByteArray& bytes) {
    plat::RecordFile f;
    if (const int e = openLocked(f, false)) return finish(f, e);
    bytes = QByteArray(ResultRecordSize, '\0');
    if (n < 1 || n > f.count()) return finish(f, err_ = ERANGE);
    if (!f.read(n, bytes.data())) return finish(f, err_ = f.lastError() ? f.lastError() : EIO);
    return finish(f, err_ = 0);
}

int ResultsFile::append(const ResultRecord& r) {
    const QByteArray bytes = encodeResultRecord(r);
    plat::RecordFile f;
    if (const int e = openLocked(f, true)) return finish(f, e);
    // The place is taken only under the lock: no other appender can come between, and a torn record
    // at the end is written over.
    if (!f.write(f.count() + 1, bytes.constData()) || !f.sync())
        return finish(f, err_ = f.lastError() ? f.lastError() : EIO);
    return finish(f, err_ = 0);
}

// Both changes: record n under the exclusive lock, still holding the bytes the teacher opened.
std::optional<ResultsFile::Change> ResultsFile::openAsOpened(plat::RecordFile& f, std::int64_t n,
                                                             const QByteArray& asOpened, QByteArray& now,
                                                             bool deleting) {
    // A delete leaves whatever stranger lies under its journal's name where it is, and refuses.
    if (openLocked(f, true, !deleting)) return Change::Failed;
    now = QByteArray(ResultRecordSize, '\0');
    if (n < 1 || n > f.count()) return Change::Changed;
    if (!f.read(n, now.data())) return Change::Failed;
    if (now != asOpened) return Change::Changed;
    return std::nullopt;
}

ResultsFile::Change ResultsFile::rewrite(std::int64_t n, const QByteArray& asOpened, std::int16_t pupil,
                                         std::int32_t seconds) {
    plat::RecordFile f;
    QByteArray now;
    if (const auto c = openAsOpened(f, n, asOpened, now)) return finish(f, *c);
    ResultRecord r = decodeResultNumbers(now.constData());
    r.PupilNumber = pupil;
    r.ResultSeconds = seconds;
    encodeResultNumbers(r, now.data());
    if (!f.write(n, now.constData()) || !f.sync()) {
        err_ = f.lastError();
        return finish(f, Change::Failed);
    }
    return finish(f, Change::Done);
}

ResultsFile::Change ResultsFile::remove(std::int64_t n, const QByteArray& asOpened) {
    plat::RecordFile f;
    QByteArray now;
    if (const auto c = openAsOpened(f, n, asOpened, now, true)) return finish(f, *c);
    switch (f.deleteRecord(n, journalPath(), &setAside_)) {
    case plat::RecordFile::Deleted::Yes: return finish(f, Change::Done);
    case plat::RecordFile::Deleted::AtNextOpen: err_ = f.lastError(); return finish(f, Change::Unfinished);
    case plat::RecordFile::Deleted::No: break;
    }
    err_ = f.lastError();
    return finish(f, Change::Failed);
}

void AppendResultRecord() {
    auto& st = S();
    ResultRecord& b = st.records.ResultRecordBuffer;
    b = ResultRecord{};
    b.RunDate = plat::oaToday();
    b.RunTimeOfDay = plat::oaTimeOfDay();
    b.PupilNumber = std::int16_t(st.pupil.CurrentPupil);
    b.Level = std::int16_t(st.run.SelectedLevel);
    b.ResultSeconds = st.run.ResultTime;
    b.SiteCode = st.settings.SiteCode;
    for (;;) {
        const int err = ResultsFile().append(b);
        if (err == 0) return;
        if (isToldAsIs(err)) endTelling(err);
        const bool noFolder = err == ENOENT && !plat::folderExists(st.folders.DataFolder);
        const FileError e = fileErrorOf(noFolder ? ENOTDIR : err);
        if (st.settings.ErrorRetryMode == 1) {
            if (isInUse(err)) {
                plat::waitYielding(LockedFileWaitMs);
                continue;
            }
            plat::msgBox(QStringLiteral("成績ランダムファイル記録") + e.description);
        } else {
            plat::msgBox(QStringLiteral("成績を記録できませんでした。（%1 %2）").arg(e.number).arg(e.description),
                         QStringLiteral("注意"));
        }
        plat::endProgram(1);
    }
}

void LoadResultRecords() {
    LoadResultRecords([](std::size_t, int, std::int32_t, double) {});
}

const ResultsFile::Window& beginLoadResultRecords() {
    auto& rc = S().records;
    int missing = 0;
    ResultsFile file(ResultsFilePath());
    // The buffer keeps its room from one load to the next.
    static ResultsFile::Window w;
    for (;;) {
        const int err = file.readNewest(WindowSize, w);
        if (err == 0) break;
        // Before the count is known the open failed (step 3); after it, a read (step 5).
        if (w.count == 0) loaderFailed(err, 3, 0, missing);
        else loaderFailed(err, 5, w.first + w.size(), missing);
    }

    // Every best time back to 99999: the whole table once, then only the stretches set since.
    if (!rc.BestTimesReady) {
        for (int L = 1; L <= MaxLevel; ++L) std::fill(&rc.BestTimes(L, 1), &rc.BestTimes(L, MaxPupil) + 1, 99999);
        rc.BestTimesReady = true;
    } else {
        for (int L = 1; L <= MaxLevel; ++L)
            if (rc.BestFrom[L] <= rc.BestTo[L])
                std::fill(&rc.BestTimes(L, rc.BestFrom[L]), &rc.BestTimes(L, rc.BestTo[L]) + 1, 99999);
    }
    return w;
}

void endLoadResultRecords(const ResultsFile::Window& w, std::int32_t count, const LevelArray<std::int32_t>& from,
                          const LevelArray<std::int32_t>& to) {
    auto& rc = S().records;
    rc.BestFrom = from;
    rc.BestTo = to;
    if (w.size() > 0) rc.ResultRecordBuffer = decodeResultRecord(w.record(w.size() - 1));
    rc.RecordCount = count;

    // Outside its stretch a level's best times are all 99999.
    for (int L = 1; L <= MaxLevel; ++L) {
        std::int32_t best = 99999;
        for (int pupil = std::max(1, from[L]), last = std::min(LevelBestPupils, to[L]); pupil <= last; ++pupil)
            best = std::min(best, rc.BestTimes(L, pupil));
        rc.LevelBestTimes[L] = best;
    }
}

}  // namespace fw
