#include "platform/records.h"
#include "platform/clock.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <atomic>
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

// Locks of the open file description: they belong to this descriptor alone, so no other open or
// close of the same file in this program (under any name) can drop them, and they still keep other
// descriptors, even this program's own, out. A file system without them gets the process's locks.
bool setLock(int fd, short type, bool wait = true) {
    static std::atomic<bool> perProcess = false;
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;   // whole file, also what is appended later
    for (;;) {
        const int cmd = perProcess ? (wait ? F_SETLKW : F_SETLK) : (wait ? F_OFD_SETLKW : F_OFD_SETLK);
        if (fcntl(fd, cmd, &fl) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EINVAL && !perProcess) {
            perProcess = true;
            continue;
        }
        return false;
    }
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

namespace {
// Why a name that exists is not a record file: ELOOP for a link, EISDIR for a folder, ENXIO for a
// FIFO, device or socket; 0 for a regular file.
int notARecordFile(mode_t mode) {
    if (S_ISREG(mode)) return 0;
    if (S_ISLNK(mode)) return ELOOP;
    if (S_ISDIR(mode)) return EISDIR;
    return ENXIO;
}
}  // namespace

bool RecordFile::open(const QString& storedPath, int recordSize) {
    close();
    size_ = recordSize;
    const QByteArray p = QFile::encodeName(resolve(storedPath));
    err_ = 0;
    for (int tries = 0; fd_ < 0 && tries < 3; ++tries) {
        // Looked at before it is opened, so that no device or FIFO is ever opened; a link is never
        // followed.
        struct stat st {};
        if (::lstat(p.constData(), &st) == 0) {
            if (const int why = notARecordFile(st.st_mode)) {
                // A link that leads nowhere (into a share that is gone) is a missing file: waited for
                // as one, and never created through.
                struct stat target {};
                err_ = why == ELOOP && ::stat(p.constData(), &target) != 0 && errno == ENOENT ? ENOENT : why;
                return false;
            }
            fd_ = ::open(p.constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
            if (fd_ >= 0 || errno != ENOENT) break;
            continue;
        }
        if (errno != ENOENT) break;
        // Missing: made here as a new file. A name taken meanwhile is looked at again the next time
        // round.
        fd_ = ::open(p.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0 || errno != EEXIST) break;
        errno = ENOENT;
    }
    if (fd_ < 0) {
        err_ = errno;
        return false;
    }
    // Whatever was swapped in between the look and the open is refused all the same.
    struct stat st {};
    const int why = fstat(fd_, &st) != 0 ? errno : notARecordFile(st.st_mode);
    if (why) {
        close();
        err_ = why;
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

// CutHeader: shorter than a journal's header, and its bytes begin as one does (magic first).
enum class Found { Journal, PlainCopy, Stranger, CutHeader };

// Reads what the bytes claim, every field checked against the file (`records` whole records now)
// before it is used in any arithmetic. A journal cut short by a kill while it was written is a
// Journal that is not complete.
Found parseJournal(const QByteArray& b, int size, std::int64_t records, Journal& j) {
    if (b.size() < journalHeader(size) && !b.isEmpty() &&
        std::memcmp(b.constData(), JournalMagic, size_t(std::min<qsizetype>(b.size(), 8))) == 0)
        return Found::CutHeader;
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

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
bool sameState(const struct stat& a, const struct stat& b) {
    return sameFile(a, b) && a.st_mode == b.st_mode && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A name just made, new and empty, of the kind that can be renamed over: removed again when unused.
bool makePlaceholder(const QByteArray& to, bool folder, struct stat& made) {
    if (folder) {
        if (::mkdir(to.constData(), 0700) != 0) return false;
        return ::lstat(to.constData(), &made) == 0;
    }
    const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = fstat(fd, &made) == 0;
    ::close(fd);
    return ok;
}
void removePlaceholder(const QByteArray& to, const struct stat& made) {
    struct stat st {};
    if (::lstat(to.constData(), &st) != 0 || !sameState(st, made)) return;
    if (S_ISDIR(made.st_mode)) ::rmdir(to.constData());
    else ::unlink(to.constData());
}

// Moves whatever lies under `path` to "<path>.<date and time>" (a counter added while the name is
// taken), never replacing anything and never following a link. A share that can neither rename
// without replacing nor link gets a new empty name of our own first, renamed over at once. The
// new name; empty on failure, errno ENOENT when the thing went meanwhile.
QString setAside(const QByteArray& path) {
    struct stat what {};
    if (::lstat(path.constData(), &what) != 0) return {};
    const QString base = QFile::decodeName(path) + u'.' + clock().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int k = 1; k < 100; ++k) {
        const QString name = k == 1 ? base : base + QStringLiteral("-%1").arg(k);
        const QByteArray to = QFile::encodeName(name);
        int rc = moveCalls.renameNoReplace(path.constData(), to.constData());
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            // A file system without that rename: a second link, then the old name goes.
            rc = moveCalls.link(path.constData(), to.constData());
            if (rc == 0 && ::unlink(path.constData()) != 0) {
                const int e = errno;
                ::unlink(to.constData());
                errno = e;
                return {};
            }
            if (rc != 0 && errno != EEXIST && errno != ENOENT) {
                // Nor links (a share, or a folder): the name is made ours, then renamed over.
                struct stat made {};
                if (!makePlaceholder(to, S_ISDIR(what.st_mode), made)) {
                    if (errno == EEXIST) continue;
                    return {};
                }
                struct stat now {};
                rc = ::lstat(to.constData(), &now) == 0 && sameState(now, made)
                         ? moveCalls.rename(path.constData(), to.constData())
                         : (errno = EEXIST, -1);
                if (rc != 0) {
                    const int e = errno;
                    removePlaceholder(to, made);
                    errno = e;
                    if (e == EEXIST) continue;
                    return {};
                }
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

// The stranger this program could not move, as it was then beside the file as it was then: found
// again unchanged, it is neither read again nor tried again.
struct Kept {
    bool set = false;
    struct stat journal {}, file {};
};
Kept& kept() {
    static Kept k;
    return k;
}
}  // namespace

MoveCalls moveCalls = {
    [](const char* from, const char* to) { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); },
    [](const char* from, const char* to) { return ::link(from, to); },
    [](const char* from, const char* to) { return ::rename(from, to); },
};

bool RecordFile::journalPresent(const QString& journalPath) const {
    struct stat st {};
    return ::lstat(QFile::encodeName(resolve(journalPath)).constData(), &st) == 0 || errno != ENOENT;
}

bool RecordFile::completeInterruptedDelete(const QString& journalPath, QString* setAsideAs) {
    JournalOutcome out;
    if (!settleJournal(journalPath, out, true, setAsideAs != nullptr)) return false;
    if (setAsideAs) *setAsideAs = out.setAsideAs;
    return true;
}

bool RecordFile::settleJournal(const QString& journalPath, JournalOutcome& out, bool exclusive, bool moveStranger) {
    out = JournalOutcome{};
    if (fd_ < 0) return false;
    const QByteArray jp = QFile::encodeName(resolve(journalPath));
    struct stat fileSt {};
    if (fstat(fd_, &fileSt) != 0) {
        err_ = errno;
        return false;
    }
    const std::int64_t n = std::int64_t(fileSt.st_size) / size_;
    struct stat seen {};
    if (::lstat(jp.constData(), &seen) != 0 && errno == ENOENT) return true;
    Kept& k = kept();
    if (moveStranger && k.set && sameState(seen, k.journal) && sameState(fileSt, k.file)) {
        out.keptInPlace = QFile::decodeName(jp);
        return true;
    }
    // Read only a regular file, never through a link, never the file itself under another name, and
    // never more than a journal of this file can be: anything else is set aside unread.
    QByteArray b;
    bool readable = false;
    if (S_ISREG(seen.st_mode) && !sameFile(seen, fileSt)) {
        const int jfd = ::open(jp.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (jfd < 0 && errno == ENOENT) return true;
        if (jfd >= 0) {
            struct stat st {};
            if (fstat(jfd, &st) == 0 && S_ISREG(st.st_mode) && !sameFile(st, fileSt) &&
                std::int64_t(st.st_size) <= std::int64_t(fileSt.st_size) + journalHeader(size_)) {
                b.resize(qsizetype(st.st_size));
                readable = readAt(jfd, b.data(), size_t(b.size()), 0);
            }
            ::close(jfd);
        }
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
        case Found::CutHeader: {
            // Power lost while a delete wrote its journal, before the file was touched: it is that
            // delete's own when its bytes begin the header that delete of this file would write.
            QByteArray lead(16, '\0');
            std::memcpy(lead.data(), JournalMagic, 8);
            qToLittleEndian<qint32>(size_, lead.data() + 8);
            bool own = b.size() <= lead.size() ? lead.startsWith(b) : b.startsWith(lead);
            if (own && b.size() >= 24) {
                // Record r named: the rest of the header is what a delete of r would write now.
                Journal mine;
                mine.r = qFromLittleEndian<qint64>(b.constData() + 16);
                mine.before = n;
                own = mine.r >= 1 && mine.r <= n;
                if (own) {
                    mine.prefix = fnv1a(span(1, mine.r - 1));
                    mine.old = span(mine.r, n);
                    own = journalBytes(size_, mine).startsWith(b);
                }
            }
            if (own) action = Remove;
            break;
        }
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

    if (action == Apply && !exclusive) {
        out.needsExclusive = true;   // the file is to change: only under the exclusive lock
        return true;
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
    if (!moveStranger) return true;
    out.setAsideAs = setAside(jp);
    if (out.setAsideAs.isEmpty() && errno != ENOENT) {
        out.keptInPlace = QFile::decodeName(jp);
        struct stat now {};
        const bool found = ::lstat(jp.constData(), &now) == 0;
        // New to this program unless it is the one already found so (the file may have grown since).
        out.keptNow = !(k.set && found && sameState(now, k.journal));
        k.set = found;
        k.journal = now;
        k.file = fileSt;
    }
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
