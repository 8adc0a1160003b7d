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

    // Whole-file locks. lockExclusive/lockShared wait for the other holder; the try forms return at
    // once, false with lastError() EAGAIN while another program holds a lock that conflicts.
    bool lockExclusive();
    bool lockShared();
    bool tryLockExclusive();
    bool tryLockShared();
    void unlock();

    // Deletes record r, the later records closing up, so that a kill at any moment leaves either the
    // file as it was or the file without record r: the records from r on are first kept in the
    // journal `journalPath`, and the next opener completes the delete from it. Hold the exclusive
    // lock. False when r is no record or the file cannot be changed.
    bool deleteRecord(std::int64_t r, const QString& journalPath);
    // Completes a delete that a killed program left in its journal, and removes a journal that was
    // never finished (the file was not touched yet). Hold the exclusive lock. False when the file
    // could not be repaired; the journal then stays for the next try.
    bool completeInterruptedDelete(const QString& journalPath);

private:
    int fd_ = -1;
    int size_ = 0;
    mutable int err_ = 0;
};

// Appends one record under the exclusive lock: the record number is taken once the lock is held, so
// two appenders never write the same place; a partial record at the end is overwritten. Returns the
// record number written, 0 on failure.
std::int64_t appendRecord(const QString& storedPath, int recordSize, const char* buf);

// Replaces a file whole: written to a temporary file "<name>.tmp<pid>" in the same folder, flushed,
// then renamed over the original, so a failure never leaves it short. Temporary files that killed
// writers left beside it are removed first (a live writer holds a lock on its own).
bool rewriteFile(const QString& storedPath, const QByteArray& bytes);

// Test seam: called at each step of deleteRecord (1 journal created, 2 journal written, 3 records
// moved, 4 file cut), so a test can kill the process exactly there.
extern void (*deleteStepHook)(int step);

}  // namespace plat
