// The page composer's layout 3: blank-fill problems in two columns on the lower half of the page, the
// answers blanked on the left and shown on the right, and above them the relation chart twice, its
// answers hidden on the left. Problems and chart come from the chart design file.
#include "framework/foundation/state.h"
#include "framework/teacher/ModPrint.h"
#include "framework/teacher/frmPrint.h"
#include "platform/paths.h"
#include "platform/screens.h"
#include "platform/text.h"

#include <QPixmap>

namespace teacher {

namespace {

const QString ChartDesignName = QStringLiteral("関連図データ.txt");
constexpr int ChartItems = 20;
constexpr int ChartRecordLimit = 100;
// A chart's labels: outlined in black on white.
constexpr BoxStyle WhiteLabel{0, 0xFFFFFF, 0, 1};
// The chart's frame, outlined and not filled; its marker squares, hatched.
constexpr BoxStyle Frame{0, 0, 1, 2};
constexpr BoxStyle Marker{0, 0, 4, 2};

// The program folder, where the design file and the pictures it names lie.
QString appFolder() {
    const QString app = fw::S().folders.AppFolder;
    return app.isEmpty() ? plat::programFolder() + QLatin1Char('/') : app;
}

// The printed problem: the marker after each "【" removed, cut before the first "＊".
QString answeredProblem(QString t) {
    for (int at = t.indexOf(QStringLiteral("【")); at >= 0; at = t.indexOf(QStringLiteral("【"), at + 1))
        t.remove(at + 1, 1);
    const int star = t.indexOf(QStringLiteral("＊"));
    return star >= 0 ? t.left(star) : t;
}

// The same with each answer between "【" and "】" blanked.
QString blankedProblem(const QString& answered) {
    QString out;
    int pos = 0;
    for (;;) {
        const int open = answered.indexOf(QStringLiteral("【"), pos);
        const int close = open >= 0 ? answered.indexOf(QStringLiteral("】"), open + 1) : -1;
        if (open < 0 || close < 0) {
            out += answered.mid(pos);
            break;
        }
        out += answered.mid(pos, open - pos) + QStringLiteral("【　　】");
        pos = close + 1;
    }
    const int star = out.indexOf(QStringLiteral("＊"));
    return star >= 0 ? out.left(star) : out;
}

}  // namespace

void frmPrint::fixChartDesignPath() { chartDesignFile_ = appFolder() + QStringLiteral("\\") + ChartDesignName; }

void frmPrint::readChartDesign() {
    chartRecords_.clear();
    plat::ItemReader in;
    if (!in.open(chartDesignFile_)) {
        if (!chartWarned_)
            plat::msgBox(QStringLiteral("「%1」が見つかりません。").arg(ChartDesignName),
                         QStringLiteral("注意"));
        chartWarned_ = true;
        return;
    }
    while (!in.atEnd() && int(chartRecords_.size()) < ChartRecordLimit) {
        QStringList rec;
        rec << QString();   // fields are numbered from 1
        for (int i = 1; i <= ChartItems; ++i) rec << in.nextText();
        chartRecords_.push_back(rec);
    }
}

void frmPrint::Command4_Click() {
    if (PrintMode == 0) clearPreview();
    List3->clear();
    readChartDesign();
    for (const QStringList& rec : chartRecords_)
        if (rec[2] == QStringLiteral("空欄問題")) List3->addItem(rec[11]);
    RichTextBox1.setWidth(0.4 * printerWidth_);
    RichTextBox1.setFontSize(10);
    if (!yieldNow() || stopped()) return;
    PageOriginY = 0.5;
    for (int k = 0; k <= 1 && !stopped(); ++k) {
        PageOriginX = 0.005 + 0.05 + 0.5 * k;
        ProblemColumnVersion = k;
        Command2_Click();
    }
    PageOriginY = 0;
    if (!stopped()) Command7_Click();
}

void frmPrint::Command2_Click() {
    double L = 10 * 250.0 / 12;
    if (PrintMode == 0) L *= PreviewScale;
    if (TargetHeight <= 0) return;
    auto yAt = [&](double a) { return 10000 * a * L / TargetHeight; };
    const int count = List3->count();
    double a = 0;   // line position, in lines
    for (int i = 0; i <= count && !stopped(); ++i) {
        a += 1;
        if (i > 0) {
            const QString answered = answeredProblem(List3->item(i - 1)->text());
            const QStringList right = breakLines(RichTextBox1, answered);
            const QStringList left = breakLines(RichTextBox1, blankedProblem(answered));
            const QStringList& mine = ProblemColumnVersion == 1 ? right : left;
            const int lines = std::max(right.size(), left.size());
            wrappedLine(0, yAt(a), QStringLiteral("〔%1〕").arg(i), whole(0.8 * 10));
            // Both columns give a problem the same number of lines, so that they stay side by side.
            for (int n = 0; n < lines; ++n) {
                if (n > 0) a += 1;
                if (n < mine.size()) wrappedLine(300, yAt(a), mine[n], 10);
            }
        }
        const double y = yAt(a + 1.25);
        rule(0, whole(y), 4000, y, 1, 0);
        a += 0.5;
    }
}

void frmPrint::Command7_Click() {
    PageOriginX = 0.005;
    PageOriginY = 0;
    rule(5000, 0, 5000, 10000, 4, 0);   // the divider
    HideAnswerLabels = 1;
    chart = {0.05, 0.05, 0.4, 0.45};
    Command6_Click();
    HideAnswerLabels = 0;
    chart.ChartLeft = 0.55;
    Command6_Click();
}

void frmPrint::Command6_Click() {
    const double X = chart.ChartLeft, Y = chart.ChartTop, W = chart.ChartWidth, H = chart.ChartHeight;
    // A chart point (u, v), 0..10000 across the frame, in page units.
    auto px = [&](double u) { return whole(10000 * (X + W * u / 10000)); };
    auto py = [&](double v) { return whole(10000 * (Y + H * v / 10000)); };
    auto field = [](const QStringList& rec, int i) { return plat::Val(rec.value(i)); };
    box(whole(10000 * X), whole(10000 * Y), whole(10000 * (X + W)), whole(10000 * (Y + H)), Frame);
    // The pictures pass through Picture2, which gets the composer's own picture back afterwards.
    const QPixmap carried = Picture2->pixmap();
    for (const QStringList& rec : chartRecords_) {
        if (rec[2] != QStringLiteral("Image1")) continue;
        QImage img(plat::resolve(appFolder() + rec[8]));
        if (img.isNull()) continue;   // a missing picture leaves its place empty
        Picture2->setPixmap(QPixmap::fromImage(img));
        stretchedPicture(carriedPicture(), px(field(rec, 4)), py(field(rec, 5)), whole(W * field(rec, 6)),
                         whole(H * field(rec, 7)));
    }
    Picture2->setPixmap(carried);
    for (const QStringList& rec : chartRecords_) {
        if (!rec[2].startsWith(QStringLiteral("Line"))) continue;
        const double y2 = 10000 * (Y + H * field(rec, 7) / 10000);
        rule(px(field(rec, 4)), py(field(rec, 5)), px(field(rec, 6)), y2, whole(field(rec, 9)), 0);
    }
    for (const QStringList& rec : chartRecords_) {
        if (rec[2] != QStringLiteral("Label1")) continue;
        labelInBox(px(field(rec, 4)), py(field(rec, 5)), whole(W * field(rec, 6)), whole(H * field(rec, 14)),
                   WhiteLabel, rec[10], 0, whole(W * field(rec, 13)), whole(field(rec, 12)));
    }
    // The marker squares: field 18 holds "x*y" in chart units, or "*" for none.
    for (const QStringList& rec : chartRecords_) {
        if (rec[2] != QStringLiteral("Label1")) continue;
        const QString marker = rec[18].trimmed();
        const int star = marker.indexOf(QLatin1Char('*'));
        if (marker == QStringLiteral("*") || star <= 0 || star == marker.size() - 1) continue;
        const double u = plat::Val(marker.left(star)), v = plat::Val(marker.mid(star + 1));
        box(px(u), py(v), whole(px(u) + 0.02 * 10000 * W), whole(py(v) + 0.02 * 10000 * H), Marker);
    }
}

}  // namespace teacher
