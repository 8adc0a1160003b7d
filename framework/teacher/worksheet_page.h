// A drawing target of the page composer: the preview picture or one printer page. It keeps what is
// drawn on it as a list of operations in twips of the target, so the preview repaints itself at any
// size and a printer page goes to the printer only once it is complete.
#pragma once
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace teacher {

struct PageOp {
    enum Kind { Text, Line, Box, Picture } kind = Text;
    QPointF p1{}, p2{};             // twips; a text's top-left is p1
    QString text{};
    double fontPoints = 0;
    std::uint32_t color = 0;        // &HBBGGRR: text, line or outline colour
    int pen = 1;                    // device units of the target
    int fillStyle = 1;              // 0 solid, 1 transparent, 2..7 hatches
    std::uint32_t fillColor = 0;
    QImage image{};
};

class PageTarget {
public:
    explicit PageTarget(double widthTwips = 0, double heightTwips = 0) : width(widthTwips), height(heightTwips) {}
    double width, height;           // twips
    double fontPoints = 9;          // the current font size
    std::vector<PageOp> ops;

    void clear() { ops.clear(); }
    // Text measured in the current font, twips.
    double textWidth(const QString& s) const;
    double textHeight(const QString& s) const;

    void text(QPointF topLeft, const QString& s, std::uint32_t color = 0);
    void line(QPointF a, QPointF b, int pen, std::uint32_t color);
    void box(QPointF a, QPointF b, int pen, std::uint32_t color, int fillStyle, std::uint32_t fillColor);
    void picture(const QImage& img, QPointF topLeft, QSizeF size);

    // Paints the page: devicePerTwip turns twips into the painter's units; a pen of 1 is one unit of
    // penDevice painter units.
    void render(QPainter& p, double devicePerTwip, double penDevice) const;
};

// The font every page text is measured and drawn in, at a size in points, measured in twips.
QFont pageFont(double points);

// The rich text box used as the line breaker: a width in twips, a font size and a text, and the line
// (from 0) on which a character falls when the text wraps at that width.
class RichTextBox {
public:
    void setWidth(double twips);
    void setFontSize(double points);
    void setText(const QString& text);
    QString text() const { return text_; }
    int lineOf(int charPos);
    int lineCount();

private:
    double width_ = 1440;
    double points_ = 9;
    QString text_;
    std::unique_ptr<QTextLayout> layout_;
    void ensureLayout();
};

// Breaks a text into its lines as the worksheet prints them: a new line starts wherever the line
// breaker puts the next character on another line.
QStringList breakLines(RichTextBox& box, const QString& text);

}  // namespace teacher
