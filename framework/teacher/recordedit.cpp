#include "framework/teacher/recordedit.h"

#include "framework/foundation/helpers.h"
#include "framework/foundation/results.h"
#include "framework/practice/roster.h"
#include "platform/paths.h"

#include <QRegularExpression>
#include <cmath>

namespace teacher {
namespace {

bool inPupilRange(int p) { return p >= 0 && p <= fw::MaxPupil; }

// Blanks on the left up to k characters; a longer text keeps its last k characters.
QString rightAligned(const QString& s, int k) { return s.size() >= k ? s.right(k) : s.rightJustified(k, u' '); }

// A whole number from a text that is nothing but a number; rounded half to even.
std::optional<double> wholeNumberOf(const QString& text) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return std::nearbyint(d);
}

}  // namespace

QString PupilTables::nameOf(int pupil) const { return inPupilRange(pupil) ? PupilNames[pupil] : QString(); }
QString PupilTables::gradeLabelOf(int pupil) const {
    return inPupilRange(pupil) ? PupilGradeLabels[pupil] : QString();
}

bool LoadPupilTables(PupilTables& t, const QString& rosterPath, const QDate& today, int startMonth) {
    t.comboEntries.clear();
    const auto entries = practice::ReadRoster(rosterPath);
    if (!entries) return false;
    for (const fw::RosterEntry& e : *entries) {
        const int n = e.PupilNumber;
        if (!inPupilRange(n)) continue;
        t.PupilNames[n] = fw::TrimBlanks(e.PupilName);
        t.PupilBirthYears[n] = e.BirthYear;
        t.PupilStatuses[n] = e.PupilStatus;
        t.comboEntries << PupilFieldText(n, t);
        if (auto label = practice::GradeLabel(fw::GradeOneLowerBeforeStartMonth(today, startMonth, e.BirthYear))) t.PupilGradeLabels[n] = *label;
    }
    return true;
}

QString PupilFieldText(int pupil, const PupilTables& t) {
    return QString::number(pupil) + QStringLiteral(" /  ") + t.nameOf(pupil);
}

QString RecordRowText(std::int64_t n, const fw::ResultRecord& r, const PupilTables& t, const QString& siteCode,
                      const QString& siteName) {
    const QChar ideo(0x3000);
    // The number is never cut: past 9999 records a cut number would name another record.
    QString s = QString::number(n).rightJustified(4, u' ');
    s += u' ';
    s += fw::RecordDateText(r.RunDate);
    s += ideo;
    s += rightAligned(fw::RecordTimeText(r.RunTimeOfDay), 9);
    s += QStringLiteral("ﾚﾍﾞﾙ") + QString::number(r.Level);
    s += ideo;
    s += rightAligned(QString::number(r.ResultSeconds), 5);
    s += QStringLiteral("秒 ");
    s += ideo;
    // Nor is the pupil's: a number past 9999 (not written by these programs) would read as another.
    s += QString::number(r.PupilNumber).rightJustified(4, u' ');
    s += u' ';
    s += (t.nameOf(r.PupilNumber) + QString(5, ideo)).left(6);
    s += u' ';
    s += t.gradeLabelOf(r.PupilNumber);
    s += QStringLiteral("++");
    // The stored field is five characters, blank-padded: a shorter site code never equals it.
    s += (r.SiteCode == siteCode) ? siteName : QStringLiteral("他塾");
    return s;
}

std::optional<std::vector<NumberedRecord>> ReadAllRecords(const QString& resultsPath, bool withTexts, int* error) {
    if (error) *error = 0;
    // No results yet is no records; the file is made by the first run's append.
    if (!plat::fileExists(resultsPath)) return std::nullopt;
    fw::ResultsFile::Window w;
    if (const int err = fw::ResultsFile(resultsPath).readNewest(0, w); err != 0) {
        if (error) *error = err;
        return std::nullopt;
    }
    std::vector<NumberedRecord> out;
    out.reserve(std::size_t(w.size()));
    for (std::int64_t i = 0; i < w.size(); ++i) {
        NumberedRecord r;
        r.number = w.first + i;
        if (withTexts) {
            r.bytes = QByteArray(w.record(i), fw::ResultRecordSize);
            r.record = fw::decodeResultRecord(w.record(i));
        } else {
            r.record = fw::decodeResultNumbers(w.record(i));
        }
        out.push_back(std::move(r));
    }
    return out;
}

std::optional<int> ParsePupilField(const QString& comboText) {
    // Digits only: "1.5" or "1e2" rounded would save a pupil nobody typed.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString number = comboText.section(u'/', 0, 0).trimmed();
    bool ok = false;
    const int p = number.toInt(&ok);
    if (!digits.match(number).hasMatch() || !ok || !inPupilRange(p)) return std::nullopt;
    return p;
}

std::optional<std::int32_t> ParseSecondsField(const QString& text) {
    const auto v = wholeNumberOf(text);
    if (!v || *v < 0 || *v > 99999) return std::nullopt;
    return std::int32_t(*v);
}

}  // namespace teacher
