// The page composer: draws one page of a print layout on the preview picture or on the printer, from
// the print settings. Every position is in page units, 0..10000 across and down the page (PagePen);
// the page set-up decides where those land, so one layout routine serves the preview and the paper.
// The form is frmPrint.cpp; each layout has a file of its own: the worksheet table and the 百問計算
// sheet (frmPrint_table.cpp), the test page and the label demonstration (frmPrint_samples.cpp), the
// blank-fill problems with their relation chart (frmPrint_chart.cpp).
#pragma once
#include "framework/teacher/pagepen.h"
#include "framework/teacher/worksheet_page.h"
#include "platform/form.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace teacher {

// The preview picture: white, and it keeps its drawing.
class PagePicture : public QWidget {
    Q_OBJECT
public:
    explicit PagePicture(QWidget* parent = nullptr);
    PageTarget page;
protected:
    void paintEvent(QPaintEvent* e) override;
};

// The cell a cell text is drawn into, and the fitting of its size.
struct CellFrame {
    double TableTop = 0.1;          // top of the table, fraction of the page height
    double RowHeight = 0.06;        // fraction of the page height
    double RowTop = 0;              // top of the row being drawn, page units
    double CellLeft = 0;            // left edge of the text, fraction of the page width
    double CellWidth = 0;           // line width of the text, fraction of the printer page width
    int AutoFit = 1;                // 1: the text is fitted to the row height
    double BaseFontSize = 50;       // first size tried, points
    std::int16_t TrialFontSize = 0; // size being tried
    int TextTooBig = 0;             // 1: the last trial did not fit
};

// The frame a relation chart is drawn into, fractions of the page.
struct ChartFrame {
    double ChartLeft = 0, ChartTop = 0, ChartWidth = 0, ChartHeight = 0;
};

class frmPrint : public plat::Form, public PagePen {
    Q_OBJECT
public:
    frmPrint();

    plat::PictureBox* Picture5 = nullptr;   // panel holding the buttons and the preview
    QPushButton* Command9 = nullptr;        // "印刷"
    QPushButton* Command8 = nullptr;        // "戻る"
    PagePicture* Picture1 = nullptr;        // the preview
    plat::PictureBox* Picture4 = nullptr;   // shown instead of the preview while printing unseen
    QLabel* Label1 = nullptr;
    QCheckBox* Check1 = nullptr;            // hidden: checked = draw on the printer
    QCheckBox* Check2 = nullptr;            // hidden: checked = portrait
    QPushButton* Command1 = nullptr;        // hidden: page set-up
    QPushButton* Command12 = nullptr;       // hidden: draw the chosen layout
    QPushButton* Command11 = nullptr;       // hidden: the worksheet table
    QPushButton* Command3 = nullptr;        // hidden: break the cell text and draw it
    QPushButton* Command5 = nullptr;        // hidden: test page
    QPushButton* Command4 = nullptr;        // hidden: blank-fill problems
    QPushButton* Command2 = nullptr;        // hidden: one problem column
    QPushButton* Command7 = nullptr;        // hidden: the relation charts
    QPushButton* Command6 = nullptr;        // hidden: one relation chart
    QPushButton* Command10 = nullptr;       // hidden: label demonstration
    QPushButton* Command13 = nullptr;       // hidden: 百問計算 sheet
    QListWidget* List2 = nullptr;           // hidden: the cell text list
    QListWidget* List3 = nullptr;           // hidden: the blank-fill problems
    QLabel* Picture2 = nullptr;             // hidden: the picture the picture primitives paint
    plat::PictureBox* Picture3 = nullptr;   // hidden: width of the earlier cell text form
    RichTextBox RichTextBox1;               // the line breaker

    // Form state besides the page mapping (PagePen).
    CellFrame cell;
    ChartFrame chart;
    int ProblemColumnVersion = 0;           // 0 answers blanked, 1 answers shown
    std::array<QString, 4> BlockTexts;      // texts of the test page's blocks 1..3
    PageTarget PrinterPage;                 // the printer page being drawn, sent whole at the end

    void Load() override;
    void Activate() override;
    void Unload() override;

    // Clicks, public so that tests run them as the form's code does.
    void Command1_Click();    // page set-up: paper, orientation, target and mapping
    void Command12_Click();   // draws the layout that PrintLayout chooses
    void Command9_Click();    // prints the page, then draws the preview again
    void Command8_Click();    // closes the composer, once a drawing under way has stopped
    void Command11_Click();   // layout 2: the worksheet table
    void Command3_Click();    // breaks the cell text into lines and draws them, unless they overflow the row
    void Command13_Click();   // layout 6: the 百問計算 sheet
    void Command5_Click();    // layout 1: the test page
    void Command10_Click();   // layout 4: the label demonstration
    void Command4_Click();    // layout 3: two problem columns and two relation charts
    void Command2_Click();    // one problem column, version ProblemColumnVersion
    void Command7_Click();    // the relation chart twice: answers hidden on the left, shown on the right
    void Command6_Click();    // one relation chart into the chart frame

    // The cell text, fitted into the current cell.
    void 文字表示3(const QString& text);

    // The drawing primitives under the names the layouts' design gives them; PagePen draws them.
    void 文字(double x, double y, const QString& s, int size, double = 0) { text(x, y, s, size); }
    void 文字2(double x, double y, const QString& s, int size, double = 0) { wrappedLine(x, y, s, size); }
    void ライン(int x1, int y1, int x2, double y2, int width, double colour) { rule(x1, y1, x2, y2, width, colour); }
    void ボックス(int x1, int y1, int x2, double y2, int width, double colour) {
        outline(x1, y1, x2, y2, width, colour);
    }
    void 縦罫線(double, double) {}   // draws nothing
    void 横罫線(double, double) {}   // draws nothing
    void 絵張り付け(int x, int y, int w) { picture(carriedPicture(), x, y, w); }
    void 絵張り付け2(int x, int y, int w, int h) { stretchedPicture(carriedPicture(), x, y, w, h); }
    void 円(double, double, double, double, double, double, double) {}   // draws nothing
    void 四角(int x1, int y1, int x2, int y2, double fore, double fill, double fillStyle, int width) {
        box(x1, y1, x2, y2, {fore, fill, fillStyle, width});
    }
    void ラベル文字(int x, int y, double fore, double fill, double fillStyle, int width, const QString& s,
                 double textColour, int size, int boxFlag) {
        textLabel(x, y, {fore, fill, fillStyle, width}, s, textColour, size, boxFlag);
    }
    void ラベル文字2(int x, int y, int w, int h, double fore, double fill, double fillStyle, int width,
                  const QString& s, double textColour, int size, int boxFlag) {
        labelInBox(x, y, w, h, {fore, fill, fillStyle, width}, s, textColour, size, boxFlag);
    }
    void ラベル文字3(int x, int y, int w, int h, double fore, double fill, double fillStyle, int width,
                  const QString& s, double textColour, int& size, int boxFlag) {
        fittedLabel(x, y, w, h, {fore, fill, fillStyle, width}, s, textColour, size, boxFlag);
    }
    // The earlier cell text form, which nothing calls: wraps at the width of Picture3, draws with 文字.
    void bbb();

private:
    struct TableFrame {
        int rows, cols;
        double offset;
    };
    // Layouts 2 and 6.
    TableFrame startTable();
    void tableCell(int r, int c);
    void rowRule(double offset);
    void closeTable(int rows, int cols, double offset);
    // Layout 1: the test blocks in the print settings and their texts.
    void setUpTestBlocks();
    // Layout 3.
    void fixChartDesignPath();
    void readChartDesign();
    QImage carriedPicture() const { return Picture2->pixmap().toImage(); }

    // The page set-up and the preview.
    double printerWidth_ = 0, printerHeight_ = 0;   // the printer's page as measured at set-up
    std::size_t paintedOps_ = 0;                    // operations the preview showed at its last repaint
    void placePreview();
    void clearPreview();
    // False when the form was unloaded during the yield: the caller stops touching nothing of it.
    [[nodiscard]] bool yieldNow();

    // Drawing under way, and the clicks that wait for it.
    struct Drawing {
        int depth = 0;                  // drawings in progress (they yield to the event loop)
        bool closeRequested = false;    // "戻る" while drawing: close once it stops
        bool printRequested = false;    // "印刷" while drawing: print once it stops
        bool closing = false;
        bool forceDraw = false;         // a cell that fits at no size is drawn at 1 point
    } drawing_;
    bool stopped() const { return drawing_.closeRequested || drawing_.closing; }
    void drawLayout();   // Command12 with the requests that came in while drawing
    void sendPrinterPage();
    void close();

    // Layout 3's chart design file and its records, 20 items each.
    QString chartDesignFile_;
    std::vector<QStringList> chartRecords_;
    bool chartWarned_ = false;
};

}  // namespace teacher
