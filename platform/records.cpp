#include "platform/records.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

void (*deleteStepHook)(int step) = nullptr;

namespace {

bool setLock(int fd, short type, bool wait = true) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;   // whole file, also what is appended later
    while (fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl) == -1) {
        if (errno != EINTR) return false;
    }
    return true;
}

void step(int n) {
    if (deleteStepHook) deleteStepHook(n);
}

bool readAt(int fd, char* buf, size_t len, off_t at) {
    while (len > 0) {
        const ssize_t r = pread(fd, buf, len, at);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        buf += r;
        len -= size_t(r);
        at += r;
    }
    return true;
}

void syncFolderOf(const QByteArray& nativePath) {
    const QByteArray dir = QFile::encodeName(QFileInfo(QFile::decodeName(nativePath)).absolutePath());
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
}

bool writeAll(int fd, const char* buf, size_t len, off_t at) {
    while (len > 0) {
        ssize_t w = pwrite(fd, buf, len, at);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        buf += w;
        len -= size_t(w);
        at += w;
    }
    return true;
}

}  // namespace

RecordFile::~RecordFile() { close(); }

bool RecordFile::open(const QString& storedPath, int recordSize) {
    close();
    size_ = recordSize;
    const QByteArray p = QFile::encodeName(resolve(storedPath));
    fd_ = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    err_ = fd_ < 0 ? errno : 0;
    return fd_ >= 0;
}

void RecordFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::int64_t RecordFile::count() const {
    if (fd_ < 0 || size_ <= 0) return 0;
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        err_ = errno;
        return 0;
    }
    return std::int64_t(st.st_size) / size_;
}

bool RecordFile::read(std::int64_t n, char* buf) const { return readMany(n, 1, buf) == 1; }

std::int64_t RecordFile::readMany(std::int64_t first, std::int64_t k, char* buf) const {
    if (fd_ < 0 || first < 1 || k <= 0) return 0;
    size_t want = size_t(k) * size_t(size_);
    off_t at = off_t(first - 1) * size_;
    size_t got = 0;
    while (got < want) {
        ssize_t r = pread(fd_, buf + got, want - got, at + off_t(got));
        if (r < 0) {
            if (errno == EINTR) continue;
            err_ = errno;
            break;
        }
        if (r == 0) break;
        got += size_t(r);
    }
    return std::int64_t(got / size_t(size_));
}

bool RecordFile::write(std::int64_t n, const char* buf) {
    if (fd_ < 0 || n < 1) return false;
    if (!writeAll(fd_, buf, size_t(size_), off_t(n - 1) * size_)) {
        err_ = errno;
        return false;
    }
    return true;
}

bool RecordFile::sync() { return fd_ >= 0 && fdatasync(fd_) == 0; }
bool RecordFile::lockExclusive() { return fd_ >= 0 && setLock(fd_, F_WRLCK); }
bool RecordFile::lockShared() { return fd_ >= 0 && setLock(fd_, F_RDLCK); }
bool RecordFile::tryLockExclusive() {
    if (fd_ >= 0 && setLock(fd_, F_WRLCK, false)) return true;
    err_ = (errno == EACCES) ? EAGAIN : errno;
    return false;
}
bool RecordFile::tryLockShared() {
    if (fd_ >= 0 && setLock(fd_, F_RDLCK, false)) return true;
    err_ = (errno == EACCES) ? EAGAIN : errno;
    return false;
}
void RecordFile::unlock() {
    if (fd_ >= 0) setLock(fd_, F_UNLCK);
}

// The journal of a delete: a header, then the records from the deleted one to the last as they were.
// With them the delete can always be finished, whatever part of the move a kill interrupted.
namespace {
constexpr char JournalMagic[8] = {'R', 'E', 'C', 'D', 'E', 'L', '0', '1'};
constexpr int JournalHeader = 40;   // magic, record size, 0, r, count before, checksum

quint64 fnv1a(const char* p, size_t n, quint64 h = 1469598103934665603ULL) {
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 1099511628211ULL;
    }
    return h;
}

struct Journal {
    std::int64_t r = 0, before = 0;
    QByteArray tail;   // records r..before
};

QByteArray journalBytes(int size, const Journal& j) {
    QByteArray b(JournalHeader, '\0');
    std::memcpy(b.data(), JournalMagic, 8);
    qToLittleEndian<qint32>(size, b.data() + 8);
    qToLittleEndian<qint64>(j.r, b.data() + 16);
    qToLittleEndian<qint64>(j.before, b.data() + 24);
    const quint64 sum = fnv1a(j.tail.constData(), size_t(j.tail.size()), fnv1a(b.constData(), 32));
    qToLittleEndian<quint64>(sum, b.data() + 32);
    return b + j.tail;
}

enum class JournalState { None, Ours, Unfinished, Foreign };

JournalState readJournal(const QByteArray& path, int size, Journal& j, std::int64_t& foreignRecords) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? JournalState::None : JournalState::Foreign;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Not a file of ours (a folder or a FIFO of that name): left alone, and no delete can run.
        ::close(fd);
        return JournalState::None;
    }
    QByteArray b(qsizetype(st.st_size), '\0');
    const bool ok = readAt(fd, b.data(), size_t(b.size()), 0);
    ::close(fd);
    if (!ok) return JournalState::Foreign;
    if (b.size() < 8 || std::memcmp(b.constData(), JournalMagic, 8) != 0) {
        // Not a journal: a plain copy of the file (an older version copied it here before a delete).
        foreignRecords = b.size() / size;
        return JournalState::Foreign;
    }
    if (b.size() < JournalHeader || qFromLittleEndian<qint32>(b.constData() + 8) != size)
        return JournalState::Unfinished;
    j.r = qFromLittleEndian<qint64>(b.constData() + 16);
    j.before = qFromLittleEndian<qint64>(b.constData() + 24);
    j.tail = b.mid(JournalHeader);
    const quint64 sum = fnv1a(j.tail.constData(), size_t(j.tail.size()), fnv1a(b.constData(), 32));
    if (j.r < 1 || j.before < j.r || j.tail.size() != (j.before - j.r + 1) * size ||
        qFromLittleEndian<quint64>(b.constData() + 32) != sum)
        return JournalState::Unfinished;
    return JournalState::Ours;
}

bool removeJournal(const QByteArray& path) {
    if (::unlink(path.constData()) != 0 && errno != ENOENT) return false;
    syncFolderOf(path);
    return true;
}
}  // namespace

bool RecordFile::completeInterruptedDelete(const QString& journalPath) {
    if (fd_ < 0) return false;
    const QByteArray jp = QFile::encodeName(resolve(journalPath));
    Journal j;
    std::int64_t foreign = 0;
    switch (readJournal(jp, size_, j, foreign)) {
    case JournalState::None: return true;
    case JournalState::Unfinished: return removeJournal(jp);   // killed before the file was touched
    case JournalState::Foreign:
        // A copy that holds nothing the file lacks is of no more use; a richer one is left for the
        // teacher, as it may be the only place of records an older program's delete took away.
        return count() + 1 >= foreign ? removeJournal(jp) : true;
    case JournalState::Ours: break;
    }
    const std::int64_t now = count();
    if (now < j.before - 1) return removeJournal(jp);   // changed by something else since: leave it be
    // Records r+1..before go to r..before-1, from the journal, so a move half done is simply redone;
    // records appended after the kill (past `before`) close up behind them.
    QByteArray rest = j.tail.mid(size_);
    if (now > j.before) {
        QByteArray later(qsizetype(now - j.before) * size_, '\0');
        if (readMany(j.before + 1, now - j.before, later.data()) != now - j.before) return false;
        rest += later;
    }
    const std::int64_t after = std::max(now, j.before) - 1;
    if (!writeAll(fd_, rest.constData(), size_t(rest.size()), off_t(j.r - 1) * size_) ||
        ftruncate(fd_, off_t(after) * size_) != 0 || fdatasync(fd_) != 0) {
        err_ = errno;
        return false;
    }
    return removeJournal(jp);
}

bool RecordFile::deleteRecord(std::int64_t r, const QString& journalPath) {
    if (fd_ < 0 || !completeInterruptedDelete(journalPath)) return false;
    const std::int64_t n = count();
    if (r < 1 || r > n) {
        err_ = ERANGE;
        return false;
    }
    Journal j;
    j.r = r;
    j.before = n;
    j.tail = QByteArray(qsizetype(n - r + 1) * size_, '\0');
    if (readMany(r, n - r + 1, j.tail.data()) != n - r + 1) return false;

    const QByteArray jp = QFile::encodeName(resolve(journalPath));
    const int jfd = ::open(jp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (jfd < 0) {
        err_ = errno;
        return false;
    }
    step(1);
    const QByteArray jb = journalBytes(size_, j);
    bool ok = writeAll(jfd, jb.constData(), size_t(jb.size()), 0) && fsync(jfd) == 0;
    ok = ::close(jfd) == 0 && ok;
    if (!ok) {
        err_ = errno;
        ::unlink(jp.constData());
        return false;
    }
    syncFolderOf(jp);
    step(2);
    // From here on the journal finishes the delete, whoever comes next.
    const QByteArray rest = j.tail.mid(size_);
    if (!writeAll(fd_, rest.constData(), size_t(rest.size()), off_t(r - 1) * size_)) {
        err_ = errno;
        return completeInterruptedDelete(journalPath);
    }
    step(3);
    if (ftruncate(fd_, off_t(n - 1) * size_) != 0 || fdatasync(fd_) != 0) {
        err_ = errno;
        return completeInterruptedDelete(journalPath);
    }
    step(4);
    return removeJournal(jp);
}

std::int64_t appendRecord(const QString& storedPath, int recordSize, const char* buf) {
    RecordFile f;
    if (!f.open(storedPath, recordSize)) return 0;
    if (!f.lockExclusive()) return 0;
    // The place is taken only once the lock is held: no other appender can be between here and the
    // write.
    const std::int64_t n = f.count() + 1;
    const bool ok = f.write(n, buf) && f.sync();
    f.unlock();
    return ok ? n : 0;
}

namespace {

// Removes "<name>.tmp<digits>" files beside the target whose writer is gone: a live writer holds a
// lock on its temporary file until the rename, and the kernel drops the lock of a killed one.
void removeLeftTemporaries(const QString& target) {
    const QFileInfo info(target);
    const QString prefix = info.fileName() + QStringLiteral(".tmp");
    const QDir dir = info.absoluteDir();
    for (const QString& name : dir.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString digits = name.mid(prefix.size());
        bool isNumber = false;
        digits.toLongLong(&isNumber);
        if (!isNumber || digits.startsWith(u'+') || digits.startsWith(u'-')) continue;
        const QByteArray p = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(p.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Unlinked while the lock is held: a writer that created it just now sees it gone and starts
        // again.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && setLock(fd, F_WRLCK, false)) ::unlink(p.constData());
        ::close(fd);
    }
}

// Creates and locks this writer's temporary file; one that a cleaner removed in between is made anew.
int openTemporary(const QByteArray& tp) {
    for (int tries = 0; tries < 100; ++tries) {
        const int fd = ::open(tp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) return -1;
        struct stat st {};
        if (setLock(fd, F_WRLCK) && fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    return -1;
}

}  // namespace

bool rewriteFile(const QString& storedPath, const QByteArray& bytes) {
    const QString target = resolve(storedPath);
    removeLeftTemporaries(target);
    const QString tmp = target + QStringLiteral(".tmp%1").arg(::getpid());
    const QByteArray tp = QFile::encodeName(tmp);
    const int fd = openTemporary(tp);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes.constData(), size_t(bytes.size()), 0) && fsync(fd) == 0;
    // Renamed while still locked, so that no cleaner takes it for a dead writer's.
    if (ok) ok = ::rename(tp.constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) ::unlink(tp.constData());
    ok = (::close(fd) == 0) && ok;
    if (!ok) return false;
    syncFolderOf(QFile::encodeName(target));
    return true;
}

}  // namespace plat
