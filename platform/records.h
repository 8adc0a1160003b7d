// Fixed-length record files: records numbered from 1, little-endian, count = length / size.
// Every writer holds a whole-file lock, every reader honours it (fcntl record locks of the open file
// description, so other PCs sharing the folder over a network file system that supports locks honour
// it too).
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <sys/types.h>
#include <vector>

struct flock;

namespace plat {

// A file as a glance finds it: which file it is and how it stands (kind, length, last change).
struct FileStamp {
    std::uint64_t dev = 0, ino = 0;
    std::uint32_t mode = 0;
    std::int64_t size = 0, mtimeNs = 0, ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};
// What stayed under a journal's name because it could not be moved, beside the file as it then was.
struct KeptStranger {
    FileStamp journal, file;
    bool operator==(const KeptStranger&) const = default;
};

class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens for reading and writing, creating an empty file when there is none. errno-style error
    // in lastError() when it fails (ENOENT for a missing folder).
    // Only a regular file is opened, as itself: a link at the name is refused (ELOOP), and so are a
    // folder (EISDIR) and a FIFO, device or socket (ENXIO), none of them opened. A missing file is
    // created as a new regular file, never through a link.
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

    // Whole-file locks, held by this open alone: no other open or close of the same file in this
    // program drops them, and they keep out every other open of it, this program's own too.
    // lockExclusive/lockShared wait for the other holder; the try forms return at once, false with
    // lastError() EAGAIN while another holds a lock that conflicts. Where the file system refuses
    // such locks (EINVAL, as some network shares do), this open takes the process's record locks
    // instead; those drop when the process closes any descriptor of the file, so this class never
    // closes one of its own while the file is open, and the program opens the file nowhere else
    // while it holds the lock.
    bool lockExclusive();
    bool lockShared();
    bool tryLockExclusive();
    bool tryLockShared();
    void unlock();

    // Deletes record r, the later records closing up, so that a kill at any moment leaves either the
    // file as it was or the file without record r: the records from r on are first kept in the
    // journal `journalPath`, made as a new file with the file's group and permission bits (whatever
    // the umask), and the next opener completes the delete from it.
    // Hold the exclusive lock. No when r is no record, the file cannot be changed, or the journal's
    // name is taken (EEXIST: by anything, even a link, which is never written through): the file is
    // as it was. AtNextOpen when a write failed once the journal was kept (lastError()): the file
    // may stand half way, and the next open of it finishes the delete. Anything put under the
    // journal's name in place of the journal is kept, moved aside: its new name in `setAsideAs`.
    enum class Deleted { Yes, No, AtNextOpen };
    Deleted deleteRecord(std::int64_t r, const QString& journalPath, QString* setAsideAs = nullptr);
    // A glance: is there anything under the journal's name? Decide on it only under a lock.
    bool journalPresent(const QString& journalPath) const;
    // What is found under the journal's name, decided under the lock held: a journal of this file
    // as it now stands finishes its delete (or is removed when the delete never began, even cut short
    // inside its header); a copy that holds nothing the file lacks is removed; anything else (the
    // file itself under that name among them) is left as it is, or, when `moveStranger` is set,
    // renamed "<journal>.<date and time>" (never over an existing name). Nothing else is ever read in
    // full, written or applied. A journal to apply found under the shared lock is left for the
    // exclusive one (needsExclusive). False when the file could not be repaired, or what lies there
    // could not be read (lastError(), and `unreadable`): nothing is decided on a failed read. What is
    // removed there is only ever the file judged: it is moved aside first, and anything put under
    // the name meanwhile stays under the new name (setAsideAs).
    // `known`: what an earlier open could not move; found again as it was, beside the file as it
    // was, it is neither read again nor tried again.
    struct JournalOutcome {
        QString setAsideAs;                  // the new name of what was moved
        QString keptInPlace;                 // what could not be moved, by its name
        std::optional<KeptStranger> kept;    // ... and how it and the file stand
        bool needsExclusive = false;
        int unreadable = 0;                  // errno: a file there that could not be read
    };
    bool settleJournal(const QString& journalPath, JournalOutcome& out, bool exclusive, bool moveStranger,
                       const std::optional<KeptStranger>& known = std::nullopt);
    // The same under the exclusive lock; setAsideAs given: strangers are moved, their new name put there.
    bool completeInterruptedDelete(const QString& journalPath, QString* setAsideAs = nullptr);

private:
    bool setLock(short type, bool wait);
    int fd_ = -1;
    int size_ = 0;
    mutable int err_ = 0;
    bool processLocks_ = false;   // this file's system refused the open file's locks
    // Descriptors of this file found under another name, kept open until the file closes.
    std::vector<int> heldOpen_;
};

// Replaces a file whole: written to a temporary file "<name>.tmp<pid>" in the same folder, flushed,
// then renamed over the original, so a failure never leaves it short. The new file keeps the old
// one's permission bits whatever the umask, and its owner and group where the system allows. A
// symbolic link at the name is followed: the file it leads to is replaced in its own folder and the
// link kept; one that leads nowhere, or anything but a regular file, is refused. Temporary files
// that killed writers left beside it are removed first (a live writer holds a lock on its own).
bool rewriteFile(const QString& storedPath, const QByteArray& bytes);

// Test seam: called at each step of deleteRecord (1 journal created, 2 journal written, 3 records
// moved, 4 file cut), so a test can kill the process exactly there.
extern void (*deleteStepHook)(int step);
// Test seam: the calls that move a stranger aside, so that a test can make them fail as a share
// without them does.
struct MoveCalls {
    int (*renameNoReplace)(const char* from, const char* to);
    int (*rename)(const char* from, const char* to);
};
extern MoveCalls moveCalls;
// Test seam: the calls that lock, read, write and cut a record file or a journal, so that a test can
// make them behave as a share does (refuse the open file's locks, fail with EIO, be slow).
struct FileCalls {
    int (*lock)(int fd, int cmd, struct ::flock* fl);   // fcntl with F_SETLK[W] or F_OFD_SETLK[W]
    ssize_t (*pread)(int fd, void* buf, size_t n, off_t at);
    ssize_t (*pwrite)(int fd, const void* buf, size_t n, off_t at);
    int (*ftruncate)(int fd, off_t length);
};
extern FileCalls fileCalls;
// Test seam: called between the glance at what lies under a journal's name and its open.
extern void (*journalOpenHook)();

}  // namespace plat
