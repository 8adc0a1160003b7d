// The record editor's rules, without widgets: the pupil tables it shows names with, the text of a
// list row and the records it lists (its changes to the file are fw::ResultsFile's).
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

// One record of the file with its number and its bytes as stored.
struct NumberedRecord {
    std::int64_t number = 0;
    QByteArray bytes;
    fw::ResultRecord record;
};
// Every whole record of the file, read through fw::ResultsFile. nullopt when there is no file or it
// cannot be read (`error`, where given: why; 0 for no file). Without texts only the dates and numbers
// of each record are decoded (the distribution reads the whole file at every key).
std::optional<std::vector<NumberedRecord>> ReadAllRecords(const QString& resultsPath, bool withTexts = true,
                                                          int* error = nullptr);

// The edit panel's fields. nullopt for a text that is no pupil number of the roster's range (0..5000)
// or no whole number of seconds in 0..99999.
std::optional<int> ParsePupilField(const QString& comboText);
std::optional<std::int32_t> ParseSecondsField(const QString& text);

}  // namespace teacher
