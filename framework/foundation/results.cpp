#include "framework/foundation/results.h"

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/screens.h"
#include "platform/text.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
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

double readDouble(const char* p) { return std::bit_cast<double>(qFromLittleEndian<quint64>(p)); }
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

// The original showed dates the way its runtime turned them into text.
QString dateText(double d) {
    if (!std::isfinite(d)) return QStringLiteral("0:00:00");
    const double whole = std::floor(d);
    const double frac = d - whole;
    const QString day = plat::fromOaDate(whole).toString(QStringLiteral("yyyy/MM/dd"));
    const QString time = plat::fromOaTime(frac).toString(QStringLiteral("H:mm:ss"));
    if (whole == 0) return time;
    if (frac == 0) return day;
    return day + u' ' + time;
}

// True while another program holds a write lock on the file (an append is under way). A probe on
// a descriptor of its own: fcntl would tell nothing about our own locks, and we hold none here.
bool heldByAnotherProgram(const QString& storedPath) {
    const QByteArray p = QFile::encodeName(plat::resolve(storedPath));
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    const bool busy = fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return busy;
}

bool isInUse(int err) { return err == EAGAIN || err == EBUSY || err == ETXTBSY || err == EWOULDBLOCK; }

bool isDenied(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// A results file this program may not open is no run-time fault to diagnose: the teacher is told
// what is wrong and which file it is.
[[noreturn]] void endForDeniedFile() {
    plat::msgBox(QStringLiteral("成績のファイルを開く権限がないので、開けません。\r\n") + plat::resolve(ResultsFilePath()),
                 QStringLiteral("注意"));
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
        plat::waitYielding(1000);
        return;
    }
    if (isDenied(err)) endForDeniedFile();
    // A missing data folder, a file that cannot be opened for writing, a read error.
    const FileError e = fileErrorOf(err == ENOENT ? ENOTDIR : err);
    // The cache entry of index r, as the original showed it (nothing beyond the cache).
    const auto& rc = st.records;
    const bool inCache = r >= 0 && r <= CacheSize;
    const QString no = QString::number(e.number);
    QString text = QStringLiteral("成績ランダムファイル表示") + QString::number(step) + no + e.description + no;
    text += QStringLiteral("/date") + (inCache ? dateText(rc.RecordDates[r]) : QString());
    text += QStringLiteral("/i=") + QString::number(r);
    text += QStringLiteral("/time=") + (inCache ? dateText(rc.RecordTimesOfDay[r]) : QString());
    text += QStringLiteral("/name=");
    text += QStringLiteral("/Bangou=") + (inCache ? QString::number(rc.RecordPupils[r]) : QString());
    text += QStringLiteral("/level=") + (inCache ? QString::number(rc.RecordLevels[r]) : QString());
    text += QStringLiteral("/time=") + (inCache ? QString::number(rc.RecordTimeCache[r]) : QString());
    text += QStringLiteral("line") + QString::number(step);
    plat::msgBox(text);
    plat::endProgram(1);
}

std::vector<char>& windowBuffer() {
    static std::vector<char> b;
    return b;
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

QByteArray encodeResultRecord(const ResultRecord& r) {
    QByteArray b(ResultRecordSize, '\0');
    char* p = b.data();
    writeDouble(p, r.RunDate);
    writeDouble(p + 8, r.RunTimeOfDay);
    qToLittleEndian<qint16>(r.PupilNumber, p + 16);
    qToLittleEndian<qint16>(r.Level, p + 18);
    qToLittleEndian<qint32>(r.ResultSeconds, p + 20);
    std::memcpy(p + 24, fiveBytes(r.SiteCode).constData(), 5);
    std::memcpy(p + 29, fiveRaw(r.AuxText, ' ').constData(), 5);
    std::memcpy(p + 34, fiveRaw(r.PointsText, ' ').constData(), 5);
    std::memcpy(p + 39, fiveRaw(r.SpareText, '\0').constData(), 5);
    return b;
}

ResultRecord decodeResultRecord(const char* p) {
    ResultRecord r;
    r.RunDate = readDouble(p);
    r.RunTimeOfDay = readDouble(p + 8);
    r.PupilNumber = qFromLittleEndian<qint16>(p + 16);
    r.Level = qFromLittleEndian<qint16>(p + 18);
    r.ResultSeconds = qFromLittleEndian<qint32>(p + 20);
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
    const std::size_t cell = std::size_t(level) * (MaxPupil + 1) + std::size_t(pupil);
    if (!rc.BestCellMarks[cell]) {
        rc.BestCellMarks[cell] = 1;
        rc.BestCellsSet.push_back(std::int32_t(cell));
    }
}

QString ResultsFilePath() {
    const auto& st = S();
    if (st.settings.ContentMode != 0)
        return st.folders.DataFolder + QStringLiteral("成績累積データ") + QString::number(st.settings.ContentNo) +
               QStringLiteral(".dat");
    return st.folders.DataFolder + QStringLiteral("成績累積データ.dat");
}

bool OpenResultsFile(plat::RecordFile& file) {
    S().folders.SharedFileNo = 1;
    return file.open(ResultsFilePath(), ResultRecordSize);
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
    const QByteArray bytes = encodeResultRecord(b);
    // The lock, the position taken under it and the whole write are appendRecord's: no other
    // program's record is ever overwritten and a torn record at the end is written over.
    for (;;) {
        if (plat::appendRecord(ResultsFilePath(), ResultRecordSize, bytes.constData()) > 0) return;
        const int err = errno;
        if (isDenied(err)) endForDeniedFile();
        const bool noFolder = err == ENOENT && !plat::folderExists(st.folders.DataFolder);
        const FileError e = fileErrorOf(noFolder ? ENOTDIR : err);
        if (st.settings.ErrorRetryMode == 1) {
            if (isInUse(err)) {
                plat::waitYielding(1000);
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
    auto& st = S();
    auto& rc = st.records;
    int missing = 0;
    const QString path = ResultsFilePath();
    std::vector<char>& buf = windowBuffer();
    std::int64_t got = 0;

    for (;;) {
        plat::RecordFile f;
        if (!OpenResultsFile(f)) {
            loaderFailed(f.lastError(), 3, 0, missing);
            continue;
        }
        // An append under way: wait for it, keeping the screen alive.
        if (heldByAnotherProgram(path)) {
            f.close();
            loaderFailed(EAGAIN, 4, 0, missing);
            continue;
        }
        if (!f.lockShared()) {
            const int err = errno;
            f.close();
            loaderFailed(err, 4, 0, missing);
            continue;
        }
        const std::int64_t n = f.count();
        const std::int64_t s = n > WindowSize ? n - WindowSize : 0;
        const std::int64_t want = n - s;
        buf.resize(std::size_t(want) * ResultRecordSize);
        got = want > 0 ? f.readMany(s + 1, want, buf.data()) : 0;
        const int err = f.lastError();
        f.unlock();
        f.close();
        if (got < want) {
            loaderFailed(err ? err : EIO, 5, s + got + 1, missing);
            continue;
        }
        break;
    }

    std::int32_t* bestAt = &rc.BestTimes(0, 0);
    std::uint8_t* bestMarks = rc.BestCellMarks.data();
    // Every best time back to 99999: the whole table once, then only the entries set since.
    if (!rc.BestTimesReady) {
        for (int L = 1; L <= MaxLevel; ++L) std::fill(&rc.BestTimes(L, 1), &rc.BestTimes(L, MaxPupil) + 1, 99999);
        rc.BestTimesReady = true;
    } else {
        for (const std::int32_t cell : rc.BestCellsSet) {
            bestAt[cell] = 99999;
            bestMarks[cell] = 0;
        }
    }
    rc.BestCellsSet.clear();

    // Plain pointers: the byte-sized marks would otherwise make every array's address reload.
    double* dates = rc.RecordDates.data();
    double* timesOfDay = rc.RecordTimesOfDay.data();
    std::int16_t* pupils = rc.RecordPupils.data();
    std::int16_t* levels = rc.RecordLevels.data();
    std::int32_t* results = rc.RecordTimeCache.data();
    std::int32_t k = 0;
    const char* p = buf.data();
    for (std::int64_t i = 0; i < got; ++i, p += ResultRecordSize) {
        const double date = readDouble(p);
        const std::int16_t pupil = qFromLittleEndian<qint16>(p + 16);
        const std::int16_t level = qFromLittleEndian<qint16>(p + 18);
        const std::int32_t result = qFromLittleEndian<qint32>(p + 20);
        // A damaged record counts nowhere and stays in the file as it is; the others still load.
        if (!LevelPupilTable<int>::inRange(level, pupil)) continue;
        if (level >= 1 && pupil >= 1) {
            const std::size_t cell = std::size_t(level) * (MaxPupil + 1) + std::size_t(pupil);
            bestAt[cell] = std::min(bestAt[cell], result);
            if (!bestMarks[cell]) {
                bestMarks[cell] = 1;
                rc.BestCellsSet.push_back(std::int32_t(cell));
            }
        }
        if (date < 0 || pupil == 0 || level < 1) continue;
        ++k;
        dates[k] = date;
        timesOfDay[k] = readDouble(p + 8);
        pupils[k] = pupil;
        levels[k] = level;
        results[k] = result;
    }
    if (got > 0) rc.ResultRecordBuffer = decodeResultRecord(buf.data() + (got - 1) * ResultRecordSize);
    rc.RecordCount = k;

    for (int L = 1; L <= MaxLevel; ++L) {
        std::int32_t best = 99999;
        for (int pupil = 1; pupil <= LevelBestPupils; ++pupil) best = std::min(best, rc.BestTimes(L, pupil));
        rc.LevelBestTimes[L] = best;
    }
}

}  // namespace fw
