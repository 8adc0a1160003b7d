// One pupil's graph of one level: the run times in their order with the new bests in red and joined,
// and beside it the summary (runs, places, best and average against the site's, points). No widgets:
// the graph is worked out as a list of drawing steps in twips that a picture or the printer replays.
#pragma once
#include "framework/foundation/state.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace plat {
class Canvas;
}

namespace board {

constexpr int GraphRecordWindow = 20000;   // the newest records a graph reads
constexpr int GraphDayWindow = 3650;       // and of those the ones of the last ten years
constexpr std::int32_t GraphLongRun = 1800;   // runs this long or longer are not plotted

// The summary's number texts: Right(Space(6) & text, c), and a value rounded half up where 0 shows
// nothing. A text that does not read as a number (the "---" of a pupil without a time) stays as it is.
QString GraphRightIn(const QString& text, int c);
QString GraphWholeNumber(double value);
QString GraphWholeNumberOfText(const QString& text);
// The time at the top of the time axis for the longest plotted run (0 when there is none).
int GraphScaleMax(std::int32_t longestRun);
QString GraphDateText(double runDate);      // yyyy/MM/dd
QString GraphTimeText(std::int32_t result);  // "45秒"

// The places and points of one level, taken from the graph's two rankings.
struct GraphFigures {
    QString timeRank;     // the first three characters of the pupil's time-ranking row
    QString pointsRank;   // the same of the points-ranking row
    double points = 0;
    int sitePupilCount = 0;     // pupils with points in the points ranking
    double sitePointsSum = 0;
};
// A ranking's rows with the pupil number of each: the rows are the program's own, so the pupil's row
// is found by number. By name it could be another pupil's: the rows cut names to five characters, and
// a short name stands inside a longer one.
struct GraphRanking {
    QStringList rows;
    std::vector<int> pupils;   // one a row
};
// From the points ranking: the site's count and sum always, the pupil's place and points from the
// pupil's row. From the time ranking: the place. A pupil without a row (outside the grade filter,
// or without points today when today's points rank) gets no place and no points rather than those
// of an earlier graph.
void TakePointsFigures(const GraphRanking& points, int pupil, GraphFigures& f);
void TakeTimeRank(const GraphRanking& times, int pupil, GraphFigures& f);

// What one graph is drawn from.
struct GraphInput {
    double width = 0, height = 0;   // the target in twips
    double top = 0;                 // the slot's top
    bool printing = false;
    double fontSize = 6;            // the graphs' base font size
    int pupil = 0, level = 1, levelCount = 0;
    QString heading;                // the pupil's roster name, printed over the first slot of a page
    QString title;                  // program title, blank, level name
    bool plotted = true;            // the pupil's grade passes the board's grade filter
    double now = 0;                 // date and time, days since 1899-12-30
    int dayWindow = GraphDayWindow;
    GraphFigures figures;
    std::uint32_t foreColor = 0x000000;
};

struct GraphStep {
    enum Kind { Text, Line, Dot } kind = Text;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::uint32_t color = 0;
    int drawWidth = 1;
    double fontSize = 0;
    QString text{};
};

struct GraphBest {
    double offset = 0, x = 0;   // below the slot's top; across
    QString timeText;
    double runDate = 0;
};

struct GraphDrawing {
    int runCount = 0;                 // the pupil's runs under 1800 seconds at the level
    std::int64_t timeSum = 0;
    std::int32_t timeMax = 0;
    int scaleMax = 10;
    std::int32_t siteBest = 99999;
    std::int64_t siteSum = 0, siteCount = 0;
    std::vector<GraphBest> bests;     // the new bests in order
    QStringList summary;              // the summary lines as printed
    std::vector<GraphStep> steps;     // everything, in drawing order
};

// Works out one graph from the records of the scan window (oldest first).
GraphDrawing BuildGraph(const GraphInput& in, const std::vector<fw::ResultRecord>& window);
// Replays the drawing on a picture or the printer.
void PaintGraph(plat::Canvas& target, const GraphDrawing& g);

// The newest records of the results file, read in one call under a shared lock. opened(n) runs once
// the record count is known, progress(record number) as the records are gone through. A file that
// cannot be read is reported (title "注意") and gives ok = false.
struct GraphWindow {
    bool ok = true;
    std::int64_t recordCount = 0;
    std::int64_t firstRead = 0;   // the record number of records[0]
    std::vector<fw::ResultRecord> records;
};
GraphWindow ReadGraphWindow(const std::function<void(std::int64_t)>& opened = {},
                            const std::function<void(std::int64_t)>& progress = {});

}  // namespace board
