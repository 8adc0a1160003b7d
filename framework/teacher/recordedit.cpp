#include "framework/teacher/recordedit.h"

#include "framework/foundation/results.h"
#include "framework/practice/roster.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/records.h"

#include <QFile>
#include <QtEndian>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace teacher {
namespace {

bool inPupilRange(int p) { return p >= 0 && p <= fw::MaxPupil; }

// Blanks on the left up to k characters; a longer text keeps its last k characters.
QString rightAligned(const QString& s, int k) { return s.size() >= k ? s.right(k) : s.rightJustified(k, u' '); }

// A whole number from a text that is nothing but a number; rounded half to even.
std::optional<double> wholeNumberOf(const QString& text) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return std::nearbyint(d);
}

bool setLock(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    while (fcntl(fd, F_SETLKW, &fl) == -1)
        if (errno != EINTR) return false;
    return true;
}

bool writeAll(int fd, const char* p, std::size_t len, off_t at) {
    while (len > 0) {
        const ssize_t w = pwrite(fd, p, len, at);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        len -= std::size_t(w);
        at += w;
    }
    return true;
}

bool readAll(int fd, char* p, std::size_t len, off_t at) {
    while (len > 0) {
        const ssize_t r = pread(fd, p, len, at);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        len -= std::size_t(r);
        at += r;
    }
    return true;
}

// The results file on one descriptor, held under the exclusive lock while it lives. Every access
// goes through this one descriptor: closing any other descriptor of the file would drop the lock.
class LockedFile {
public:
    explicit LockedFile(const QString& storedPath) {
        const QByteArray p = QFile::encodeName(plat::resolve(storedPath));
        fd_ = ::open(p.constData(), O_RDWR | O_CLOEXEC);
        if (fd_ >= 0 && !setLock(fd_, F_WRLCK)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~LockedFile() {
        if (fd_ < 0) return;
        setLock(fd_, F_UNLCK);
        ::close(fd_);
    }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    int fd() const { return fd_; }
    std::int64_t count() const {
        const off_t end = lseek(fd_, 0, SEEK_END);
        return end < 0 ? -1 : std::int64_t(end) / fw::ResultRecordSize;
    }

private:
    int fd_ = -1;
};

bool writeCopy(const QString& copyPath, const QByteArray& bytes) {
    const QByteArray p = QFile::encodeName(plat::resolve(copyPath));
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes.constData(), std::size_t(bytes.size()), 0) && fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

}  // namespace

QString PupilTables::nameOf(int pupil) const { return inPupilRange(pupil) ? PupilNames[pupil] : QString(); }
QString PupilTables::gradeLabelOf(int pupil) const {
    return inPupilRange(pupil) ? PupilGradeLabels[pupil] : QString();
}

bool LoadPupilTables(PupilTables& t, const QString& rosterPath, const QDate& today, int startMonth) {
    t.comboEntries.clear();
    const auto entries = practice::ReadRoster(rosterPath);
    if (!entries) return false;
    for (const fw::RosterEntry& e : *entries) {
        const int n = e.PupilNumber;
        if (!inPupilRange(n)) continue;
        t.PupilNames[n] = practice::TrimBlanks(e.PupilName);
        t.PupilBirthYears[n] = e.BirthYear;
        t.PupilStatuses[n] = e.PupilStatus;
        t.comboEntries << PupilFieldText(n, t);
        if (auto label = practice::GradeLabel(fw::GradeOneLowerBeforeStartMonth(today, startMonth, e.BirthYear))) t.PupilGradeLabels[n] = *label;
    }
    return true;
}

QString PupilFieldText(int pupil, const PupilTables& t) {
    return QString::number(pupil) + QStringLiteral(" /  ") + t.nameOf(pupil);
}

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

QString RecordRowText(std::int64_t n, const fw::ResultRecord& r, const PupilTables& t, const QString& siteCode,
                      const QString& siteName) {
    const QChar ideo(0x3000);
    // The number is never cut: past 9999 records a cut number would name another record.
    QString s = QString::number(n).rightJustified(4, u' ');
    s += u' ';
    s += RecordDateText(r.RunDate);
    s += ideo;
    s += rightAligned(RecordTimeText(r.RunTimeOfDay), 9);
    s += QStringLiteral("ﾚﾍﾞﾙ") + QString::number(r.Level);
    s += ideo;
    s += rightAligned(QString::number(r.ResultSeconds), 5);
    s += QStringLiteral("秒 ");
    s += ideo;
    s += rightAligned(QString::number(r.PupilNumber), 4);
    s += u' ';
    s += (t.nameOf(r.PupilNumber) + QString(5, ideo)).left(6);
    s += u' ';
    s += t.gradeLabelOf(r.PupilNumber);
    s += QStringLiteral("++");
    // The stored field is five characters, blank-padded: a shorter site code never equals it.
    s += (r.SiteCode == siteCode) ? siteName : QStringLiteral("他塾");
    return s;
}

std::optional<std::vector<NumberedRecord>> ReadAllRecords(const QString& resultsPath, bool withTexts) {
    if (!plat::fileExists(resultsPath)) return std::nullopt;
    plat::RecordFile f;
    if (!f.open(resultsPath, fw::ResultRecordSize) || !f.lockShared()) return std::nullopt;
    const std::int64_t n = f.count();
    QByteArray all(qsizetype(n) * fw::ResultRecordSize, '\0');
    const std::int64_t got = n > 0 ? f.readMany(1, n, all.data()) : 0;
    f.unlock();
    f.close();
    if (got < n) return std::nullopt;
    std::vector<NumberedRecord> out;
    out.reserve(std::size_t(n));
    for (std::int64_t i = 0; i < n; ++i) {
        NumberedRecord r;
        r.number = i + 1;
        const char* p = all.constData() + qsizetype(i) * fw::ResultRecordSize;
        if (withTexts) {
            r.bytes = QByteArray(p, fw::ResultRecordSize);
            r.record = fw::decodeResultRecord(p);
        } else {
            r.record.PupilNumber = qFromLittleEndian<qint16>(p + 16);
            r.record.Level = qFromLittleEndian<qint16>(p + 18);
            r.record.ResultSeconds = qFromLittleEndian<qint32>(p + 20);
        }
        out.push_back(std::move(r));
    }
    return out;
}

std::optional<int> ParsePupilField(const QString& comboText) {
    const auto v = wholeNumberOf(comboText.section(u'/', 0, 0));
    if (!v || *v < 0 || *v > fw::MaxPupil) return std::nullopt;
    return int(*v);
}

std::optional<std::int32_t> ParseSecondsField(const QString& text) {
    const auto v = wholeNumberOf(text);
    if (!v || *v < 0 || *v > 99999) return std::nullopt;
    return std::int32_t(*v);
}

EditOutcome RewriteRecord(const QString& resultsPath, std::int64_t n, const QByteArray& asOpened, int pupil,
                          std::int32_t seconds) {
    if (!plat::fileExists(resultsPath)) return EditOutcome::Failed;
    LockedFile f(resultsPath);
    if (f.fd() < 0) return EditOutcome::Failed;
    if (n < 1 || f.count() < n) return EditOutcome::Changed;
    QByteArray now(fw::ResultRecordSize, '\0');
    const off_t at = off_t(n - 1) * fw::ResultRecordSize;
    if (!readAll(f.fd(), now.data(), std::size_t(now.size()), at)) return EditOutcome::Failed;
    if (now != asOpened) return EditOutcome::Changed;
    qToLittleEndian<qint16>(qint16(pupil), now.data() + 16);
    qToLittleEndian<qint32>(seconds, now.data() + 20);
    if (!writeAll(f.fd(), now.constData(), std::size_t(now.size()), at) || fdatasync(f.fd()) != 0)
        return EditOutcome::Failed;
    return EditOutcome::Done;
}

DeleteOutcome DeleteRecord(const QString& resultsPath, const QString& copyPath, std::int64_t r) {
    if (!plat::fileExists(resultsPath)) return DeleteOutcome::NoSuchRecord;
    LockedFile f(resultsPath);
    if (f.fd() < 0) return DeleteOutcome::CopyFailed;
    const std::int64_t n = f.count();
    if (n < 0) return DeleteOutcome::CopyFailed;
    if (r < 1 || r > n) return DeleteOutcome::NoSuchRecord;
    const int size = fw::ResultRecordSize;
    QByteArray all(qsizetype(n) * size, '\0');
    if (!readAll(f.fd(), all.data(), std::size_t(all.size()), 0)) return DeleteOutcome::CopyFailed;
    if (!writeCopy(copyPath, all)) {
        ::unlink(QFile::encodeName(plat::resolve(copyPath)).constData());
        return DeleteOutcome::CopyFailed;
    }
    // The later records move up one place, then the file loses its last place. Until the cut the
    // file keeps its length, so nothing is ever missing from it.
    const QByteArray tail = all.mid(qsizetype(r) * size);
    bool ok = writeAll(f.fd(), tail.constData(), std::size_t(tail.size()), off_t(r - 1) * size) &&
              ftruncate(f.fd(), off_t(n - 1) * size) == 0 && fdatasync(f.fd()) == 0;
    if (!ok) {
        // Put the records back as they were; the copy stays beside the file.
        if (writeAll(f.fd(), all.constData(), std::size_t(all.size()), 0)) fdatasync(f.fd());
        return DeleteOutcome::RewriteFailed;
    }
    ::unlink(QFile::encodeName(plat::resolve(copyPath)).constData());
    return DeleteOutcome::Done;
}

}  // namespace teacher
