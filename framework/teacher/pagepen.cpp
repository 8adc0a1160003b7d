/*
 * Draws on the current print target in page units, where 0 to 10000 spans the page across and
 * down, scaling to the preview's TargetWidth and TargetHeight when PrintMode is 0 and to the
 * printer page times PrintFactor otherwise. Text, rules, boxes and pictures go straight to
 * PrintTarget, each first setting the font size or converting line width and colour. The label
 * methods build on box and centredText, and fittedLabel shrinks a font size before handing it to
 * labelInBox.
 */
#include "framework/teacher/pagepen.h"

#include "framework/teacher/ModPrint.h"

#include <cmath>

namespace teacher {

namespace {

// A colour outside 0..0xFFFFFF becomes 0 rather than a wrapped value; anything in range is rounded
// to the nearest integer.
std::uint32_t colourOf(double c) {
    if (c < 0 || c > 0xFFFFFF) return 0;
    return std::uint32_t(std::llround(c));
}

int pen(double w) { return whole(w); }

}  // namespace

// The page origin as a fraction of the target size, so PageOriginX 0.5 starts at half the page
// width.
double PagePen::originX() const {
    return PrintMode == 0 ? TargetWidth * PageOriginX : PrintFactor * PrinterPageWidth * PageOriginX;
}
double PagePen::originY() const {
    return PrintMode == 0 ? TargetHeight * PageOriginY : PrintFactor * PrinterPageHeight * PageOriginY;
}
// A width in page units to target units: 5000 on a preview 8000 wide gives 4000.
double PagePen::mapW(double w) const {
    return PrintMode == 0 ? w * TargetWidth / 10000 : PrintFactor * w * PrinterPageWidth / 10000;
}
double PagePen::mapH(double h) const {
    return PrintMode == 0 ? h * TargetHeight / 10000 : PrintFactor * h * PrinterPageHeight / 10000;
}

void PagePen::text(double x, double y, const QString& s, int size) {
    setFontPoints(PrintMode == 0 ? PreviewScale * size : PrintFactor * size);
    PrintTarget->text(QPointF(mapX(x), mapY(y)), s, 0);
}

void PagePen::wrappedLine(double x, double y, const QString& s, int size) {
    setFontPoints(PrintMode == 0 ? 0.9 * PreviewScale * size : PrintFactor * size);
    PrintTarget->text(QPointF(mapX(x), mapY(y)), s, 0);
}

// Line width is 0.6 of LineFactor per unit of width, while box uses the full LineFactor.
void PagePen::rule(int x1, int y1, int x2, double y2, int width, double colour) {
    PrintTarget->line(QPointF(mapX(x1), mapY(y1)), QPointF(mapX(x2), mapY(y2)), pen(0.6 * LineFactor * width),
                      colourOf(colour));
}

void PagePen::outline(int x1, int y1, int x2, double y2, int width, double colour) {
    PrintTarget->box(QPointF(mapX(x1), mapY(y1)), QPointF(mapX(x2), mapY(y2)), pen(0.6 * LineFactor * width),
                     colourOf(colour), 1, 0);
}

void PagePen::box(double x1, double y1, double x2, double y2, const BoxStyle& style) {
    PrintTarget->box(QPointF(mapX(x1), mapY(y1)), QPointF(mapX(x2), mapY(y2)),
                     pen(double(LineFactor) * style.width), colourOf(style.fore), whole(style.fillStyle),
                     colourOf(style.fill));
}

void PagePen::picture(const QImage& img, int x, int y, int w) {
    if (img.isNull() || img.width() == 0 || TargetHeight == 0) return;
    // The picture's height in page units keeps its proportions. Page units are fractions of a
    // width and a height that differ, so the ratio is corrected: w 2200, a 200×100 image and a
    // 8000×10000 preview give 2200 × 0.5 × 0.8 = 880.
    const double hPage = double(w) * img.height() / img.width() * TargetWidth / TargetHeight;
    PrintTarget->picture(img, QPointF(mapX(x), mapY(y)), QSizeF(mapW(w), mapH(hPage)));
}

void PagePen::stretchedPicture(const QImage& img, int x, int y, int w, int h) {
    PrintTarget->picture(img, QPointF(mapX(x), mapY(y)), QSizeF(mapW(w), mapH(h)));
}

void PagePen::centredText(double x, double y, double w, double h, const QString& s, double textColour,
                          double across, double down) {
    // Measured text size in target units turns into page units, and half the space left over on
    // each side centres the text.
    const double tw = 10000 * PrintTarget->textWidth(s) / across;
    const double th = 10000 * PrintTarget->textHeight(s) / down;
    PrintTarget->text(QPointF(mapX(x + (w - tw) / 2), mapY(y + (h - th) / 2)), s, colourOf(textColour));
}

void PagePen::textLabel(int x, int y, const BoxStyle& style, const QString& s, double textColour, int size,
                        int boxFlag) {
    setFontPoints(PrintMode == 0 ? 1.046 * PreviewScale * size : double(size));
    double bw = 0, bh = 0;
    if (boxFlag == 1 && TargetWidth > 0 && TargetHeight > 0) {
        const double aw = 10000 * PrintTarget->textWidth(QStringLiteral("あ")) / TargetWidth;
        const double ah = 10000 * PrintTarget->textHeight(QStringLiteral("あ")) / TargetHeight;
        // The box is one "あ" wider than the text has characters and one and a half "あ" high. With
        // boxFlag 0 both stay 0, so the text is centred on (x, y) itself.
        bw = std::nearbyint((s.size() + 1) * aw);
        bh = std::nearbyint(1.5 * ah);
        box(x, y, x + bw, y + bh, style);
    }
    if (boxFlag <= 1 && TargetWidth > 0 && TargetHeight > 0)
        centredText(x, y, bw, bh, s, textColour, TargetWidth, TargetHeight);
}

void PagePen::labelInBox(int x, int y, int w, int h, const BoxStyle& style, const QString& s, double textColour,
                         int size, int boxFlag) {
    setFontPoints(PrintMode == 0 ? 1.046 * PreviewScale * size : 1.1 * PrintFactor * size);
    if (boxFlag == 1) box(x, y, x + w, y + h, style);
    // The frame is drawn first, so a label whose text is held back still shows its empty box.
    // While HideAnswerLabels is 1, only text in AnswerColour is drawn.
    if (HideAnswerLabels == 1 && colourOf(textColour) != AnswerColour) return;
    if (boxFlag > 1) return;
    const double across = PrintMode == 0 ? TargetWidth : PrinterPageWidth;
    const double down = PrintMode == 0 ? TargetHeight : PrinterPageHeight;
    if (across <= 0 || down <= 0) return;
    centredText(x, y, w, h, s, textColour, across, down);
}

void PagePen::fittedLabel(int x, int y, int w, int h, const BoxStyle& style, const QString& s, double textColour,
                          int& size, int boxFlag) {
    // The text may use 90% of the box in preview and 95% when printing.
    const double wLimit = PrintMode == 0 ? 0.9 * w * TargetWidth / 10000 : 0.95 * PrintFactor * w * TargetWidth / 10000;
    const double hLimit =
        PrintMode == 0 ? 0.9 * h * TargetHeight / 10000 : 0.95 * PrintFactor * h * TargetHeight / 10000;
    // Both loops stop at a size of 0: nothing smaller can be drawn.
    do {
        // Decrementing before each test means a size of 40 is first tried as 39. Each loop takes
        // at least one point, so size ends at least 2 below where it started and the caller sees
        // that value.
        --size;
        setFontPoints(size);
    } while (size > 0 && s.size() * PrintTarget->textWidth(QStringLiteral("あ")) >= wLimit);
    do {
        --size;
        setFontPoints(size);
    } while (size > 0 && PrintTarget->textHeight(QStringLiteral("あ")) >= hLimit);
    labelInBox(x, y, w, h, style, s, textColour, size, boxFlag);
}

}  // namespace teacher
