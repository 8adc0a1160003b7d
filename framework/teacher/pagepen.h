// Drawing in page units, 0..10000 across and down the page, on the preview picture or on the printer
// page: the page mapping set by the composer's page set-up turns every position and size into the
// target's twips, so that a layout never asks which of the two it draws on.
#pragma once
#include "framework/teacher/worksheet_page.h"

#include <QImage>
#include <QString>
#include <cstdint>

namespace teacher {

// The outline and fill of a box: colours as &HBBGGRR numbers, the fill style as a picture box takes it
// (0 solid, 1 transparent, other values hatches), the pen width before the line factor.
struct BoxStyle {
    double fore = 0;
    double fill = 0;
    double fillStyle = 1;
    int width = 1;
};

// Texts of this colour stay on a chart that hides its answers.
constexpr std::uint32_t AnswerColour = 0xC000;

class PagePen {
public:
    // The page mapping.
    int PrintMode = 0;                                    // 0 preview, 1 printer
    PageTarget* PrintTarget = nullptr;                    // where the primitives draw
    double PreviewScale = 0.6;                            // preview against the printer page; preview fonts
    double PrintFactor = 0.89;                            // positions and font sizes on the printer
    std::int16_t LineFactor = 1;                          // line widths: 1 preview, 6 printer
    double PageOriginX = 0.005, PageOriginY = 0;          // origin of the page units, fractions of the page
    double TargetWidth = 0, TargetHeight = 0;             // the target as measured, twips
    double PrinterPageWidth = 0, PrinterPageHeight = 0;   // the printer page, 1.06 and 1.05 times, twips
    int HideAnswerLabels = 0;                             // 1: boxed labels print only answer-coloured texts

    // Text with its top-left corner at (x, y), in black.
    void text(double x, double y, const QString& s, int size);
    // One line of a wrapped cell text: as text(), a tenth smaller on the preview.
    void wrappedLine(double x, double y, const QString& s, int size);
    // A straight line, and the outline of a rectangle, with a thin pen (0.6 x the line factor x width).
    void rule(int x1, int y1, int x2, double y2, int width, double colour);
    void outline(int x1, int y1, int x2, double y2, int width, double colour);
    // A rectangle outlined and filled in its style, with the line factor's pen.
    void box(double x1, double y1, double x2, double y2, const BoxStyle& style);
    // A picture with its top-left corner at (x, y), w wide, its proportions kept on the preview.
    void picture(const QImage& img, int x, int y, int w);
    // A picture stretched over w x h.
    void stretchedPicture(const QImage& img, int x, int y, int w, int h);
    // A label sized by its text. Box flag 1: a box as wide as the text and one "あ" more, 1.5 "あ"
    // high, with the text centred in it; 0: the text centred on (x, y); above 1: nothing.
    void textLabel(int x, int y, const BoxStyle& style, const QString& s, double textColour, int size, int boxFlag);
    // A label in the box (x, y) w x h: the box when the flag is 1, the text centred in it when the flag
    // is at most 1 (and, while answers are hidden, the text is in the answer colour).
    void labelInBox(int x, int y, int w, int h, const BoxStyle& style, const QString& s, double textColour,
                    int size, int boxFlag);
    // labelInBox() at a size lowered until the text fits the box, twice at least; the caller's size
    // is lowered with it.
    void fittedLabel(int x, int y, int w, int h, const BoxStyle& style, const QString& s, double textColour,
                     int& size, int boxFlag);

protected:
    double mapX(double x) const { return originX() + mapW(x); }
    double mapY(double y) const { return originY() + mapH(y); }
    double mapW(double w) const;
    double mapH(double h) const;
    void setFontPoints(double pts) { PrintTarget->fontPoints = pts; }

private:
    double originX() const;
    double originY() const;
    // The text centred in the box (x, y) w x h; across and down turn the measured text into page units.
    void centredText(double x, double y, double w, double h, const QString& s, double textColour, double across,
                     double down);
};

}  // namespace teacher
