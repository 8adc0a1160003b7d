#include "tests/support/results_support.h"

#include "framework/foundation/results.h"
#include "platform/clock.h"

#include <QFile>
#include <QTime>

namespace tsupport {

fw::ResultRecord resultRecord(const QDate& date, int pupil, int level, int seconds, int hour) {
    fw::ResultRecord r;
    r.RunDate = plat::toOaDate(date);
    r.RunTimeOfDay = plat::toOaTime(QTime(hour, 0));
    r.PupilNumber = std::int16_t(pupil);
    r.Level = std::int16_t(level);
    r.ResultSeconds = seconds;
    r.SiteCode = QStringLiteral("12345");
    return r;
}

static void put(const QString& nativePath, const QList<fw::ResultRecord>& records, QIODevice::OpenMode mode) {
    QFile f(nativePath);
    if (!f.open(mode)) return;
    for (const auto& r : records) f.write(fw::encodeResultRecord(r));
}

void writeResults(const QString& nativePath, const QList<fw::ResultRecord>& records) {
    put(nativePath, records, QIODevice::WriteOnly | QIODevice::Truncate);
}

void appendResults(const QString& nativePath, const QList<fw::ResultRecord>& records) {
    put(nativePath, records, QIODevice::WriteOnly | QIODevice::Append);
}

QList<fw::ResultRecord> readResults(const QString& nativePath) {
    QFile f(nativePath);
    QList<fw::ResultRecord> out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QByteArray all = f.readAll();
    for (qsizetype at = 0; at + fw::ResultRecordSize <= all.size(); at += fw::ResultRecordSize)
        out << fw::decodeResultRecord(all.constData() + at);
    return out;
}

}  // namespace tsupport
