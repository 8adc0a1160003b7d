// The Foundation's process-wide state, grouped as the system groups it, reached through fw::S().
// Names are the system's own. Tables keep their index ranges (levels 0..35, pupils 0..5000) and are
// allocated once. Counts use types that cannot overflow.
#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace fw {

constexpr int MaxLevel = 35;      // levels 0..35
constexpr int MaxPupil = 5000;    // pupils 0..5000
constexpr int CacheSize = 20000;  // cache entries 1..20000
constexpr int LevelBestPupils = 1000;

// A table indexed by level 0..35 and pupil 0..5000.
template <class T>
class LevelPupilTable {
public:
    LevelPupilTable() : v_(std::size_t(MaxLevel + 1) * (MaxPupil + 1)) {}
    T& operator()(int level, int pupil) { return v_[std::size_t(level) * (MaxPupil + 1) + pupil]; }
    const T& operator()(int level, int pupil) const {
        return v_[std::size_t(level) * (MaxPupil + 1) + pupil];
    }
    void fill(T x) { std::fill(v_.begin(), v_.end(), x); }
    static bool inRange(int level, int pupil) {
        return level >= 0 && level <= MaxLevel && pupil >= 0 && pupil <= MaxPupil;
    }
private:
    std::vector<T> v_;
};

template <class T>
using LevelArray = std::array<T, MaxLevel + 1>;

// One 44-byte record of the results file, as held in memory.
struct ResultRecord {
    double RunDate = 0;        // days since 1899-12-30
    double RunTimeOfDay = 0;   // fraction of a day
    std::int16_t PupilNumber = 0;
    std::int16_t Level = 0;
    std::int32_t ResultSeconds = 0;
    QString SiteCode;          // 5 bytes CP932 in the file
    QByteArray AuxText = QByteArray(5, ' ');
    QByteArray PointsText = QByteArray("0    ", 5);
    QByteArray SpareText = QByteArray(5, '\0');
};
constexpr int ResultRecordSize = 44;

struct FolderState {
    QString AppFolder;          // program folder & "/"
    QString CommonFolder;       // as stored in the path file (may be Windows-style)
    QString DataFolder;
    QString SoundFolder;
    QString ProgramFolderName;
    int DevFolderMode = 0;
    QStringList PathSpare;      // path file items 2..10
    int SharedFileNo = 0;
};

struct SettingsState {
    QStringList CommonItems;    // the ten items of the common settings, as read (text)
    int SchoolYearStartMonth = 4;
    QString SiteName;
    QString SiteCode;           // "" when there is none
    int ShowStatus2Pupils = 0;
    QString KeyFileFolder;      // item 5
    std::uint32_t BoardColour = 0xC0FFC0;
    int ErrorRetryMode = 0;
    int ContentNo = 0;          // the chosen content unit, 0 before a choice
};

struct IdentityState {
    QString ProgramTitle;
    int LevelCount = 0;
    int LastLevel = 0;
    LevelArray<QString> LevelNames;
    LevelArray<int> LevelKind{};
    // Worksheet printing: records kept by the last table build, and per column a fixed font size.
    std::int32_t PrintSourceRows = 0;
    std::array<int, 11> PrintColFixedFlag{};
    std::array<int, 11> PrintColFontSize{};
};

struct CriteriaState {
    LevelArray<std::int32_t> PassTime{};
    LevelArray<std::int32_t> PassLineTime{};
    LevelArray<std::int32_t> ClearPoints{};
    LevelArray<std::int32_t> ClearRuns{};      // 16-bit in the original
    LevelArray<float> PointFactor{};
    // "number or text" columns keep the item as read; users compare and add them as numbers (Val).
    LevelArray<QString> OverpracticeRunLimit;
    LevelArray<QString> OverpracticePointLimit;
    LevelArray<QString> RecentDays;
    LevelArray<QString> OverpracticeDays;
    LevelArray<QString> CriteriaSpare10;
    LevelArray<QString> CriteriaSpare11;
    LevelArray<QString> CriteriaSpare12;
    // Row texts exactly as read, for the numeric columns too (row 0 is the header).
    LevelArray<QStringList> RowTexts;
};

// No pupil: a From above every To.
inline LevelArray<std::int32_t> emptyPupilRange() {
    LevelArray<std::int32_t> a;
    a.fill(MaxPupil + 1);
    return a;
}

struct RecordCacheState {
    ResultRecord ResultRecordBuffer;
    std::int32_t RecordCount = 0;
    std::vector<double> RecordDates = std::vector<double>(CacheSize + 1);
    std::vector<double> RecordTimesOfDay = std::vector<double>(CacheSize + 1);
    std::vector<std::int16_t> RecordPupils = std::vector<std::int16_t>(CacheSize + 1);
    std::vector<std::int16_t> RecordLevels = std::vector<std::int16_t>(CacheSize + 1);
    std::vector<std::int32_t> RecordTimeCache = std::vector<std::int32_t>(CacheSize + 1);
    LevelPupilTable<std::int32_t> BestTimes;   // written only through fw::SetBestTime and the loader
    LevelArray<std::int32_t> LevelBestTimes{};
    // Per level, the pupils whose best time may differ from 99999 lie in BestFrom..BestTo (none while
    // From > To), so that the next load resets only that stretch; BestTimesReady once the whole table
    // has been set to 99999.
    LevelArray<std::int32_t> BestFrom = emptyPupilRange(), BestTo{};
    bool BestTimesReady = false;
};

struct StatisticsState {
    LevelPupilTable<std::int32_t> TotalRuns, TotalPoints, TodayRuns, TodayPoints;
    LevelPupilTable<std::int32_t> RecentRuns, RecentPoints, OverpracticeRuns, OverpracticePoints;
    int LevelClearedBefore = 0;
    int NewPersonalBest = 0;
    int NewLevelBest = 0;
    // Per level, the pupils the last rebuild may have written lie in StatFrom..StatTo: the next
    // rebuild clears only that stretch of the eight tables. Only the rebuild writes them.
    LevelArray<std::int32_t> StatFrom = emptyPupilRange(), StatTo{};
};

struct RunState {
    int SelectedLevel = 0;
    std::int32_t CorrectCount = 0;
    int ProblemsPerRun = 10;
    std::int32_t TimeLimitSeconds = 0;
    std::int32_t ElapsedSeconds = 0;
    std::int64_t RunStartTimer = 0;   // monotonic ms when the run started
    int TimeUp = 0;
    int RunFinished = 0;
    int Judging = 0;
    int PlusAckState = 0;
    int Recording = 0;
    std::int32_t ResultTime = 0;
    int JudgeResult = 0;
    double TimeBarScale = 0;
};

struct PupilState {
    int CurrentPupil = 0;
    QString CurrentPupilName;        // 20 characters, blanks kept
    QString CurrentPupilGrade;       // the pupil's grade label ("小３"), "" when there is none
    int PupilStartTimer = 0;         // seconds since midnight at sign-in
};

// One line of the roster "新名簿.txt".
struct RosterEntry {
    int PupilNumber = 0;
    int BirthYear = 0;
    int Spare3 = 0;
    int Spare4 = 0;
    QString PupilName;               // 20 characters, blanks kept
    int PupilStatus = 0;
    QString SpareText7, SpareText8;  // 20 characters each
};

struct RosterState {
    std::vector<RosterEntry> RosterEntries = std::vector<RosterEntry>(MaxPupil + 1);
    std::vector<QString> RosterNames = std::vector<QString>(MaxPupil + 1);
    std::vector<int> RosterBirthYears = std::vector<int>(MaxPupil + 1);
    std::vector<QString> RosterGradeLabels = std::vector<QString>(MaxPupil + 1);
    std::vector<int> RosterRowToId;
    int PupilCount = 0;
    int SchoolYear = 0;
    QString GradeFilter;             // grade filter chosen on the sign-in screen
    QString RosterNoteTold;          // the roster's faults as the teacher was last told them
};

struct SoundState {
    std::array<std::array<QString, 22>, 11> SoundTable;
    QSet<QString> UnplayableSounds;   // base names the start-up found no sound in, and told
    int SoundErrorCount = 0;
    QString SoundCommand, SoundReturnText;
    int SoundResult = 0;
};

// The level board's display kind: what its rankings rank by and how a period listing's rows begin.
enum class RankValueKind { Time = 1, Points = 2 };
// What the points ranking ranks by, the other figure breaking ties.
enum class PointsOrder { Total = 1, Today = 2 };
// The period box's choice; board/listings.h gives each its item and its window of days.
enum class ListPeriod { ThisWeek = 1, SinceLastWeek, OneMonth, OneYear, All };

struct BoardState {
    int BoardReady = 0;
    int SuppressOptionRedraw = 0;
    // Never unset: a board that has not chosen yet ranks by time, and points by the total.
    fw::RankValueKind RankValueKind = fw::RankValueKind::Time;
    fw::PointsOrder PointsOrder = fw::PointsOrder::Total;
    fw::ListPeriod ListPeriod = fw::ListPeriod::OneMonth;
    int BoardScrollPos = 0;
    int LastLevelCleared = 0;
    std::int32_t TodayRunsAllLevels = 0;
    // Per-level tables that only content units or later features fill.
    LevelArray<QString> BestHolder;              // site code in 1-5, pupil number in 7-10
    LevelArray<int> PracticeButtonFlags{};       // 1 shows the level's "練習" button
    LevelArray<int> ExplanationButtonFlags{};    // 1 shows the level's "解説" button
    LevelArray<QString> LevelVideoTable;
    QString VideoItem;
    int RecordDayWindow = 0;                     // days a record scan keeps (period listing, own times, graph)
    // Working tables of the last ranking, rows 1..RankCount (the graph builds its own rankings in them).
    int RankCount = 0;
    std::vector<std::int32_t> RankKeys;          // time kind: the sort key of row r
    std::vector<int> RankPupilsSorted;           // the pupil of row r
    std::vector<QString> RankNames = std::vector<QString>(MaxPupil + 1);   // by pupil number
};

// The course of steps (off in the shipped programs).
constexpr int MaxCourseStep = 100;   // plan rows 0..100
struct StepRecord {
    std::int16_t CurrentStep = 0, StepPasses = 0, StepTries = 0, CourseLap = 0;
};
struct CourseState {
    int CourseLength = 0;
    int CourseMaxLaps = 0;
    std::array<int, MaxCourseStep + 1> StepLevelTable{};
    std::array<int, MaxCourseStep + 1> StepPassTable{};
    int CurrentStep = 0;
    int StepPasses = 0;
    int StepTries = 0;
    int CourseLap = 0;
    int CourseWrapped = 0;
    int CourseFinished = 0;
    StepRecord StepRecordBuffer;
};

// Content units (off in the shipped programs): the sub-menu's index and the unit chosen.
constexpr int MaxContent = 30;       // units 1..30 in an index
constexpr int MaxContentFile = 35;   // files 1..35 of a content (the end mark takes one)
constexpr int MaxUnitText = 20;      // sections or levels 1..20 of a unit text
struct ContentState {
    int ContentCount = 0;                                  // units listed by the last index load
    std::array<QString, MaxContent + 1> ContentTitles;
    std::array<QString, 121> UnitFileNames;
    std::array<QString, 121> UnitLevelNames;
    std::array<QString, MaxUnitText + 1> UnitTexts;
    std::array<std::int32_t, 101> UnitTimeTable{};
    std::array<std::array<QString, MaxContentFile + 1>, MaxContent + 1> ContentFileNames;
    std::array<std::array<int, MaxContentFile + 1>, MaxContent + 1> ContentItemCounts{};
    std::array<int, MaxContent + 1> ContentFileCounts{};
    LevelArray<int> ChartMarkValues{};                     // the digit of a chart title's "＊" mark
};

struct State {
    FolderState folders;
    SettingsState settings;
    IdentityState identity;
    CriteriaState criteria;
    RecordCacheState records;
    StatisticsState stats;
    RunState run;
    PupilState pupil;
    RosterState roster;
    SoundState sounds;
    BoardState board;
    CourseState course;
    ContentState content;
};

State& S();
void resetState();   // tests: a fresh state

// Every switch compiled into a program, in one place: each program's identity
// (programs/<name>/identity.cpp) gives all of them at once, and nothing changes them while it runs.
struct ProgramSwitches {
    int AllLevelsOpen = 0;               // 1: every level button may be enabled, earlier levels cleared or not
    int PrintEnabled = 0;                // 1: worksheet printing on the sign-in screen and the teacher's board
    int ContentMode = 0;                 // content kind 1..4 in place of the built-in drill; 0: the drill
    int CourseMode = 0;                  // 1: pupils follow the course of steps
    bool KeyFileLock = true;             // teacher panel behind the key file; rewrites common settings
    bool SingleInstance = true;          // one running copy only
    bool RewordedCriteriaHelp = false;   // the criteria editor's other help texts
    bool VideoForm = false;              // the explanation video
};

// The program running: its name, version, identity routines and switches, set by programs/.
struct ProgramVariant : ProgramSwitches {
    QString name;                           // executable name, as programs/ gives it
    QString version;                        // e.g. "1.0.14"
    int Levels = 0;                         // levels of the standard table, the criteria lines it needs
    void (*SetProgramIdentity)() = nullptr;
    void (*SetupLevelsAndShowBoard)() = nullptr;
    std::vector<int> DrillSoundCategories;  // what the drill plays besides the framework's own (sounds.h)
};
ProgramVariant& program();

}  // namespace fw
