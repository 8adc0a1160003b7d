/*
 * Holds a lock file per user and key so that a second copy of the program can see that one already
 * runs. It also starts other programs detached and writes dates in the Japanese era style through
 * ICU. The lock lasts as long as its open descriptor.
 */
#include "platform/system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <memory>

namespace plat {
namespace {
// This is the descriptor that holds the lock, or -1 when none is held. While it is held, a new
// claim succeeds at once.
int instanceFd = -1;
}

bool claimSingleInstance(const QString& key) {
    if (instanceFd >= 0) return true;
    QString safe = key;
    // Every character that is not a letter or digit becomes an underscore, so "a/b c" gives
    // "a_b_c" and the key cannot add path parts.
    for (QChar& c : safe)
        if (!c.isLetterOrNumber()) c = u'_';
    const QString path = QDir::tempPath() + QStringLiteral("/fracdrill-%1-%2.lock").arg(getuid()).arg(safe);
    int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return true;   // cannot tell: let the program run
    // The non-blocking flock fails while another open descriptor holds it. Closing the descriptor,
    // or the process ending, frees the lock.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    instanceFd = fd;
    return true;
}

void releaseSingleInstance() {
    if (instanceFd >= 0) ::close(instanceFd);
    instanceFd = -1;
}

bool startProcess(const QString& nativeExe, const QStringList& args) {
    QFileInfo fi(nativeExe);
    if (!fi.exists() || !fi.isExecutable()) return false;
    // The program starts in its own folder.
    return QProcess::startDetached(fi.absoluteFilePath(), args, fi.absolutePath());
}

QString japaneseEraDate(const QDate& d) {
    UErrorCode st = U_ZERO_ERROR;
    // The day is fixed on the Gregorian calendar (a Japanese calendar's year field is the era's
    // year), then written in the Japanese one.
    icu::GregorianCalendar greg(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8("UTC")), st);
    if (U_FAILURE(st)) return d.toString(QStringLiteral("yyyy年 M月 dd日"));
    greg.clear();
    // ICU months count from zero, so the month is shifted down by one. The time is noon in UTC,
    // and the formatter below also uses GMT, so the day cannot shift.
    greg.set(d.year(), d.month() - 1, d.day(), 12, 0, 0);
    const UDate when = greg.getTime(st);
    icu::Locale loc("ja_JP@calendar=japanese");
    icu::SimpleDateFormat fmt(icu::UnicodeString::fromUTF8("GGGGy年 M月 dd日（E）"), loc, st);
    // If ICU fails, the date falls back to Gregorian digits without the weekday.
    if (U_FAILURE(st)) return d.toString(QStringLiteral("yyyy年 M月 dd日"));
    fmt.setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString out;
    fmt.format(when, out);
    std::string s;
    out.toUTF8String(s);
    return QString::fromStdString(s);
}

}  // namespace plat
