/*
 * Implements the page target as a recorder: the text, line, box and picture calls append PageOps
 * in twips, and render() later replays them through a QPainter scaled from twips to device units.
 * pageFont() supplies the one font used for both measuring and drawing. RichTextBox wraps a text
 * in a QTextLayout at a width in twips and rebuilds it lazily after any setting changes.
 * breakLines() uses the line number of each character to cut a text into its printed lines.
 */
#include "framework/teacher/worksheet_page.h"

#include "platform/form.h"
#include "platform/printer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>
#include <cmath>

namespace teacher {

QFont pageFont(double points) {
    QFont f(plat::gothicFamily());
    // One pixel of the font is one twip (20 twips a point).
    f.setPixelSize(std::max(1, int(std::lround(points * 20))));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double PageTarget::textWidth(const QString& s) const {
    // A font size of zero or below measures as nothing.
    if (fontPoints <= 0) return 0;
    return QFontMetricsF(pageFont(fontPoints)).horizontalAdvance(s);
}

double PageTarget::textHeight(const QString&) const {
    if (fontPoints <= 0) return 0;
    return QFontMetricsF(pageFont(fontPoints)).height();
}

void PageTarget::text(QPointF topLeft, const QString& s, std::uint32_t color) {
    if (fontPoints <= 0) return;   // no size left to draw at
    // The op stores the font size current at the time of the call, so a later size change leaves
    // this text as it was.
    ops.push_back({.kind = PageOp::Text, .p1 = topLeft, .text = s, .fontPoints = fontPoints, .color = color});
}

void PageTarget::line(QPointF a, QPointF b, int pen, std::uint32_t color) {
    ops.push_back({.kind = PageOp::Line, .p1 = a, .p2 = b, .color = color, .pen = pen});
}

void PageTarget::box(QPointF a, QPointF b, int pen, std::uint32_t color, int fillStyle, std::uint32_t fillColor) {
    ops.push_back({.kind = PageOp::Box,
                   .p1 = a,
                   .p2 = b,
                   .color = color,
                   .pen = pen,
                   .fillStyle = fillStyle,
                   .fillColor = fillColor});
}

void PageTarget::picture(const QImage& img, QPointF topLeft, QSizeF size) {
    if (img.isNull()) return;
    // The picture is stored as two corners so that render() draws it into the rectangle between
    // them.
    ops.push_back(
        {.kind = PageOp::Picture, .p1 = topLeft, .p2 = topLeft + QPointF(size.width(), size.height()), .image = img});
}

void PageTarget::render(QPainter& p, double devicePerTwip, double penDevice) const {
    p.save();
    p.scale(devicePerTwip, devicePerTwip);
    auto penOf = [&](const PageOp& op) {
        QPen pen(plat::vbColor(op.color));
        // Pen widths are in device units, so they are divided back by the scale, and a pen below 1
        // counts as 1; for example, pen 6, penDevice 1 and devicePerTwip 0.05 give 120 twips,
        // which is 6 device units.
        pen.setWidthF(std::max(1, op.pen) * penDevice / devicePerTwip);
        return pen;
    };
    for (const PageOp& op : ops) {
        switch (op.kind) {
        case PageOp::Text: {
            const QFont f = pageFont(op.fontPoints);
            p.setFont(f);
            p.setPen(plat::vbColor(op.color));
            // drawText places text by its baseline, so the ascent is added to put the text's
            // top-left at the recorded point.
            p.drawText(op.p1 + QPointF(0, QFontMetricsF(f).ascent()), op.text);
            break;
        }
        case PageOp::Line:
            p.setPen(penOf(op));
            p.drawLine(op.p1, op.p2);
            break;
        case PageOp::Box:
            p.setPen(penOf(op));
            p.setBrush(QBrush(plat::vbColor(op.fillColor), plat::fillPattern(op.fillStyle)));
            // The rectangle is normalized so that corners given in any order draw the same box.
            p.drawRect(QRectF(op.p1, op.p2).normalized());
            // The brush is cleared so that later ops are drawn without this box's fill.
            p.setBrush(Qt::NoBrush);
            break;
        case PageOp::Picture:
            p.drawImage(QRectF(op.p1, op.p2).normalized(), op.image);
            break;
        }
    }
    p.restore();
}

void RichTextBox::setWidth(double twips) {
    // Each setter drops the layout only on a real change, and the next query rebuilds it.
    if (twips != width_) layout_.reset();
    width_ = twips;
}

void RichTextBox::setFontSize(double points) {
    if (points != points_) layout_.reset();
    points_ = points;
}

void RichTextBox::setText(const QString& text) {
    if (text != text_) layout_.reset();
    text_ = text;
}

void RichTextBox::ensureLayout() {
    if (layout_) return;
    QString t = text_;
    // A line end in the text breaks the line there, as in the rich text box.
    // Same length as the text, so that positions still match.
    t.replace(QLatin1Char('\r'), QChar(0x200B)).replace(QLatin1Char('\n'), QChar(0x2028));
    layout_ = std::make_unique<QTextLayout>(t, pageFont(points_));
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_->setTextOption(opt);
    layout_->beginLayout();
    for (;;) {
        QTextLine line = layout_->createLine();
        if (!line.isValid()) break;
        // Every line gets the whole width, at least one twip, and lines are added until the text
        // runs out.
        line.setLineWidth(std::max(1.0, width_));
    }
    layout_->endLayout();
}

int RichTextBox::lineOf(int charPos) {
    ensureLayout();
    const QTextLine l = layout_->lineForTextPosition(charPos);
    return l.isValid() ? l.lineNumber() : std::max(0, layout_->lineCount() - 1);
}

int RichTextBox::lineCount() {
    ensureLayout();
    // An empty text still counts as one line.
    return std::max(1, layout_->lineCount());
}

QStringList breakLines(RichTextBox& box, const QString& text) {
    // Setting the text to empty first forces a fresh layout even when the new text equals the
    // box's previous one.
    box.setText(QString());
    box.setText(text);
    QStringList lines;
    int start = 0;
    int prev = 0;
    // Characters are walked in order, and when character j-1 starts a new line, the text before it
    // closes the current line; for example, "abcdef" wrapped after "abc" closes "abc" at j = 4.
    for (int j = 1; j <= text.size(); ++j) {
        const int idx = box.lineOf(j - 1);
        if (idx != prev) {
            lines << text.mid(start, j - 1 - start);
            start = j - 1;
            prev = idx;
        }
    }
    // The last line is always appended here, so an empty text gives one empty line.
    lines << text.mid(start);
    // Line ends that broke a line are not printed.
    for (QString& l : lines) l.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return lines;
}

}  // namespace teacher
