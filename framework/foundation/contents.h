// Content units: a program switched from its built-in drill to units read from text files. The
// index loaders list the units for the sign-in screen's sub-menu; the unit loaders set up the levels
// of the unit chosen (ContentNo). Kinds: 1 and 4 a unit text per unit in the data folder, 2 point
// files and 3 relation charts in the authoring folder.
#pragma once
#include <QString>

namespace fw {

QString AuthoringFolder();    // DataFolder & "../" & ProgramFolderName & "作成/data/"
// A point or chart file's level title: the name without its 10-character prefix and ".txt".
QString ContentFileTitle(const QString& fileName);

// Each loader returns false when one of its files cannot be read and then names that file in
// *unreadable (native path); what was read before stays.

// Index loaders: ProgramTitle (the index title) and ContentTitles(1..ContentCount).
bool LoadUnitIndex(QString* unreadable = nullptr);            // kinds 1 and 4: "目次.txt"
bool LoadPointUnitIndex(QString* unreadable = nullptr);       // kind 2: "ポイント目次.txt"
bool LoadRelationChartIndex(QString* unreadable = nullptr);   // kind 3: "関連図目次.txt"
bool LoadContentIndex(QString* unreadable = nullptr);         // the one of ContentMode's kind

// The unit's criteria file into the criteria arrays (header in row 0).
bool ReadUnitCriteria(QString* unreadable = nullptr);
// Unit loaders on unit ContentNo: LevelCount and the levels' names and time targets.
bool LoadUnitText(QString* unreadable = nullptr);        // kind 1: sections, two levels each
void SetupPointUnitLevels();                             // kind 2: one level per point file
void SetupRelationChartLevels();                         // kind 3: two levels per chart
bool LoadMarkedUnitText(QString* unreadable = nullptr);  // kind 4: one level per marked part
bool SetupContentUnit(QString* unreadable = nullptr);    // the one of ContentMode's kind

}  // namespace fw
