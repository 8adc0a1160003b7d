// Fixed-length record files: records numbered from 1, little-endian, count = length / size.
// Every writer holds a whole-file lock, every reader honours it (POSIX fcntl, so other PCs sharing
// the folder over a network file system that supports locks honour it too).
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace plat {

class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens for reading and writing, creating an empty file when there is none. errno-style error
    // in lastError() when it fails (ENOENT for a missing folder).
    bool open(const QString& storedPath, int recordSize);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int lastError() const { return err_; }

    std::int64_t count() const;  // whole records only
    // Record n (from 1) into buf (recordSize bytes). False past the end.
    bool read(std::int64_t n, char* buf) const;
    // Reads records first..first+k-1 in one call; returns how many whole records were read.
    std::int64_t readMany(std::int64_t first, std::int64_t k, char* buf) const;
    bool write(std::int64_t n, const char* buf);
    bool sync();

    // Whole-file locks. lockExclusive/lockShared wait for the other holder.
    bool lockExclusive();
    bool lockShared();
    void unlock();

private:
    int fd_ = -1;
    int size_ = 0;
    mutable int err_ = 0;
};

// Appends one record under the exclusive lock: the record number is taken once the lock is held, so
// two appenders never write the same place; a partial record at the end is overwritten. Returns the
// record number written, 0 on failure.
std::int64_t appendRecord(const QString& storedPath, int recordSize, const char* buf);

// Replaces a file whole: written to a temporary file in the same folder, flushed, then renamed over
// the original, so a failure never leaves it short.
bool rewriteFile(const QString& storedPath, const QByteArray& bytes);

}  // namespace plat
