#include "platform/records.h"
#include "platform/clock.h"
#include "platform/journal.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

void (*deleteStepHook)(int step) = nullptr;
void (*journalOpenHook)() = nullptr;
FileCalls fileCalls = {
    [](int fd, int cmd, struct ::flock* fl) { return ::fcntl(fd, cmd, fl); },
    [](int fd, void* buf, size_t n, off_t at) { return ::pread(fd, buf, n, at); },
    [](int fd, const void* buf, size_t n, off_t at) { return ::pwrite(fd, buf, n, at); },
    [](int fd, off_t length) { return ::ftruncate(fd, length); },
};

namespace {

// Locks of the open file description: they belong to this descriptor alone, so no other open or
// close of the same file in this program (under any name) can drop them, and they still keep other
// descriptors, even this program's own, out. Where the file system refuses them (EINVAL), the
// process's record locks are taken for this descriptor from then on (`processLocks`), and only for it.
bool setLock(int fd, short type, bool wait, bool& processLocks) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;   // whole file, also what is appended later
    for (;;) {
        const int cmd = processLocks ? (wait ? F_SETLKW : F_SETLK) : (wait ? F_OFD_SETLKW : F_OFD_SETLK);
        if (fileCalls.lock(fd, cmd, &fl) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EINVAL && !processLocks) {
            processLocks = true;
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
        const ssize_t r = fileCalls.pread(fd, buf, len, at);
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
        ssize_t w = fileCalls.pwrite(fd, buf, len, at);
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
    for (const int fd : heldOpen_) ::close(fd);
    heldOpen_.clear();
    processLocks_ = false;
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
bool RecordFile::setLock(short type, bool wait) {
    if (fd_ >= 0 && plat::setLock(fd_, type, wait, processLocks_)) return true;
    err_ = fd_ < 0 ? EBADF : errno == EACCES ? EAGAIN : errno;
    return false;
}
bool RecordFile::lockExclusive() { return setLock(F_WRLCK, true); }
bool RecordFile::lockShared() { return setLock(F_RDLCK, true); }
bool RecordFile::tryLockExclusive() { return setLock(F_WRLCK, false); }
bool RecordFile::tryLockShared() { return setLock(F_RDLCK, false); }
void RecordFile::unlock() {
    if (fd_ >= 0) plat::setLock(fd_, F_UNLCK, true, processLocks_);
}

namespace {

// A file made beside another for it (a record file's journal, a name taken to move a stranger to, a
// rewrite's temporary) is for every account that may use that file: it takes the file's owner and
// group where the system lets it and the file's permission bits, whatever the umask of the program
// that made it (a folder also may be searched by whoever may read it). False when the bits could not
// be given: it then stays as made, for its maker alone, and an open that cannot read it says so and
// changes nothing.
bool giveModeOf(int fd, const struct stat& file) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    mode_t mode = file.st_mode & 0777;
    if (S_ISDIR(st.st_mode)) mode |= (mode & 0444) >> 2;
    if ((st.st_uid != file.st_uid || st.st_gid != file.st_gid) && ::fchown(fd, file.st_uid, file.st_gid) != 0 &&
        st.st_gid != file.st_gid)
        (void)!::fchown(fd, uid_t(-1), file.st_gid);
    return ::fchmod(fd, mode) == 0;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
bool sameState(const struct stat& a, const struct stat& b) {
    return sameFile(a, b) && a.st_mode == b.st_mode && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A name just made, new and empty, of the kind that can be renamed over, with the mode of the
// record file `file`: removed again when unused.
bool makePlaceholder(const QByteArray& to, bool folder, const struct stat& file, struct stat& made) {
    const int fd = folder ? (::mkdir(to.constData(), 0700) == 0
                                 ? ::open(to.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                 : -1)
                          : ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    giveModeOf(fd, file);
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
// taken), never replacing anything and never following a link. A share without a rename that never
// replaces gets the new name made as a new empty file (or folder) of our own first, renamed over at
// once: whatever lies under the old name then moves, and nothing is removed, not even what another
// program put there meanwhile. `file`: the record file it lies beside. The new name; empty on
// failure, errno ENOENT when the thing went meanwhile.
QString setAside(const QByteArray& path, const struct stat& file) {
    struct stat what {};
    if (::lstat(path.constData(), &what) != 0) return {};
    const QString base = QFile::decodeName(path) + u'.' + clock().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    bool noReplaceRefused = false;
    for (int k = 1; k < 100; ++k) {
        const QString name = k == 1 ? base : base + QStringLiteral("-%1").arg(k);
        const QByteArray to = QFile::encodeName(name);
        int rc = -1;
        if (!noReplaceRefused) {
            rc = moveCalls.renameNoReplace(path.constData(), to.constData());
            noReplaceRefused = rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP);
        }
        if (noReplaceRefused) {
            struct stat made {};
            if (!makePlaceholder(to, S_ISDIR(what.st_mode), file, made)) {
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

FileStamp stampOf(const struct stat& st) {
    return {std::uint64_t(st.st_dev),
            std::uint64_t(st.st_ino),
            std::uint32_t(st.st_mode),
            std::int64_t(st.st_size),
            std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

// A descriptor closed when it goes.
struct OwnedFd {
    int fd = -1;
    OwnedFd() = default;
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    ~OwnedFd() {
        if (fd >= 0) {
            const int e = errno;
            ::close(fd);
            errno = e;
        }
    }
};

// What lies under the journal's name (`seen` at a glance) is read only when it is a regular file of
// its own, never through a link and never past what a journal of the file (`file`) can hold. What
// was read stays open in `readFd`, so that it is known for the file it is until it is removed. A
// descriptor that proves to be of the file itself, put there between the glance and the open, is
// handed back in `sameFileFd` to be kept open: closing it would drop the process's locks on the file.
// Failed (errno) when a regular file there cannot be opened or read: it may be this file's journal.
enum class Look { Gone, Unread, Read, Failed };
Look lookUnder(const QByteArray& jp, const struct stat& seen, const struct stat& file, int size, QByteArray& bytes,
               int& sameFileFd, OwnedFd& readFd) {
    if (!S_ISREG(seen.st_mode) || sameFile(seen, file)) return Look::Unread;
    if (journalOpenHook) journalOpenHook();
    const int jfd = ::open(jp.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (jfd < 0) {
        if (errno == ENOENT) return Look::Gone;
        // Put there meanwhile: a link (ELOOP) or a socket (ENXIO) is no journal.
        return errno == ELOOP || errno == ENXIO ? Look::Unread : Look::Failed;
    }
    struct stat st {};
    if (fstat(jfd, &st) == 0 && sameFile(st, file)) {
        sameFileFd = jfd;
        return Look::Unread;
    }
    readFd.fd = jfd;
    if (!S_ISREG(st.st_mode) || std::int64_t(st.st_size) > journal::readBound(size, std::int64_t(file.st_size)))
        return Look::Unread;
    bytes.resize(qsizetype(st.st_size));
    errno = 0;
    return readAt(jfd, bytes.data(), size_t(bytes.size()), 0) ? Look::Read : errno ? Look::Failed : Look::Unread;
}

// Removes the file judged under the journal's name (open as `judged`), and nothing else, whoever
// puts what there meanwhile: it is first moved to a name of its own, as a stranger is, and removed
// only when what was moved proves to be that file (held open, its identity cannot pass to another).
// Anything else moved so stays whole under the new name, which is returned. Where nothing can be
// moved, the name is removed only while it still leads to the file judged; a folder that cannot be
// written keeps it (it matches the file, so it does no harm there).
QString removeJudged(const QByteArray& jp, int judged, const struct stat& file) {
    struct stat was {};
    if (fstat(judged, &was) != 0) return {};
    const QString moved = setAside(jp, file);
    struct stat now {};
    if (moved.isEmpty()) {
        if (errno != ENOENT && ::lstat(jp.constData(), &now) == 0 && sameFile(now, was) && ::unlink(jp.constData()) == 0)
            syncFolderOf(jp);
        return {};
    }
    const QByteArray to = QFile::encodeName(moved);
    if (::lstat(to.constData(), &now) != 0 || !sameFile(now, was)) return moved;
    if (::unlink(to.constData()) == 0) syncFolderOf(to);
    return {};
}

}  // namespace

MoveCalls moveCalls = {
    [](const char* from, const char* to) { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); },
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

bool RecordFile::settleJournal(const QString& journalPath, JournalOutcome& out, bool exclusive, bool moveStranger,
                               const std::optional<KeptStranger>& known) {
    out = JournalOutcome{};
    if (fd_ < 0) return false;
    const QByteArray jp = QFile::encodeName(resolve(journalPath));
    struct stat file {};
    if (fstat(fd_, &file) != 0) {
        err_ = errno;
        return false;
    }
    struct stat seen {};
    if (::lstat(jp.constData(), &seen) != 0) {
        if (errno == ENOENT) return true;
        err_ = out.unreadable = errno;
        return false;
    }
    if (moveStranger && known && *known == KeptStranger{stampOf(seen), stampOf(file)}) {
        out.keptInPlace = QFile::decodeName(jp);
        out.kept = known;
        return true;
    }
    QByteArray bytes;
    int sameFileFd = -1;
    OwnedFd read;
    const Look look = lookUnder(jp, seen, file, size_, bytes, sameFileFd, read);
    if (sameFileFd >= 0) heldOpen_.push_back(sameFileFd);
    if (look == Look::Gone) return true;
    // A read that failed decides nothing: what lies there may be this file's own journal, and only
    // a program that can read it may finish or remove it.
    if (look == Look::Failed) {
        err_ = out.unreadable = errno ? errno : EIO;
        return false;
    }
    QByteArray records;
    if (look == Look::Read) {
        const std::int64_t n = std::int64_t(file.st_size) / size_;
        records.resize(qsizetype(n) * size_);
        err_ = 0;
        if (readMany(1, n, records.data()) != n) {
            if (!err_) err_ = EIO;
            return false;
        }
    }

    const journal::Decision d = journal::decide(look == Look::Read ? std::optional(bytes) : std::nullopt, records,
                                                size_, exclusive);
    switch (d.action) {
    case journal::Action::TakeExclusive: out.needsExclusive = true; return true;
    case journal::Action::Apply:
        if (!writeAll(fd_, d.moved.constData(), size_t(d.moved.size()), off_t(d.r - 1) * size_) ||
            fileCalls.ftruncate(fd_, off_t(d.count) * size_) != 0 || fdatasync(fd_) != 0) {
            err_ = errno;
            return false;
        }
        [[fallthrough]];
    case journal::Action::Remove:
        out.setAsideAs = removeJudged(jp, read.fd, file);
        return true;
    case journal::Action::SetAside: break;
    }
    // Left where it is when it is not to be moved or cannot be: never applied, and no delete can
    // run meanwhile.
    if (!moveStranger) return true;
    out.setAsideAs = setAside(jp, file);
    if (out.setAsideAs.isEmpty() && errno != ENOENT) {
        out.keptInPlace = QFile::decodeName(jp);
        struct stat now {};
        if (::lstat(jp.constData(), &now) == 0) out.kept = KeptStranger{stampOf(now), stampOf(file)};
    }
    return true;
}

RecordFile::Deleted RecordFile::deleteRecord(std::int64_t r, const QString& journalPath, QString* setAsideAs) {
    if (fd_ < 0 || !completeInterruptedDelete(journalPath)) return Deleted::No;
    const std::int64_t n = count();
    if (r < 1 || r > n) {
        err_ = ERANGE;
        return Deleted::No;
    }
    QByteArray all(qsizetype(n) * size_, '\0');
    if (readMany(1, n, all.data()) != n) return Deleted::No;

    struct stat file {};
    if (fstat(fd_, &file) != 0) {
        err_ = errno;
        return Deleted::No;
    }
    // A new file, or none: whatever already has the name (a link, a FIFO, a stranger's file) is
    // neither followed nor replaced. It stays open until it is removed, known for the file it is.
    const QByteArray jp = QFile::encodeName(resolve(journalPath));
    OwnedFd jfd;
    jfd.fd = ::open(jp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (jfd.fd < 0) {
        err_ = errno;
        return Deleted::No;
    }
    // Whoever opens the file next finishes the delete: the journal is readable wherever the file is.
    giveModeOf(jfd.fd, file);
    step(1);
    const QByteArray jb = journal::make(size_, r, all);
    if (!writeAll(jfd.fd, jb.constData(), size_t(jb.size()), 0) || fsync(jfd.fd) != 0) {
        err_ = errno;
        const QString moved = removeJudged(jp, jfd.fd, file);
        if (setAsideAs && !moved.isEmpty()) *setAsideAs = moved;
        return Deleted::No;
    }
    syncFolderOf(jp);
    step(2);
    // From here on the journal finishes the delete, whoever comes next. A write that fails is tried
    // again from it at once; failing again, the delete is left to the next open.
    auto finishFromJournal = [&] {
        err_ = errno;
        JournalOutcome o;
        settleJournal(journalPath, o, true, false);
        return count() == n - 1 ? Deleted::Yes : Deleted::AtNextOpen;
    };
    const QByteArray rest = all.mid(qsizetype(r) * size_);
    if (!writeAll(fd_, rest.constData(), size_t(rest.size()), off_t(r - 1) * size_)) return finishFromJournal();
    step(3);
    if (fileCalls.ftruncate(fd_, off_t(n - 1) * size_) != 0 || fdatasync(fd_) != 0) return finishFromJournal();
    step(4);
    const QString moved = removeJudged(jp, jfd.fd, file);
    if (setAsideAs && !moved.isEmpty()) *setAsideAs = moved;
    return Deleted::Yes;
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
        bool processLocks = false;
        // Unlinked while the lock is held: a writer that created it just now sees it gone and starts
        // again.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && setLock(fd, F_WRLCK, false, processLocks)) ::unlink(p.constData());
        ::close(fd);
    }
}

// Creates and locks a new temporary file for this writer, "<name>.tmp<pid>" or, while that name is
// taken by anything at all, "<name>.tmp<pid><k>"; one that a cleaner removed in between is made anew.
// It takes the mode of the file it replaces (giveModeOf): the file is read by every account of the class.
int openTemporary(const QString& target, const struct stat* old, QByteArray& tp) {
    const QString base = target + QStringLiteral(".tmp%1").arg(::getpid());
    for (int k = 0, tries = 0; k < 100 && tries < 200; ++tries) {
        tp = QFile::encodeName(k == 0 ? base : base + QString::number(k));
        const int fd = ::open(tp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST) return -1;
            ++k;
            continue;
        }
        if (old && !giveModeOf(fd, *old)) {
            ::unlink(tp.constData());
            ::close(fd);
            return -1;
        }
        struct stat st {};
        bool processLocks = false;
        if (setLock(fd, F_WRLCK, true, processLocks) && fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    return -1;
}

}  // namespace

bool rewriteFile(const QString& storedPath, const QByteArray& bytes) {
    QString target = resolve(storedPath);
    // A link at the name (a school's central copy) is followed: its target is replaced, in its own
    // folder, and the link stays. One that leads nowhere replaces nothing.
    struct stat old {};
    bool exists = ::lstat(QFile::encodeName(target).constData(), &old) == 0;
    if (!exists && errno != ENOENT) return false;
    if (exists && S_ISLNK(old.st_mode)) {
        target = QFileInfo(target).canonicalFilePath();
        if (target.isEmpty()) return false;
        exists = ::stat(QFile::encodeName(target).constData(), &old) == 0;
        if (!exists) return false;
    }
    if (exists && !S_ISREG(old.st_mode)) return false;
    removeLeftTemporaries(target);
    QByteArray tp;
    const int fd = openTemporary(target, exists ? &old : nullptr, tp);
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
