#include "framework/teacher/frmPrint.h"

#include "framework/foundation/screennames.h"
#include "framework/foundation/state.h"
#include "framework/teacher/ModPrint.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "platform/screens.h"
#include "platform/text.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace teacher {

namespace {

const QString SampleProseA = QStringLiteral(
    "分数は、ひとつのものをいくつかに等しく分けたうちのいくつ分かを表す数です。分母は全部で分けた数を、"
    "分子はそのうちのいくつ分かを表します。約分をすると同じ大きさの分数をいちばん簡単な形で書くことができるのです。");
const QString SampleProseB = QStringLiteral(
    "通分は、分母のちがう分数を同じ分母にそろえることです。分母の最小公倍数を見つけ、分子と分母に同じ数を"
    "かけます。そろえたあとは、分子どうしをたしたりひいたりして答えを出し、最後に約分できるか確かめましょう。");
const QString ChartDesignName = QStringLiteral("関連図データ.txt");
constexpr std::uint32_t AnswerColour = 0xC000;
constexpr int ChartItems = 20;
constexpr int ChartRecordLimit = 100;

std::uint32_t colourOf(double c) {
    if (c < 0 || c > 0xFFFFFF) return 0;
    return std::uint32_t(std::llround(c));
}

int pen(double w) { return whole(w); }

// The picture the composer carries: a circle cut into quarters, three of them coloured.
QImage carriedPicture() {
    QImage img(240, 160, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(QColor(0xFF, 0xC0, 0x80));
    p.drawPie(QRectF(40, 10, 140, 140), 90 * 16, 270 * 16);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(40, 10, 140, 140));
    p.drawLine(QPointF(110, 10), QPointF(110, 150));
    p.drawLine(QPointF(40, 80), QPointF(180, 80));
    return img;
}

}  // namespace

PagePicture::PagePicture(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    plat::setBackColor(this, 0xFFFFFF);
}

void PagePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (page.width <= 0) return;
    p.setRenderHint(QPainter::Antialiasing, true);
    page.render(p, double(width()) / page.width, 1.0);
}

frmPrint::frmPrint() : plat::Form(fw::screen::frmPrint) {
    setWindowTitle(QStringLiteral("Tamarind42"));
    plat::setBackColor(this, 0xC0FFC0);

    Picture5 = new plat::PictureBox(this);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    plat::setBackColor(Picture5, 0x80C0FF);
    place(Picture5, 0, 0, plat::DesignWidth, plat::DesignHeight);

    auto child = [&](QWidget* w, const QString& name, int l, int t, int wd, int h) {
        w->setParent(Picture5);
        w->setObjectName(name);
        place(w, l, t, wd, h);
    };
    Picture1 = new PagePicture;
    child(Picture1, QStringLiteral("Picture1"), 150, 150, 7000, 10000);
    Picture4 = new plat::PictureBox;
    child(Picture4, QStringLiteral("Picture4"), 1500, 4000, 9000, 2400);
    plat::setBackColor(Picture4, 0xC0FFFF);
    Picture4->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1 = new QLabel(QStringLiteral("印刷中　しばらくお待ちください"), Picture4);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    place(Label1, 0, 600, 9000, 1200);
    setFont(Label1, 28, true);
    Picture4->hide();

    Command9 = button(QStringLiteral("Command9"), QStringLiteral("印刷"), 14100, 600, 1100, 900, 14);
    Command8 = button(QStringLiteral("Command8"), QStringLiteral("戻る"), 14100, 1800, 1100, 900, 14);
    for (QPushButton* b : {Command9, Command8}) {
        b->setParent(Picture5);
        place(b, twips(b).x(), twips(b).y(), twips(b).width(), twips(b).height());
        b->show();
    }
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });

    Check1 = new QCheckBox(QStringLiteral("印刷"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->hide();
    Check2 = new QCheckBox(QStringLiteral("縦横"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setChecked(true);
    Check2->hide();
    connect(Check1, &QCheckBox::toggled, this, [this] { Command1_Click(); });
    connect(Check2, &QCheckBox::toggled, this, [this] {
        Command1_Click();
        clearPreview();
    });

    auto hidden = [&](QPushButton*& b, const char* name, const QString& caption, void (frmPrint::*click)()) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
    };
    hidden(Command1, "Command1", QStringLiteral("初期化"), &frmPrint::Command1_Click);
    hidden(Command12, "Command12", QString(), &frmPrint::drawLayout);
    hidden(Command11, "Command11", QStringLiteral("３列以上"), &frmPrint::Command11_Click);
    hidden(Command3, "Command3", QStringLiteral("複数行表示"), &frmPrint::Command3_Click);
    hidden(Command5, "Command5", QStringLiteral("いろいろ表示"), &frmPrint::Command5_Click);
    hidden(Command4, "Command4", QStringLiteral("空欄問題を並べる１"), &frmPrint::Command4_Click);
    hidden(Command2, "Command2", QStringLiteral("空欄問題を並べる２"), &frmPrint::Command2_Click);
    hidden(Command7, "Command7", QStringLiteral("関連図"), &frmPrint::Command7_Click);
    hidden(Command6, "Command6", QStringLiteral("関連図"), &frmPrint::Command6_Click);
    hidden(Command10, "Command10", QStringLiteral("ラベルを配置"), &frmPrint::Command10_Click);
    hidden(Command13, "Command13", QString(), &frmPrint::Command13_Click);

    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->hide();
    List3 = new QListWidget(this);
    List3->setObjectName(QStringLiteral("List3"));
    List3->hide();
    Picture2 = new QLabel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setPixmap(QPixmap::fromImage(carriedPicture()));
    Picture2->hide();
    Picture3 = new plat::PictureBox(this);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    place(Picture3, 0, 0, 4000, 1000);
    Picture3->hide();
}

// ---- page set-up and mapping ---------------------------------------------------------------------

void frmPrint::Load() {
    auto& m = ModPrint();
    if (num(m.PrintAutoPrint) == 1) {
        Command8->hide();
        Command9->hide();
    }
    QString app = fw::S().folders.AppFolder;
    if (app.isEmpty()) app = plat::programFolder() + QLatin1Char('/');
    ChartDesignFile = app + QStringLiteral("\\") + ChartDesignName;
    const double left[] = {0, 0.1, 0.1, 0.5}, top[] = {0, 0.1, 0.5, 0.5};
    const double wide[] = {0, 0.8, 0.3, 0.4}, high[] = {0, 0.1, 0.1, 0.3};
    for (int i = 1; i <= 3; ++i) {
        m.PrintBlockX[i] = left[i];
        m.PrintBlockY[i] = top[i];
        m.PrintBlockW[i] = wide[i];
        m.PrintBlockH[i] = high[i];
        m.PrintBlockFit[i] = 1;
        m.PrintBlockFontSize[i] = 30;
    }
    BlockTexts = {QString(), SampleProseA, SampleProseB, SampleProseB};
    plat::printer().setCopies(whole(num(m.PrintCopies)));
    PreviewScale = 0.6;
    PrintFactor = 0.89;
    Command1_Click();
}

void frmPrint::Command1_Click() {
    plat::Printer& pr = plat::printer();
    pr.setPaperSize(plat::Printer::PaperA4);
    if (Check2->isChecked()) {
        pr.setOrientation(plat::Printer::Portrait);
        PreviewScale = 0.63;
    } else {
        pr.setOrientation(plat::Printer::Landscape);
        PreviewScale = 0.8;
    }
    PrintMode = Check1->isChecked() ? 1 : 0;
    PageOriginX = 0.005;
    PageOriginY = 0;
    printerWidth_ = pr.width();
    printerHeight_ = pr.height();
    if (PrintMode == 0) {
        PrintTarget = &Picture1->page;
        LineFactor = 1;
        Picture1->page.width = PreviewScale * printerWidth_;
        Picture1->page.height = PreviewScale * printerHeight_;
    } else {
        PrintTarget = &PrinterPage;
        LineFactor = 6;
        PrinterPage.width = printerWidth_;
        PrinterPage.height = printerHeight_;
    }
    PrinterPageWidth = 1.06 * printerWidth_;
    PrinterPageHeight = 1.05 * printerHeight_;
    TargetWidth = PrintTarget->width;
    TargetHeight = PrintTarget->height;
    // The preview grows 3% beyond the page area; the printer keeps its paper.
    if (PrintMode == 0) {
        Picture1->page.width *= 1.03;
        Picture1->page.height *= 1.03;
        placePreview();
    }
}

void frmPrint::placePreview() {
    sizeTo(Picture1, int(std::lround(Picture1->page.width)), int(std::lround(Picture1->page.height)));
    Picture1->update();
}

double frmPrint::originX() const {
    return PrintMode == 0 ? TargetWidth * PageOriginX : PrintFactor * PrinterPageWidth * PageOriginX;
}
double frmPrint::originY() const {
    return PrintMode == 0 ? TargetHeight * PageOriginY : PrintFactor * PrinterPageHeight * PageOriginY;
}
double frmPrint::mapW(double w) const {
    return PrintMode == 0 ? w * TargetWidth / 10000 : PrintFactor * w * PrinterPageWidth / 10000;
}
double frmPrint::mapH(double h) const {
    return PrintMode == 0 ? h * TargetHeight / 10000 : PrintFactor * h * PrinterPageHeight / 10000;
}
double frmPrint::mapX(double x) const { return originX() + mapW(x); }
double frmPrint::mapY(double y) const { return originY() + mapH(y); }

void frmPrint::setFontPoints(double pts) { PrintTarget->fontPoints = pts; }

bool frmPrint::yieldNow() {
    // The preview repaints only when something was drawn since the last time.
    if (PrintMode == 0 && Picture1->page.ops.size() != paintedOps_) {
        paintedOps_ = Picture1->page.ops.size();
        Picture1->update();
    }
    return plat::yieldFor(this);
}

void frmPrint::clearPreview() {
    Picture1->page.clear();
    Picture1->update();
}

// ---- activation, drawing, printing, closing ------------------------------------------------------

void frmPrint::Activate() {
    auto& m = ModPrint();
    place(Picture5, 0, 0, plat::DesignWidth, plat::DesignHeight);
    const bool hidePreview = num(m.PrintHidePreview) == 1;
    Picture1->setVisible(!hidePreview);
    Picture4->setVisible(hidePreview);
    drawLayout();
    if (closing_) return;
    if (num(m.PrintAutoPrint) == 1) {
        Command8->hide();
        Command9->hide();
        Command9_Click();
        close();
    }
}

void frmPrint::drawLayout() {
    ++drawing_;
    Command12_Click();
    --drawing_;
    if (drawing_ > 0) return;
    if (closeRequested_) {
        close();
    } else if (printRequested_) {
        printRequested_ = false;
        Command9_Click();
    }
}

void frmPrint::Command12_Click() {
    const bool portrait = whole(num(ModPrint().PrintPortrait)) == 1;
    if (Check2->isChecked() != portrait) Check2->setChecked(portrait);
    switch (whole(num(ModPrint().PrintLayout))) {
    case 1: Command5_Click(); break;
    case 2: Command11_Click(); break;
    case 3: Command4_Click(); break;
    case 4: Command10_Click(); break;
    case 6: Command13_Click(); break;
    default: break;
    }
    // What was drawn after the last yield shows too: the preview repaints once the page is complete.
    if (PrintMode == 0) {
        paintedOps_ = Picture1->page.ops.size();
        Picture1->update();
    }
}

void frmPrint::Command9_Click() {
    if (closing_) return;
    if (drawing_ > 0) {
        // The page on the way is finished first; then it is printed.
        printRequested_ = true;
        return;
    }
    ++drawing_;
    Check1->setChecked(true);
    PrinterPage.clear();
    Command12_Click();
    if (!stopped()) {
        // Only a finished page goes to the printer.
        plat::Printer& pr = plat::printer();
        pr.setCopies(whole(num(ModPrint().PrintCopies)));
        for (const PageOp& op : PrinterPage.ops) {
            switch (op.kind) {
            case PageOp::Text:
                pr.fontSize = op.fontPoints;
                pr.foreColor = op.color;
                pr.printAt(op.p1.x(), op.p1.y(), op.text);
                break;
            case PageOp::Line:
                pr.drawWidth = std::max(1, op.pen);
                pr.line(op.p1.x(), op.p1.y(), op.p2.x(), op.p2.y(), op.color);
                break;
            case PageOp::Box:
                pr.drawWidth = std::max(1, op.pen);
                pr.fillColor = op.fillStyle == 0 ? std::int64_t(op.fillColor) : -1;
                pr.box(op.p1.x(), op.p1.y(), op.p2.x(), op.p2.y(), op.color);
                pr.fillColor = -1;
                break;
            case PageOp::Picture:
                pr.picture(op.image, op.p1.x(), op.p1.y(), op.p2.x() - op.p1.x(), op.p2.y() - op.p1.y());
                break;
            }
        }
        if (PrinterPage.ops.empty()) pr.newPage();   // an empty layout still gives its sheet
        pr.endDoc();
    }
    PrinterPage.clear();
    Check1->setChecked(false);
    if (!stopped()) Command12_Click();
    --drawing_;
    printRequested_ = false;   // a second "印刷" during this print asks for the page just printed
    if (drawing_ == 0 && closeRequested_) close();
}

void frmPrint::Command8_Click() {
    if (drawing_ > 0) {
        closeRequested_ = true;
        return;
    }
    close();
}

void frmPrint::close() {
    if (closing_) return;
    closing_ = true;
    plat::unloadForm(fw::screen::frmPrint);
}

void frmPrint::Unload() {
    closing_ = true;
    PrinterPage.clear();
    if (plat::printer().inDocument()) plat::printer().killDoc();
}

// ---- layout 2: the worksheet table ----------------------------------------------------------------

// One cell of the worksheet table: its place, its column's fixed font where it has one, its text.
void frmPrint::tableCell(int r, int c) {
    auto& m = ModPrint();
    auto& st = fw::S();
    CellLeft = m.PrintColLeft[c] + 0.01;
    CellWidth = 0.95 * (m.PrintColLeft[c + 1] - m.PrintColLeft[c]);
    RowTop = 10000 * (TableTop + (r - 1) * RowHeight);
    const int fixed = c <= 10 ? st.identity.PrintColFixedFlag[c] : 0;
    m.PrintColFixed = QString::number(fixed);
    if (fixed == 1) BaseFontSize = st.identity.PrintColFontSize[c];
    文字表示3(m.cell(r, c));
}

void frmPrint::Command11_Click() {
    auto& m = ModPrint();
    if (PrintMode == 0) clearPreview();
    BaseFontSize = m.PrintBaseFontSize.isEmpty() ? 50 : num(m.PrintBaseFontSize);
    const auto [rows, cols, offset] = startTable();
    for (int r = 0; r <= rows && !stopped(); ++r) {
        for (int c = 1; c <= cols && !stopped(); ++c) {
            tableCell(r, c);
        }
        if (stopped()) return;
        rowRule(offset);
    }
    closeTable(rows, cols, offset);
}

// The question table of the settings: its rows fill the page below the heading.
frmPrint::TableFrame frmPrint::startTable() {
    auto& m = ModPrint();
    AutoFit = 1;
    const int rows = whole(num(m.PrintRowCount));
    const int cols = std::min(whole(num(m.PrintColCount)), PrintTableCols - 1);
    RowHeight = rows != 0 ? 0.9 / rows : 0.9;
    TableTop = 0.1;
    return {rows, cols, num(m.PrintRuleOffset)};
}

// The rule under the row just drawn, unless the settings leave rules out.
void frmPrint::rowRule(double offset) {
    if (num(ModPrint().PrintNoHRules) != 0) return;
    const double y = RowTop - 100 + offset;
    ライン(0, whole(y), 10000, y, 1, 0);
}

// The rule under the last row and the column rules of the whole table.
void frmPrint::closeTable(int rows, int cols, double offset) {
    auto& m = ModPrint();
    const int r = rows + 1;
    RowTop = 10000 * (TableTop + (r - 1) * RowHeight);
    const double closingY = RowTop - 100 + offset;
    if (num(m.PrintNoHRules) == 0) ライン(0, whole(closingY), 10000, closingY, 1, 0);
    if (num(m.PrintNoVRules) == 0) {
        const double top = 10000 * (TableTop - RowHeight) - 100 + offset;
        for (int c = 1; c <= cols + 1; ++c)
            ライン(whole(10000 * m.PrintColLeft[c]), whole(top), whole(10000 * m.PrintColLeft[c]), closingY, 1, 0);
    }
}

void frmPrint::文字表示3(const QString& text) {
    TextTooBig = 0;
    List2->clear();
    List2->addItem(text);
    if (num(ModPrint().PrintColFixed) == 0) {
        TrialFontSize = std::int16_t(std::clamp(whole(BaseFontSize), 1, 32767));
        for (;;) {
            TextTooBig = 0;
            Command3_Click();
            if (TextTooBig != 1 || stopped()) break;
            if (TrialFontSize <= 1) {
                // Fits at no size: drawn at the smallest.
                forceDraw_ = true;
                TextTooBig = 0;
                Command3_Click();
                forceDraw_ = false;
                break;
            }
            --TrialFontSize;
        }
    } else {
        TrialFontSize = std::int16_t(std::clamp(whole(BaseFontSize), 1, 32767));
        TextTooBig = 0;
        Command3_Click();
    }
}

void frmPrint::Command3_Click() {
    RichTextBox1.setWidth(CellWidth * printerWidth_);
    RichTextBox1.setFontSize(TrialFontSize);
    double L = TrialFontSize * 300.0 / 12;
    if (PrintMode == 0) L *= PreviewScale;
    if (!yieldNow() || stopped()) return;
    std::vector<QStringList> items;
    for (int i = 0; i < List2->count(); ++i) items.push_back(breakLines(RichTextBox1, List2->item(i)->text()));
    const bool fitted = num(ModPrint().PrintColFixed) == 0;
    if (AutoFit == 1 && fitted && !forceDraw_) {
        for (const QStringList& lines : items) {
            if ((lines.size() + 1) * L >= TargetHeight * RowHeight) {
                TextTooBig = 1;
                return;
            }
        }
    }
    if (!yieldNow() || stopped()) return;
    int n = 1;
    for (const QStringList& lines : items)
        for (const QString& line : lines) {
            文字2(10000 * CellLeft, RowTop + 10000 * (n - 1) * L / TargetHeight, line, TrialFontSize, 0);
            ++n;
        }
}

// ---- drawing primitives ---------------------------------------------------------------------------

void frmPrint::文字(double x, double y, const QString& text, int size, double) {
    setFontPoints(PrintMode == 0 ? PreviewScale * size : PrintFactor * size);
    PrintTarget->text(QPointF(mapX(x), mapY(y)), text, 0);
}

void frmPrint::文字2(double x, double y, const QString& text, int size, double) {
    setFontPoints(PrintMode == 0 ? 0.9 * PreviewScale * size : PrintFactor * size);
    PrintTarget->text(QPointF(mapX(x), mapY(y)), text, 0);
}

void frmPrint::ライン(int x1, int y1, int x2, double y2, int width, double colour) {
    PrintTarget->line(QPointF(mapX(x1), mapY(y1)), QPointF(mapX(x2), mapY(y2)), pen(0.6 * LineFactor * width),
                      colourOf(colour));
}

void frmPrint::ボックス(int x1, int y1, int x2, double y2, int width, double colour) {
    PrintTarget->box(QPointF(mapX(x1), mapY(y1)), QPointF(mapX(x2), mapY(y2)), pen(0.6 * LineFactor * width),
                     colourOf(colour), 1, 0);
}

void frmPrint::縦罫線(double, double) {}
void frmPrint::横罫線(double, double) {}
void frmPrint::円(double, double, double, double, double, double, double) {}

void frmPrint::絵張り付け(int x, int y, int w) {
    const QImage img = Picture2->pixmap().toImage();
    if (img.isNull() || img.width() == 0 || TargetHeight == 0) return;
    const double hPage = double(w) * img.height() / img.width() * TargetWidth / TargetHeight;
    PrintTarget->picture(img, QPointF(mapX(x), mapY(y)), QSizeF(mapW(w), mapH(hPage)));
}

void frmPrint::絵張り付け2(int x, int y, int w, int h) {
    const QImage img = Picture2->pixmap().toImage();
    PrintTarget->picture(img, QPointF(mapX(x), mapY(y)), QSizeF(mapW(w), mapH(h)));
}

void frmPrint::四角(int x1, int y1, int x2, int y2, double fore, double fill, double fillStyle, int width) {
    frameBox(x1, y1, x2, y2, fore, fill, fillStyle, width);
}

// The outlined and filled box of 四角 and the labels, corners in the 0..10000 frame.
void frmPrint::frameBox(double x1, double y1, double x2, double y2, double fore, double fill, double fillStyle,
                        int width) {
    PrintTarget->box(QPointF(mapX(x1), mapY(y1)), QPointF(mapX(x2), mapY(y2)), pen(double(LineFactor) * width),
                     colourOf(fore), whole(fillStyle), colourOf(fill));
}

// A label's text centred in its box (0..10000 frame); across and down turn the measured text into it.
void frmPrint::centredText(double x, double y, double w, double h, const QString& text, double textColour,
                           double across, double down) {
    const double tw = 10000 * PrintTarget->textWidth(text) / across;
    const double th = 10000 * PrintTarget->textHeight(text) / down;
    PrintTarget->text(QPointF(mapX(x + (w - tw) / 2), mapY(y + (h - th) / 2)), text, colourOf(textColour));
}

void frmPrint::ラベル文字(int x, int y, double fore, double fill, double fillStyle, int width, const QString& text,
                      double textColour, int size, int boxFlag) {
    setFontPoints(PrintMode == 0 ? 1.046 * PreviewScale * size : double(size));
    double bw = 0, bh = 0;
    if (boxFlag == 1 && TargetWidth > 0 && TargetHeight > 0) {
        const double aw = 10000 * PrintTarget->textWidth(QStringLiteral("あ")) / TargetWidth;
        const double ah = 10000 * PrintTarget->textHeight(QStringLiteral("あ")) / TargetHeight;
        bw = std::nearbyint((text.size() + 1) * aw);
        bh = std::nearbyint(1.5 * ah);
        frameBox(x, y, x + bw, y + bh, fore, fill, fillStyle, width);
    }
    if (boxFlag <= 1 && TargetWidth > 0 && TargetHeight > 0)
        centredText(x, y, bw, bh, text, textColour, TargetWidth, TargetHeight);
}

void frmPrint::ラベル文字2(int x, int y, int w, int h, double fore, double fill, double fillStyle, int width,
                       const QString& text, double textColour, int size, int boxFlag) {
    setFontPoints(PrintMode == 0 ? 1.046 * PreviewScale * size : 1.1 * PrintFactor * size);
    if (boxFlag == 1) frameBox(x, y, x + w, y + h, fore, fill, fillStyle, width);
    if (HideAnswerLabels == 1 && colourOf(textColour) != AnswerColour) return;
    if (boxFlag > 1) return;
    const double across = PrintMode == 0 ? TargetWidth : PrinterPageWidth;
    const double down = PrintMode == 0 ? TargetHeight : PrinterPageHeight;
    if (across <= 0 || down <= 0) return;
    centredText(x, y, w, h, text, textColour, across, down);
}

void frmPrint::ラベル文字3(int x, int y, int w, int h, double fore, double fill, double fillStyle, int width,
                       const QString& text, double textColour, int& size, int boxFlag) {
    const double wLimit = PrintMode == 0 ? 0.9 * w * TargetWidth / 10000
                                         : 0.95 * PrintFactor * w * TargetWidth / 10000;
    const double hLimit = PrintMode == 0 ? 0.9 * h * TargetHeight / 10000
                                         : 0.95 * PrintFactor * h * TargetHeight / 10000;
    // Both loops stop at a size of 0: nothing smaller can be drawn.
    do {
        --size;
        setFontPoints(size);
    } while (size > 0 && text.size() * PrintTarget->textWidth(QStringLiteral("あ")) >= wLimit);
    do {
        --size;
        setFontPoints(size);
    } while (size > 0 && PrintTarget->textHeight(QStringLiteral("あ")) >= hLimit);
    ラベル文字2(x, y, w, h, fore, fill, fillStyle, width, text, textColour, size, boxFlag);
}

void frmPrint::bbb() {
    // The earlier cell text form: wraps at the width of Picture3 and prints with 文字.
    RichTextBox1.setWidth(PreviewScale * twips(Picture3).width());
    RichTextBox1.setFontSize(TrialFontSize);
    const double L = TrialFontSize * 300.0 / 12 * (PrintMode == 0 ? PreviewScale : 1);
    int n = 0;
    for (int i = 0; i < List2->count(); ++i)
        for (const QString& line : breakLines(RichTextBox1, List2->item(i)->text())) {
            if (TargetHeight > 0) 文字(10000 * CellLeft, RowTop + 10000 * n * L / TargetHeight, line, TrialFontSize);
            ++n;
        }
}

// ---- layout 1: the test page ------------------------------------------------------------------------

void frmPrint::Command5_Click() {
    auto& m = ModPrint();
    PageOriginX = 0;
    PageOriginY = 0;
    if (PrintMode == 0) clearPreview();
    if (!yieldNow() || stopped()) return;
    四角(0, 0, 10000, 10000, 0, 0, 1, 2);
    文字(1000, 100, QStringLiteral("印刷実験"), 40);
    絵張り付け(6500, 50, 2200);
    ライン(5000, 0, 5000, 10000, 1, 0);
    for (int i = 1; i <= 10; ++i) ライン(1000 * i, 0, 1000 * i, 10000, 1, 0);
    for (int i = 1; i <= 9; ++i) ライン(0, 1000 * i, 1000, 1000 * i, 1, 0);
    ライン(0, 4000, 5000, 4000, 5, 0);
    for (int i = 1; i <= 3 && !stopped(); ++i) {
        AutoFit = whole(m.PrintBlockFit[i]);
        CellWidth = m.PrintBlockW[i];
        RowHeight = m.PrintBlockH[i];
        TableTop = m.PrintBlockY[i] + 0.1 * RowHeight;
        CellLeft = m.PrintBlockX[i] + 0.05 * CellWidth;
        BaseFontSize = m.PrintBlockFontSize[i];
        RowTop = 10000 * TableTop;
        四角(whole(10000 * m.PrintBlockX[i]), whole(10000 * m.PrintBlockY[i]),
             whole(10000 * (m.PrintBlockX[i] + m.PrintBlockW[i])), whole(10000 * (m.PrintBlockY[i] + m.PrintBlockH[i])),
             0, 0, 1, 2);
        文字表示3(BlockTexts[i]);
    }
}

// ---- layout 3: blank-fill problems and the relation chart ------------------------------------------

void frmPrint::readChartDesign() {
    ChartRecords.clear();
    plat::ItemReader in;
    if (!in.open(ChartDesignFile)) {
        if (!chartWarned_)
            plat::msgBox(QStringLiteral("「%1」が見つかりません。").arg(ChartDesignName), QStringLiteral("注意"));
        chartWarned_ = true;
        return;
    }
    while (!in.atEnd() && int(ChartRecords.size()) < ChartRecordLimit) {
        QStringList rec;
        rec << QString();   // fields are numbered from 1
        for (int i = 1; i <= ChartItems; ++i) rec << in.nextText();
        ChartRecords.push_back(rec);
    }
}

void frmPrint::Command4_Click() {
    if (PrintMode == 0) clearPreview();
    List3->clear();
    readChartDesign();
    for (const QStringList& rec : ChartRecords)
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

namespace {
// The printed problem: the marker after each "【" removed, cut before the first "＊".
QString answeredProblem(QString t) {
    for (int at = t.indexOf(QStringLiteral("【")); at >= 0; at = t.indexOf(QStringLiteral("【"), at + 1))
        t.remove(at + 1, 1);
    const int star = t.indexOf(QStringLiteral("＊"));
    return star >= 0 ? t.left(star) : t;
}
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

void frmPrint::Command2_Click() {
    double L = 10 * 250.0 / 12;
    if (PrintMode == 0) L *= PreviewScale;
    if (TargetHeight <= 0) return;
    auto yAt = [&](double a) { return 10000 * a * L / TargetHeight; };
    const int count = List3->count();
    double a = 0;
    for (int i = 0; i <= count && !stopped(); ++i) {
        a += 1;
        if (i > 0) {
            const QString answered = answeredProblem(List3->item(i - 1)->text());
            const QStringList right = breakLines(RichTextBox1, answered);
            const QStringList left = breakLines(RichTextBox1, blankedProblem(answered));
            const QStringList& mine = ProblemColumnVersion == 1 ? right : left;
            const int lines = std::max(right.size(), left.size());
            文字2(0, yAt(a), QStringLiteral("〔%1〕").arg(i), whole(0.8 * 10));
            // Both columns give a problem the same number of lines, so that they stay side by side.
            for (int n = 0; n < lines; ++n) {
                if (n > 0) a += 1;
                if (n < mine.size()) 文字2(300, yAt(a), mine[n], 10);
            }
        }
        const double y = yAt(a + 1.25);
        ライン(0, whole(y), 4000, y, 1, 0);
        a += 0.5;
    }
}

void frmPrint::Command7_Click() {
    PageOriginX = 0.005;
    PageOriginY = 0;
    ライン(5000, 0, 5000, 10000, 4, 0);
    HideAnswerLabels = 1;
    ChartLeft = 0.05;
    ChartTop = 0.05;
    ChartWidth = 0.4;
    ChartHeight = 0.45;
    Command6_Click();
    HideAnswerLabels = 0;
    ChartLeft = 0.55;
    Command6_Click();
}

void frmPrint::Command6_Click() {
    const double X = ChartLeft, Y = ChartTop, W = ChartWidth, H = ChartHeight;
    auto px = [&](double u) { return whole(10000 * (X + W * u / 10000)); };
    auto py = [&](double v) { return whole(10000 * (Y + H * v / 10000)); };
    auto field = [](const QStringList& rec, int i) { return plat::Val(rec.value(i)); };
    四角(whole(10000 * X), whole(10000 * Y), whole(10000 * (X + W)), whole(10000 * (Y + H)), 0, 0, 1, 2);
    const QPixmap carried = Picture2->pixmap();
    for (const QStringList& rec : ChartRecords) {
        if (rec[2] != QStringLiteral("Image1")) continue;
        QString app = fw::S().folders.AppFolder;
        if (app.isEmpty()) app = plat::programFolder() + QLatin1Char('/');
        QImage img(plat::resolve(app + rec[8]));
        if (img.isNull()) continue;   // a missing picture leaves its place empty
        Picture2->setPixmap(QPixmap::fromImage(img));
        絵張り付け2(px(field(rec, 4)), py(field(rec, 5)), whole(W * field(rec, 6)), whole(H * field(rec, 7)));
    }
    Picture2->setPixmap(carried);
    for (const QStringList& rec : ChartRecords) {
        if (!rec[2].startsWith(QStringLiteral("Line"))) continue;
        const double y2 = 10000 * (Y + H * field(rec, 7) / 10000);
        ライン(px(field(rec, 4)), py(field(rec, 5)), px(field(rec, 6)), y2, whole(field(rec, 9)), 0);
    }
    for (const QStringList& rec : ChartRecords) {
        if (rec[2] != QStringLiteral("Label1")) continue;
        ラベル文字2(px(field(rec, 4)), py(field(rec, 5)), whole(W * field(rec, 6)), whole(H * field(rec, 14)), 0,
                  0xFFFFFF, 0, 1, rec[10], 0, whole(W * field(rec, 13)), whole(field(rec, 12)));
    }
    for (const QStringList& rec : ChartRecords) {
        if (rec[2] != QStringLiteral("Label1")) continue;
        const QString marker = rec[18].trimmed();
        const int star = marker.indexOf(QLatin1Char('*'));
        if (marker == QStringLiteral("*") || star <= 0 || star == marker.size() - 1) continue;
        const double u = plat::Val(marker.left(star)), v = plat::Val(marker.mid(star + 1));
        四角(px(u), py(v), whole(px(u) + 0.02 * 10000 * W), whole(py(v) + 0.02 * 10000 * H), 0, 0, 4, 2);
    }
}

// ---- layout 4: label demonstration -----------------------------------------------------------------

void frmPrint::Command10_Click() {
    const QString one = QStringLiteral("分");
    const QString four = QStringLiteral("約分練習");
    int size = 40;
    ラベル文字3(5000, 5000, 700, 500, 0, 0xFFFFFF, 0, 1, one, 0, size, 1);
    size = 40;
    ラベル文字3(5000, 6000, 4000, 500, 0, 0xFFFFFF, 0, 1, four, 0, size, 1);
    size = 40;
    ラベル文字3(7000, 7000, 1000, 500, 0, 0xFFFFFF, 0, 1, four, 0, size, 1);
    ラベル文字(1000, 5000, 0, 0xFFFFFF, 0, 1, one, 0, 20, 1);
    ラベル文字(1000, 6000, 0, 0xFFFFFF, 0, 1, QStringLiteral("３．１４"), 0, 30, 1);
    ラベル文字(1000, 7000, 0, 0xFFFFFF, 0, 1, four, 0, 40, 1);
}

// ---- layout 6: the 百問計算 sheet -----------------------------------------------------------------

void frmPrint::Command13_Click() {
    auto& m = ModPrint();
    const double E = 10000 * m.PrintColLeft[5];
    if (PrintMode == 0) clearPreview();
    BaseFontSize = m.PrintBaseFontSize.isEmpty() ? 50 : num(m.PrintBaseFontSize);
    文字(200, 100, QStringLiteral("百問計算"), 30);
    文字(300, 550, m.PrintTitle, 20);
    文字(2800, 150, QStringLiteral("　月　日　　名前（     　　     　）　タイム＝  　　分  　　秒 "), 12);
    文字(E + 600, 150, QStringLiteral("　答え"), 15);
    文字(E + 200, 400, QStringLiteral("　切り取るか裏に折って使いましょう"), 6);
    for (int y : {1, 500, 10000}) ライン(0, y, 10000, y, 1, 0);
    ライン(whole(E + 200), 0, whole(E + 200), 10000, 1, 0);

    const auto [rows, cols, offset] = startTable();
    for (int r = 1; r <= rows && !stopped(); ++r) {
        for (int c = 1; c <= cols && !stopped(); ++c) {
            tableCell(r, c);
            if (c != 5) {
                const double y = RowTop - 100 + offset;
                const int left = whole(10000 * m.PrintColLeft[c]);
                ボックス(left + 1280, whole(y + 20), left + 2050, y + 350, 1, 0);
            }
        }
        if (stopped()) return;
        rowRule(offset);
    }
    closeTable(rows, cols, offset);
}

}  // namespace teacher
