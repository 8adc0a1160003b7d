// Drawing in twips on the printer and on kept pictures, as the original drew on its Printer object and
// on picture boxes that keep their drawing: a pen width in device pixels, a font, a fore colour and a
// current position; texts are placed by their top left corner.
#pragma once
#include <QFrame>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;

namespace plat {

// A fill style as a picture box takes it: 0 solid, 1 transparent (no brush), 2 horizontal lines,
// 3 vertical lines, 4 upward diagonals, 5 downward diagonals, 6 cross, 7 diagonal cross; any other
// value is transparent.
Qt::BrushStyle fillPattern(int fillStyle);

class Canvas {
public:
    virtual ~Canvas() = default;
    // Outer size in twips (a picture's size, the printer's paper).
    virtual double width() const = 0;
    virtual double height() const = 0;

    int drawWidth = 1;                    // pen width in device pixels
    QString fontName;                     // empty: the gothic face
    double fontSize = 9;                  // points
    bool fontBold = false;
    std::uint32_t foreColor = 0x000000;   // &HBBGGRR
    int fillStyle = 1;                    // inside of boxes, as a picture box takes it (fillPattern)
    std::uint32_t fillColor = 0x000000;
    double currentX = 0, currentY = 0;    // twips

    // Prints at the current position; the position then stands at the start of the next line.
    void print(const QString& text);
    void printAt(double x, double y, const QString& text);
    void line(double x1, double y1, double x2, double y2, std::uint32_t color);
    // A box; `filled` fills it with its own colour, otherwise the inside is filled in fillStyle and
    // fillColor. A hatch's lines stand as far apart on paper as on the screen, 1/12 inch.
    void box(double x1, double y1, double x2, double y2, std::uint32_t color, bool filled = false);
    // A dot as wide as the pen.
    void pset(double x, double y, std::uint32_t color);
    void picture(const QImage& image, double x, double y, double w, double h);
    double textWidth(const QString& text);
    double textHeight(const QString& text = QStringLiteral("あ"));

protected:
    // The painter of the surface, nullptr when it cannot be drawn on (the drawing is then dropped).
    virtual QPainter* painter() = 0;
    virtual QPaintDevice* device() = 0;   // for measuring; may be a stand-in with the same resolution
    virtual void drawn() {}

private:
    double toPxX(double twips);
    double toPxY(double twips);
    void applyFont(QPainter& p);
    double penPx() const;
};

// A picture box that keeps its drawing (the original's AutoRedraw): drawn at 15 twips a pixel and shown
// scaled to the control's size.
class KeptPicture : public QFrame, public Canvas {
    Q_OBJECT
public:
    explicit KeptPicture(QWidget* parent = nullptr);
    ~KeptPicture() override;
    // The size in twips, as the form placed it; a new size starts an empty picture.
    void setTwipsSize(double w, double h);
    double width() const override { return tw_; }
    double height() const override { return th_; }
    std::uint32_t backColor = 0xFFFFFF;
    void cls();                           // back colour everywhere, position 0, 0
    const QImage& image() const {
        fillIfCleared();
        return img_;
    }
    // The colour at a point given in twips.
    QColor colorAt(double x, double y) const;

protected:
    QPainter* painter() override;
    QPaintDevice* device() override {
        fillIfCleared();
        return &img_;
    }
    void drawn() override { update(); }
    void paintEvent(QPaintEvent* e) override;

private:
    double tw_ = 1500, th_ = 1500;
    // A cleared picture is filled when it is first drawn on, shown or read: a picture that is never
    // drawn (the board's graph until it is asked for) costs no pass over its pixels.
    mutable QImage img_;
    mutable std::optional<QColor> clearedTo_;
    std::unique_ptr<QPainter> p_;
    void endPainting();
    void fillIfCleared() const;
};

// The system printer. A document starts with the first drawing, newPage starts the next sheet,
// endDoc sends it and killDoc drops it. A failure (no printer, a queue that refuses jobs or is
// stopped, a job the print system fails) is reported once with a "注意" message; the rest of that
// document is dropped and endDoc returns false. endDoc or killDoc closes a failed document too, so
// the next one starts afresh. Drawing starts at the top left of the area the printer can print.
class Printer : public Canvas {
public:
    Printer();
    ~Printer() override;
    enum : int { PaperA4 = 9, Portrait = 1, Landscape = 2 };
    void setPaperSize(int code);          // 9 = A4, the only size the programs ask for
    void setOrientation(int orientation); // 1 portrait, 2 landscape
    int orientation() const { return orientation_; }
    void setCopies(int n);
    int copies() const { return copies_; }
    // The title of the next document, shown in the print queue; back to the plain one after it.
    void setDocName(const QString& title);
    QString docName() const { return docName_; }
    double width() const override;        // the paper, twips
    double height() const override;
    bool newPage();
    bool endDoc();
    void killDoc();
    bool inDocument() const;

protected:
    QPainter* painter() override;
    QPaintDevice* device() override;

private:
    struct Doc;
    std::unique_ptr<Doc> doc_;
    int orientation_ = Portrait;
    int copies_ = 1;
    QString docName_;
    bool failed_ = false;
    std::unique_ptr<QImage> measure_;
    void fail(const QString& text);
};

Printer& printer();
// Tests: every document goes to a PDF file of its own in this folder (doc001.pdf, doc002.pdf, ...);
// an empty folder restores the system's default printer. Starts the numbering again.
void printToPdfFolder(const QString& folder);
QStringList printedPdfFiles();            // the files written since, in order

}  // namespace plat
