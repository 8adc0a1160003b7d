// The page composer: draws one page of a print layout on the preview picture or on the printer, from
// the print settings. Every position is in page units, 0..10000 across and down the page; the page
// set-up decides where those land, so one layout routine serves the preview and the paper.
#pragma once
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

class frmPrint : public plat::Form {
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

    // Form state.
    int PrintMode = 0;
    PageTarget* PrintTarget = nullptr;
    double PreviewScale = 0.6;
    double PrintFactor = 0.89;
    std::int16_t LineFactor = 1;
    double PageOriginX = 0.005, PageOriginY = 0;
    double TargetWidth = 0, TargetHeight = 0;
    double PrinterPageWidth = 0, PrinterPageHeight = 0;
    double TableTop = 0.1;
    double RowHeight = 0.06;
    double RowTop = 0;
    double CellLeft = 0;
    double CellWidth = 0;
    int AutoFit = 1;
    double BaseFontSize = 50;
    std::int16_t TrialFontSize = 0;
    int TextTooBig = 0;
    double ChartLeft = 0, ChartTop = 0, ChartWidth = 0, ChartHeight = 0;
    int HideAnswerLabels = 0;
    int ProblemColumnVersion = 0;           // version drawn by the problem column
    QString ChartDesignFile;                // stored path of the relation chart design
    std::array<QString, 4> BlockTexts;      // texts of the test page's blocks 1..3
    PageTarget PrinterPage;                 // the printer page being drawn, sent whole at the end

    void Load() override;
    void Activate() override;
    void Unload() override;

    // Clicks, public so that tests run them as the form's code does.
    void Command1_Click();    // page set-up
    void Command12_Click();   // draw the layout
    void Command11_Click();   // layout 2
    void Command3_Click();    // break and draw
    void Command9_Click();    // print
    void Command8_Click();    // back
    void Command5_Click();    // layout 1
    void Command4_Click();    // layout 3
    void Command2_Click();
    void Command7_Click();
    void Command6_Click();
    void Command10_Click();   // layout 4
    void Command13_Click();   // layout 6

    // The cell text, fitted into the current cell.
    void 文字表示3(const QString& text);
    // Drawing primitives, in page units.
    void 文字(double x, double y, const QString& text, int size, double colour = 0);
    void 文字2(double x, double y, const QString& text, int size, double colour = 0);
    void ライン(int x1, int y1, int x2, double y2, int width, double colour);
    void ボックス(int x1, int y1, int x2, double y2, int width, double colour);
    void 縦罫線(double a, double b);
    void 横罫線(double a, double b);
    void 絵張り付け(int x, int y, int w);
    void 絵張り付け2(int x, int y, int w, int h);
    void 円(double a, double b, double c, double d, double e, double f, double g);
    void 四角(int x1, int y1, int x2, int y2, double fore, double fill, double fillStyle, int width);
    void ラベル文字(int x, int y, double fore, double fill, double fillStyle, int width, const QString& text,
                 double textColour, int size, int boxFlag);
    void ラベル文字2(int x, int y, int w, int h, double fore, double fill, double fillStyle, int width,
                  const QString& text, double textColour, int size, int boxFlag);
    void ラベル文字3(int x, int y, int w, int h, double fore, double fill, double fillStyle, int width,
                  const QString& text, double textColour, int& size, int boxFlag);
    void bbb();

    // The texts of the relation chart design, 20 items a record.
    std::vector<QStringList> ChartRecords;

private:
    struct TableFrame {
        int rows, cols;
        double offset;
    };
    TableFrame startTable();
    void frameBox(double x1, double y1, double x2, double y2, double fore, double fill, double fillStyle, int width);
    void centredText(double x, double y, double w, double h, const QString& text, double textColour, double across,
                     double down);
    void tableCell(int r, int c);
    void rowRule(double offset);
    void closeTable(int rows, int cols, double offset);
    double printerWidth_ = 0, printerHeight_ = 0;   // the printer's page as measured at set-up
    int drawing_ = 0;                               // drawing in progress (yields to the event loop)
    bool closeRequested_ = false;                   // "戻る" while drawing: close once it stops
    bool printRequested_ = false;                   // "印刷" while drawing: print once it stops
    bool closing_ = false;
    bool forceDraw_ = false;                        // a cell that fits at no size is drawn at 1 point
    bool chartWarned_ = false;
    std::size_t paintedOps_ = 0;

    double originX() const;
    double originY() const;
    double mapX(double x) const;
    double mapY(double y) const;
    double mapW(double w) const;
    double mapH(double h) const;
    void setFontPoints(double pts);
    // False when the form was unloaded during the yield: the caller stops touching nothing of it.
    [[nodiscard]] bool yieldNow();
    bool stopped() const { return closeRequested_ || closing_; }
    void clearPreview();
    void readChartDesign();
    void drawLayout();          // Command12 with the requests that came in while drawing
    void close();
    void placePreview();
};


}  // namespace teacher
