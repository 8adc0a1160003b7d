#include "platform/records.h"
#include "platform/clock.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdio>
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
    err_ = 0;
    for (int tries = 0; fd_ < 0 && tries < 3; ++tries) {
        fd_ = ::open(p.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ >= 0 || errno != ENOENT) break;
        // Missing: made here as a new file. A name taken meanwhile is opened as found the next time
        // round; a link that leads nowhere stays missing.
        fd_ = ::open(p.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0 || errno != EEXIST) break;
        errno = ENOENT;
    }
    if (fd_ < 0) {
        err_ = errno;
        return false;
    }
    struct stat st {};
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        err_ = ENXIO;
        return false;
    }
    return true;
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

// The journal of a delete: a header naming the file it was made from, then the records that close up.
// With it the delete can always be finished, whatever part of the move a kill interrupted; without a
// match between it and the file as it stands, it is never applied.
namespace {
constexpr char JournalMagic[8] = {'R', 'E', 'C', 'D', 'E', 'L', '0', '2'};
// Journals of the previous build: the same, without the prefix check, the deleted record in the tail.
constexpr char OldJournalMagic[8] = {'R', 'E', 'C', 'D', 'E', 'L', '0', '1'};
constexpr int OldJournalHeader = 40;   // magic, record size, 0, r, count before, checksum
// magic, record size, 0, r, count before, check of records 1..r-1, check of the moved records, the
// deleted record, check of all of the header before it.
constexpr int journalHeader(int size) { return 56 + size; }

quint64 fnv1a(const char* p, size_t n, quint64 h = 1469598103934665603ULL) {
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 1099511628211ULL;
    }
    return h;
}
quint64 fnv1a(const QByteArray& b, quint64 h = 1469598103934665603ULL) { return fnv1a(b.constData(), size_t(b.size()), h); }

struct Journal {
    std::int64_t r = 0, before = 0;
    bool hasPrefix = false;
    quint64 prefix = 0;
    QByteArray old;          // records r..before as they were, as far as the journal holds them
    bool complete = false;   // all of them, and its checks hold
};

QByteArray journalBytes(int size, const Journal& j) {
    QByteArray b(journalHeader(size), '\0');
    std::memcpy(b.data(), JournalMagic, 8);
    qToLittleEndian<qint32>(size, b.data() + 8);
    qToLittleEndian<qint64>(j.r, b.data() + 16);
    qToLittleEndian<qint64>(j.before, b.data() + 24);
    qToLittleEndian<quint64>(j.prefix, b.data() + 32);
    const QByteArray moved = j.old.mid(size);
    qToLittleEndian<quint64>(fnv1a(moved), b.data() + 40);
    std::memcpy(b.data() + 48, j.old.constData(), size_t(size));
    qToLittleEndian<quint64>(fnv1a(b.constData(), size_t(48 + size)), b.data() + 48 + size);
    return b + moved;
}

enum class Found { Journal, PlainCopy, Stranger };

// Reads what the bytes claim, every field checked against the file (`records` whole records now)
// before it is used in any arithmetic. A journal cut short by a kill while it was written is a
// Journal that is not complete.
Found parseJournal(const QByteArray& b, int size, std::int64_t records, Journal& j) {
    const bool current = b.size() >= 8 && std::memcmp(b.constData(), JournalMagic, 8) == 0;
    const bool older = b.size() >= 8 && std::memcmp(b.constData(), OldJournalMagic, 8) == 0;
    if (!current && !older) return Found::PlainCopy;
    const qsizetype header = current ? journalHeader(size) : OldJournalHeader;
    if (b.size() < header || qFromLittleEndian<qint32>(b.constData() + 8) != size ||
        qFromLittleEndian<qint32>(b.constData() + 12) != 0)
        return Found::Stranger;
    j.r = qFromLittleEndian<qint64>(b.constData() + 16);
    j.before = qFromLittleEndian<qint64>(b.constData() + 24);
    // The delete made it from a file of `before` records; the file now holds that many or one less.
    if (j.r < 1 || j.before < j.r || j.before > records + 1) return Found::Stranger;
    const qsizetype have = b.size() - header;
    if (current) {
        if (qFromLittleEndian<quint64>(b.constData() + 48 + size) != fnv1a(b.constData(), size_t(48 + size)))
            return Found::Stranger;
        const std::int64_t moved = (j.before - j.r) * size;   // within the file's length: no overflow
        if (have > moved) return Found::Stranger;
        j.hasPrefix = true;
        j.prefix = qFromLittleEndian<quint64>(b.constData() + 32);
        j.old = b.mid(48, size) + b.mid(header);
        j.complete = have == moved;
        if (j.complete && fnv1a(b.constData() + header, size_t(have)) != qFromLittleEndian<quint64>(b.constData() + 40))
            return Found::Stranger;
        return Found::Journal;
    }
    const std::int64_t tail = (j.before - j.r + 1) * size;
    if (have > tail) return Found::Stranger;
    j.old = b.mid(header);
    const quint64 sum = fnv1a(b.constData() + header, size_t(have), fnv1a(b.constData(), 32));
    j.complete = have == tail;
    if (j.complete && qFromLittleEndian<quint64>(b.constData() + 32) != sum) return Found::Stranger;
    return Found::Journal;
}

bool removeJournal(const QByteArray& path) {
    if (::unlink(path.constData()) != 0 && errno != ENOENT) return false;
    syncFolderOf(path);
    return true;
}

// Moves whatever lies under `path` to "<path>.<date and time>" (a counter added while the name is
// taken), never replacing anything and never following a link. The new name, empty on failure.
QString setAside(const QByteArray& path) {
    const QString base = QFile::decodeName(path) + u'.' + clock().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int k = 1; k < 100; ++k) {
        const QString name = k == 1 ? base : base + QStringLiteral("-%1").arg(k);
        const QByteArray to = QFile::encodeName(name);
        int rc = ::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without that rename: a second link, then the old name goes.
            rc = ::link(path.constData(), to.constData());
            if (rc == 0 && ::unlink(path.constData()) != 0) {
                ::unlink(to.constData());
                return {};
            }
        }
        if (rc == 0) {
            syncFolderOf(path);
            return name;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}
}  // namespace

bool RecordFile::journalPresent(const QString& journalPath) const {
    struct stat st {};
    return ::lstat(QFile::encodeName(resolve(journalPath)).constData(), &st) == 0 || errno != ENOENT;
}

bool RecordFile::completeInterruptedDelete(const QString& journalPath, QString* setAsideAs) {
    if (fd_ < 0) return false;
    const QByteArray jp = QFile::encodeName(resolve(journalPath));
    struct stat fileSt {};
    if (fstat(fd_, &fileSt) != 0) {
        err_ = errno;
        return false;
    }
    const std::int64_t n = std::int64_t(fileSt.st_size) / size_;
    // Read only a regular file, never through a link, and never more than a journal of this file
    // can be: anything else is set aside unread.
    QByteArray b;
    bool readable = false;
    const int jfd = ::open(jp.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (jfd < 0 && errno == ENOENT) return true;
    if (jfd >= 0) {
        struct stat st {};
        if (fstat(jfd, &st) == 0 && S_ISREG(st.st_mode) &&
            std::int64_t(st.st_size) <= std::int64_t(fileSt.st_size) + journalHeader(size_)) {
            b.resize(qsizetype(st.st_size));
            readable = readAt(jfd, b.data(), size_t(b.size()), 0);
        }
        ::close(jfd);
    }

    enum { Keep, Remove, Apply, Aside } action = Aside;
    Journal j;
    if (readable && b.isEmpty()) {
        action = Remove;   // holds nothing
    } else if (readable) {
        // The whole records r..before of the file (or up to its end), as they stand.
        auto span = [&](std::int64_t from, std::int64_t to) {
            QByteArray s;
            if (to < from) return s;
            s.resize(qsizetype(to - from + 1) * size_);
            s.resize(qsizetype(readMany(from, to - from + 1, s.data())) * size_);
            return s;
        };
        switch (parseJournal(b, size_, n, j)) {
        case Found::Stranger: break;
        case Found::PlainCopy: {
            // A previous version's copy of the whole file taken before its delete: of no more use when
            // the file holds it all, or all of it but one record.
            const QByteArray all = span(1, n);
            qsizetype d = 0;
            while (d < all.size() && d < b.size() && all[d] == b[d]) ++d;
            const qsizetype at = d / size_ * size_;
            if (b == all || (b.size() == all.size() + size_ && b.mid(at + size_) == all.mid(at))) action = Remove;
            break;
        }
        case Found::Journal: {
            if (j.hasPrefix && (j.r - 1 > n || fnv1a(span(1, j.r - 1)) != j.prefix)) break;
            const QByteArray now = span(j.r, std::min(n, j.before));
            const qsizetype len = qsizetype(j.before - j.r + 1) * size_;
            if (!j.complete) {
                // Killed while its journal was written: the file was not touched yet.
                if (n == j.before && now.startsWith(j.old)) action = Remove;
            } else if (n == j.before) {
                // Killed before the cut: every byte of the moved span is as it was or as it is to be,
                // and the last record is as it was.
                const QByteArray to = j.old.mid(size_);
                bool states = now.size() == len && now.endsWith(j.old.right(size_));
                for (qsizetype i = 0; states && i < to.size(); ++i) states = now[i] == j.old[i] || now[i] == to[i];
                if (states) action = Apply;
            } else if (n == j.before - 1 && now == j.old.mid(size_)) {
                action = Remove;   // killed after the cut
            }
            break;
        }
        }
    }

    if (action == Apply) {
        const QByteArray rest = j.old.mid(size_);
        if (!writeAll(fd_, rest.constData(), size_t(rest.size()), off_t(j.r - 1) * size_) ||
            ftruncate(fd_, off_t(j.before - 1) * size_) != 0 || fdatasync(fd_) != 0) {
            err_ = errno;
            return false;
        }
        action = Remove;
    }
    if (action == Remove) {
        // A folder that cannot be written keeps it; it matches the file, so it does no harm there.
        removeJournal(jp);
        return true;
    }
    // Left where it is when it is not to be moved or cannot be: never applied, and no delete can
    // run meanwhile.
    if (setAsideAs) *setAsideAs = setAside(jp);
    return true;
}

bool RecordFile::deleteRecord(std::int64_t r, const QString& journalPath) {
    if (fd_ < 0 || !completeInterruptedDelete(journalPath)) return false;
    const std::int64_t n = count();
    if (r < 1 || r > n) {
        err_ = ERANGE;
        return false;
    }
    QByteArray all(qsizetype(n) * size_, '\0');
    if (readMany(1, n, all.data()) != n) return false;
    Journal j;
    j.r = r;
    j.before = n;
    j.prefix = fnv1a(all.constData(), size_t(r - 1) * size_t(size_));
    j.old = all.mid(qsizetype(r - 1) * size_);

    // A new file, or none: whatever already has the name (a link, a FIFO, a stranger's file) is
    // neither followed nor replaced.
    const QByteArray jp = QFile::encodeName(resolve(journalPath));
    const int jfd = ::open(jp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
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
    const QByteArray rest = j.old.mid(size_);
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
    if (!removeJournal(jp)) err_ = errno;
    return true;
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
        const int fd = ::open(p.constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Unlinked while the lock is held: a writer that created it just now sees it gone and starts
        // again.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && setLock(fd, F_WRLCK, false)) ::unlink(p.constData());
        ::close(fd);
    }
}

// Creates and locks a new temporary file for this writer, "<name>.tmp<pid>" or, while that name is
// taken by anything at all, "<name>.tmp<pid><k>"; one that a cleaner removed in between is made anew.
int openTemporary(const QString& target, QByteArray& tp) {
    const QString base = target + QStringLiteral(".tmp%1").arg(::getpid());
    for (int k = 0, tries = 0; k < 100 && tries < 200; ++tries) {
        tp = QFile::encodeName(k == 0 ? base : base + QString::number(k));
        const int fd = ::open(tp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST) return -1;
            ++k;
            continue;
        }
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
    QByteArray tp;
    const int fd = openTemporary(target, tp);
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
