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
    // An existing file is opened as found (a link to one is followed); a missing one is created as a
    // new regular file, never through a link. Anything but a regular file is refused (ENXIO).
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
    // journal `journalPath`, made as a new file, and the next opener completes the delete from it.
    // Hold the exclusive lock. False when r is no record, the file cannot be changed, or the journal's
    // name is taken (EEXIST: by anything, even a link, which is never written through).
    bool deleteRecord(std::int64_t r, const QString& journalPath);
    // A glance: is there anything under the journal's name? Decide on it only under a lock.
    bool journalPresent(const QString& journalPath) const;
    // What is found under the journal's name, decided under the exclusive lock: a journal of this file
    // as it now stands finishes its delete (or is removed when the delete never began); a copy that
    // holds nothing the file lacks is removed; anything else is left as it is, or, when `setAsideAs`
    // is given, renamed "<journal>.<date and time>" (never over an existing name) and the new name
    // put there. Nothing else is ever read in full, written or applied. False when the file could not
    // be repaired.
    bool completeInterruptedDelete(const QString& journalPath, QString* setAsideAs = nullptr);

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
