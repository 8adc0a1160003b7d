// The record editor's rules, without widgets: the pupil tables it shows names with, the text of a
// list row, and the changes it makes to the results file (one record rewritten, one deleted).
#pragma once
#include "framework/foundation/state.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace teacher {

// The roster as the editor sees it: every entry, whatever its status, indexed by pupil number.
struct PupilTables {
    std::vector<QString> PupilNames = std::vector<QString>(fw::MaxPupil + 1);
    std::vector<int> PupilBirthYears = std::vector<int>(fw::MaxPupil + 1);
    std::vector<int> PupilStatuses = std::vector<int>(fw::MaxPupil + 1);
    std::vector<QString> PupilGradeLabels = std::vector<QString>(fw::MaxPupil + 1);
    // "n /  name" per roster line, in roster order.
    QStringList comboEntries;

    QString nameOf(int pupil) const;
    QString gradeLabelOf(int pupil) const;
};

// Fills the tables from the roster. The grade is one lower than the sign-in screen's before the
// school-year start month. A label is set only where the grade has one; an entry read earlier into
// the same tables keeps its label otherwise. False when the roster cannot be read.
bool LoadPupilTables(PupilTables& t, const QString& rosterPath, const QDate& today, int startMonth);

// "n /  name", the pupil field of the edit panel.
QString PupilFieldText(int pupil, const PupilTables& t);

// The list row of record n.
QString RecordRowText(std::int64_t n, const fw::ResultRecord& r, const PupilTables& t, const QString& siteCode,
                      const QString& siteName);
// The date and time of a record as the list shows them.
QString RecordDateText(double oaDate);
QString RecordTimeText(double oaTime);

// One record of the file with its number and its bytes as stored.
struct NumberedRecord {
    std::int64_t number = 0;
    QByteArray bytes;
    fw::ResultRecord record;
};
// Every whole record of the file, read under a shared lock. nullopt when it cannot be read. Without
// texts only the dates and numbers of each record are decoded (the distribution reads the whole file at
// every key).
std::optional<std::vector<NumberedRecord>> ReadAllRecords(const QString& resultsPath, bool withTexts = true);

// The edit panel's fields. nullopt for a text that is no pupil number of the roster's range (0..5000)
// or no whole number of seconds in 0..99999.
std::optional<int> ParsePupilField(const QString& comboText);
std::optional<std::int32_t> ParseSecondsField(const QString& text);

// Writes pupil and seconds into record n, its other bytes as they were. The record must still hold
// `asOpened` (another program may have deleted records meanwhile).
enum class EditOutcome { Done, Changed, Failed };
EditOutcome RewriteRecord(const QString& resultsPath, std::int64_t n, const QByteArray& asOpened, int pupil,
                          std::int32_t seconds);

// Deletes record r; the later records close up. The whole rebuild runs under the results file's
// exclusive lock, so an append of another program waits for it and is not lost; the records are first
// copied to `copyPath`, and the file is rewritten in place and never left short. The copy is removed
// when all went well and kept when the file could not be rewritten.
enum class DeleteOutcome { Done, NoSuchRecord, CopyFailed, RewriteFailed };
DeleteOutcome DeleteRecord(const QString& resultsPath, const QString& copyPath, std::int64_t r);

}  // namespace teacher
