#include "platform/records.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

bool setLock(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;   // whole file, also what is appended later
    while (fcntl(fd, F_SETLKW, &fl) == -1) {
        if (errno != EINTR) return false;
    }
    return true;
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
void RecordFile::unlock() {
    if (fd_ >= 0) setLock(fd_, F_UNLCK);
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

bool rewriteFile(const QString& storedPath, const QByteArray& bytes) {
    const QString target = resolve(storedPath);
    const QString tmp = target + QStringLiteral(".tmp%1").arg(::getpid());
    const QByteArray tp = QFile::encodeName(tmp);
    int fd = ::open(tp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes.constData(), size_t(bytes.size()), 0) && fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tp.constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) {
        ::unlink(tp.constData());
        return false;
    }
    const QByteArray dir = QFile::encodeName(QFileInfo(target).absolutePath());
    int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace plat
