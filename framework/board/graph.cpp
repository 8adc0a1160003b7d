#include "framework/board/graph.h"

#include "framework/foundation/results.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "platform/records.h"
#include "platform/screens.h"
#include "platform/text.h"

#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

namespace board {

namespace {
const QChar FullBlank(0x3000);
QString full(int n) { return QString(n, FullBlank); }
}  // namespace

QString GraphRightIn(const QString& text, int c) { return (QString(6, u' ') + text).right(c); }

QString GraphWholeNumber(double v) {
    const double r = std::floor(v + 0.5);
    if (r == 0) return QString();
    return QString::number(std::int64_t(r));
}

QString GraphWholeNumberOfText(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    if (!number.match(text).hasMatch()) return text;
    return GraphWholeNumber(plat::Val(text));
}

int GraphScaleMax(std::int32_t longest) {
    const int m = 10 * (std::max<std::int32_t>(0, longest) / 10 + 1);
    return std::min(m, 1000);
}

QString GraphDateText(double runDate) { return plat::fromOaDate(runDate).toString(QStringLiteral("yyyy/MM/dd")); }
QString GraphTimeText(std::int32_t result) { return QString::number(result) + QStringLiteral("秒"); }

namespace {

// The pupil's row, -1 when the ranking has none.
int rowOf(const GraphRanking& r, int pupil) {
    const auto n = std::min<std::size_t>(std::size_t(r.rows.size()), r.pupils.size());
    for (std::size_t i = 0; i < n; ++i)
        if (r.pupils[i] == pupil) return int(i);
    return -1;
}

// Labels are drawn half as large again as the graphs' base font: at the base size they stood some 6
// pixels high on the screen.
constexpr double GraphLabelSize = 1.5;

// Where the labels of one graph go (twips): each keeps clear of those placed before it.
class GraphLabels {
public:
    GraphLabels(double top, double bottom, double right, double fontSize)
        : top_(top), bottom_(bottom), right_(right), size_(fontSize) {}
    double fontSize() const { return size_; }
    double em() const { return 20 * size_; }
    double lineHeight() const { return 1.2 * em(); }   // the gothic face's line and a little room
    // The gothic face gives half-width characters half an em, the others a whole one.
    double width(const QString& t) const {
        double ems = 0;
        for (const QChar c : t)
            ems += c.unicode() < 0x2000 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) ? 0.5 : 1;
        return ems * em();
    }
    // The top for the lines nearest to y, no further than reach from it, where they stand clear of
    // every label placed so far, within the slot; x moves left where the lines would reach the
    // summary. -1 when no place is free.
    double place(double& x, double y, const QStringList& texts, double reach) {
        double w = 0;
        for (const QString& t : texts) w = std::max(w, width(t));
        x = std::max(0.0, std::min(x, right_ - Gap - w));
        const double h = double(texts.size()) * lineHeight();
        auto freeAt = [&](double at) {
            if (at < top_ || at + h > bottom_) return false;
            const Box b{x, at, x + w, at + h};
            return std::none_of(taken_.begin(), taken_.end(), [&b](const Box& o) {
                return b.l < o.r + Gap && o.l < b.r + Gap && b.t < o.b + Gap && o.t < b.b + Gap;
            });
        };
        const double step = lineHeight() / 4;
        const int steps = 2 * int(std::min(reach, bottom_ - top_) / step);
        for (int k = 0; k <= steps; ++k) {
            const double at = y + (k % 2 == 0 ? 1 : -1) * ((k + 1) / 2) * step;
            if (!freeAt(at)) continue;
            taken_.push_back({x, at, x + w, at + h});
            return at;
        }
        return -1;
    }

private:
    static constexpr double Gap = 15;   // a pixel on the screen
    struct Box { double l, t, r, b; };
    double top_, bottom_, right_, size_;
    std::vector<Box> taken_;
};

}  // namespace

void TakePointsFigures(const GraphRanking& points, int pupil, GraphFigures& f) {
    f.sitePupilCount = 0;
    f.sitePointsSum = 0;
    for (const QString& row : points.rows) {
        const double p = plat::Val(row.right(5));
        if (p > 0) {
            f.sitePupilCount += 1;
            f.sitePointsSum += p;
        }
    }
    const int r = rowOf(points, pupil);
    f.pointsRank = r >= 0 ? points.rows[r].left(3) : QString();
    f.points = r >= 0 ? plat::Val(points.rows[r].right(5)) : 0;
}

void TakeTimeRank(const GraphRanking& times, int pupil, GraphFigures& f) {
    const int r = rowOf(times, pupil);
    f.timeRank = r >= 0 ? times.rows[r].left(3) : QString();
}

GraphDrawing BuildGraph(const GraphInput& in, const std::vector<fw::ResultRecord>& window) {
    GraphDrawing g;
    const double W = in.width, H = in.height, V = W / 2, S = H / 3, y0 = in.top;
    auto text = [&g](double x, double y, double size, const QString& t) {
        g.steps.push_back({.kind = GraphStep::Text, .x1 = x, .y1 = y, .fontSize = size, .text = t});
    };
    auto line = [&g](double x1, double y1, double x2, double y2, std::uint32_t color, int width) {
        g.steps.push_back(
            {.kind = GraphStep::Line, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .color = color, .drawWidth = width});
    };
    auto dot = [&g](double x, double y, std::uint32_t color, int width) {
        g.steps.push_back({.kind = GraphStep::Dot, .x1 = x, .y1 = y, .color = color, .drawWidth = width});
    };

    // The first slot of a page carries the pupil's name.
    if (y0 < 0.08 * H) text(0.01 * V, 0.02 * S, 3 * in.fontSize, in.heading);
    const int drawWidth = in.printing ? 30 : 5;
    double f = in.printing ? 6 : in.fontSize;

    line(0, y0, W, y0, 0x1, 2);
    line(0, y0 + 0.09 * S, W, y0 + 0.09 * S, 0x1, 2);
    text(0.7 * V, y0 + 0.01 * S, in.printing ? 3 * in.fontSize : 2 * in.fontSize, in.title);
    f = in.fontSize;

    auto inWindow = [&in](const fw::ResultRecord& r) {
        return r.RunDate > in.now - in.dayWindow && r.Level <= in.levelCount;
    };
    for (const auto& r : window) {
        if (!inWindow(r) || r.PupilNumber != in.pupil || r.Level != in.level || r.ResultSeconds >= GraphLongRun)
            continue;
        g.runCount += 1;
        g.timeSum += r.ResultSeconds;
        g.timeMax = std::max(g.timeMax, r.ResultSeconds);
    }

    line(0.2 * V, y0 + 0.8 * S, 0.9 * V, y0 + 0.8 * S, 0x1, drawWidth);
    line(0.2 * V, y0 + 0.8 * S, 0.2 * V, y0 + 0.1 * S, in.foreColor, drawWidth);
    g.scaleMax = GraphScaleMax(g.timeMax);
    const double M = g.scaleMax, N = g.runCount;

    // Plot the pupil's runs in their order; a run faster than every earlier one is a new
    // best. The site's figures take every pupil's runs at the level.
    std::int32_t bestTime = std::numeric_limits<std::int32_t>::max();
    int k = 0;
    bool anyPlotted = false;
    double lastX = 0, lastDate = 0;
    for (const auto& r : window) {
        if (!inWindow(r) || r.Level != in.level) continue;
        const std::int32_t t = r.ResultSeconds;
        if (t < GraphLongRun) {
            g.siteSum += t;
            g.siteCount += 1;
        }
        g.siteBest = std::min(g.siteBest, t);
        if (r.PupilNumber != in.pupil || t >= GraphLongRun) continue;
        k += 1;
        if (!in.plotted) continue;
        const double x = V * (0.2 + 0.7 * k / N);
        // The scale tops at 1000 seconds but runs up to 1799 are plotted: a longer run stands at the
        // top of its own slot, not in the slot above. New bests go by the time itself, so that two
        // runs at the top still tell which was faster.
        const double offset = S * (0.8 - 0.7 * std::min<double>(t, M) / M);
        if (t < bestTime) {
            g.bests.push_back({offset, x, GraphTimeText(t), r.RunDate});
            bestTime = t;
            dot(x, y0 + offset, 0x0000FF, drawWidth);
        } else {
            dot(x, y0 + offset, 0xFF0000, drawWidth);
        }
        anyPlotted = true;
        lastX = x;
        lastDate = r.RunDate;
    }

    // The summary on the right half.
    const double d = in.printing ? 0.06 * S : 0.08 * S;
    const double sf = 1.5 * f;
    auto say = [&](double j, const QString& t) {
        text(1.05 * V, y0 + 0.05 * S + j * d, sf, t);
        g.summary << t;
    };
    const int n = int(g.bests.size());
    const GraphFigures& fig = in.figures;
    say(1, QStringLiteral("回数") + full(7) + GraphRightIn(GraphWholeNumber(N), 3) + QStringLiteral("回"));
    say(2, QStringLiteral("タイム  ") + full(2) + u' ' + full(1) + QStringLiteral("    本人 / 塾全体"));
    say(3, full(2) + QStringLiteral("順位") + full(4) + GraphRightIn(GraphWholeNumberOfText(fig.timeRank), 5) +
               QStringLiteral("位"));
    say(4, full(2) + QStringLiteral("最高") + full(4) + GraphRightIn(n > 0 ? g.bests.back().timeText : QString(), 6) +
               QStringLiteral(" /") + GraphRightIn(GraphWholeNumber(g.siteBest), 5) + QStringLiteral("秒"));
    if (g.runCount > 0) {
        const double mean = std::floor(double(g.timeSum) / N);
        const double siteMean = g.siteCount > 0 ? double(g.siteSum) / double(g.siteCount) : 0;
        say(5, full(2) + QStringLiteral("平均") + full(4) + GraphRightIn(GraphWholeNumber(mean), 5) +
                   QStringLiteral("秒 /") + GraphRightIn(GraphWholeNumber(siteMean), 5) + QStringLiteral("秒"));
    }
    say(6, QStringLiteral("ポイント  ") + full(3));
    say(7, full(2) + QStringLiteral("順位") + full(4) + GraphRightIn(GraphWholeNumberOfText(fig.pointsRank), 5) +
               QStringLiteral("位"));
    say(8, full(2) + QStringLiteral("獲得ポイント") + GraphRightIn(GraphWholeNumber(fig.points), 5) +
               QStringLiteral("点"));
    // The site's average points stand beside the pupil's, in the site's column of the heading
    // "本人 / 塾全体" with "(塾平均)" below them: half a line above "(塾平均)" they would run into it.
    if (fig.sitePupilCount > 0)
        say(8, full(12) + u'/' + GraphRightIn(GraphWholeNumber(fig.sitePointsSum / fig.sitePupilCount), 5) +
                   QStringLiteral("点"));
    say(9.5, full(12) + QStringLiteral(" (塾平均)"));

    if (n == 0) return g;

    for (int j = 1; j < n; ++j)
        line(g.bests[j - 1].x, y0 + g.bests[j - 1].offset, g.bests[j].x, y0 + g.bests[j].offset, 0x0, 3);

    // A date in the same year as the new best before it is shown as mm/dd.
    auto dateOf = [&g](int j) {   // j from 1
        const QString full = GraphDateText(g.bests[j - 1].runDate);
        if (j == 1) return full;
        const QString prev = GraphDateText(g.bests[j - 2].runDate);
        return full.left(5) == prev.left(5) ? full.right(5) : full;
    };
    // The labels, each where it belongs unless another label already stands there: then it moves up
    // or down to the nearest free place within the slot, and without one it is left out. A label of
    // the new bests between the first and the last moves no more than a line: further off it would
    // name another point.
    GraphLabels labels(y0 + 0.1 * S, y0 + 0.9 * S, 1.05 * V, GraphLabelSize * f);
    auto put = [&](double x, double y, const QStringList& texts, double reach) {
        const double at = labels.place(x, y, texts, reach);
        if (at < 0) return;
        for (int i = 0; i < texts.size(); ++i)
            text(x, at + i * labels.lineHeight(), labels.fontSize(), texts[i]);
    };
    // Beside the time axis, clear of its pen (5 pixels on the screen).
    auto besideAxis = [&](double y, const QString& t) {
        put(std::min(0.12 * V, 0.2 * V - labels.width(t) - 60), y, {t}, S);
    };
    const GraphBest& first = g.bests.front();
    const GraphBest& last = g.bests.back();
    besideAxis(y0 + 0.1 * S, QString::number(g.scaleMax) + QStringLiteral("秒"));
    besideAxis(y0 + 0.79 * S, QStringLiteral("0秒"));
    besideAxis(y0 + first.offset - 0.01 * S, first.timeText);
    // Under the run axis: the dates of the first new best and of the pupil's last plotted run (once
    // when it is the same run).
    put(first.x - 0.025 * V, y0 + 0.815 * S, {dateOf(1)}, S);
    if (anyPlotted && lastX != first.x) put(lastX - 0.025 * V, y0 + 0.815 * S, {GraphDateText(lastDate)}, S);
    // Below the last new best and every third one before it: its time with its date under it.
    put(last.x - 0.025 * V, y0 + last.offset + 0.04 * S, {last.timeText, dateOf(n)}, S);
    if (n > 5) {
        for (int j = 3; j <= n - 2; j += 3) {
            const GraphBest& b = g.bests[j - 1];
            put(b.x - 0.025 * V, y0 + b.offset + 0.01 * S, {b.timeText, dateOf(j)}, labels.lineHeight());
        }
    }
    return g;
}

void PaintGraph(plat::Canvas& c, const GraphDrawing& g) {
    for (const GraphStep& s : g.steps) {
        switch (s.kind) {
        case GraphStep::Text:
            c.fontSize = s.fontSize;
            c.printAt(s.x1, s.y1, s.text);
            break;
        case GraphStep::Line:
            c.drawWidth = s.drawWidth;
            c.line(s.x1, s.y1, s.x2, s.y2, s.color);
            break;
        case GraphStep::Dot:
            c.drawWidth = s.drawWidth;
            c.pset(s.x1, s.y1, s.color);
            break;
        }
    }
}

GraphWindow ReadGraphWindow(const std::function<void(std::int64_t)>& opened,
                            const std::function<void(std::int64_t)>& progress) {
    GraphWindow out;
    fw::ResultsFile::Window w;
    const int err = fw::ResultsFile().readNewest(GraphRecordWindow, w);
    out.recordCount = w.count;
    out.firstRead = w.first;
    if (err != 0) {
        plat::msgBox(fw::ResultsFile::failureText(err), QStringLiteral("注意"));
        out.ok = false;
        out.records.clear();
        if (opened) opened(out.recordCount);
        return out;
    }
    if (opened) opened(out.recordCount);
    const std::int64_t count = w.size();
    out.records.reserve(std::size_t(count));
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t no = out.firstRead + i;
        // The bar moves in steps: a repaint per record would cost more than the scan.
        if (progress && (i % 256 == 0 || i == count - 1)) progress(no);
        out.records.push_back(fw::decodeResultRecord(w.record(i)));
    }
    return out;
}

}  // namespace board
