/*
 * Builds the composer's widgets in design units and runs the page set-up, drawing and printing.
 * Most widgets are hidden and are driven only through their handlers. Command1_Click chooses the
 * target: the preview's page, scaled from the printer's size, or PrinterPage at full printer size.
 * Command12_Click then draws the layout that PrintLayout names into that target. Printing redraws
 * into PrinterPage, replays its recorded operations on the printer, and redraws the preview.
 * Drawings yield to the event loop, so drawing_ counts the drawings in progress and holds "印刷" and
 * "戻る" clicks that arrive meanwhile until the outermost drawing ends.
 */
#include "framework/teacher/frmPrint.h"

#include "framework/foundation/screennames.h"
#include "framework/teacher/ModPrint.h"
#include "platform/printer.h"
#include "platform/screens.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace teacher {

namespace {

// The picture the composer carries: a circle cut into quarters, three of them coloured.
QImage ownPicture() {
    QImage img(240, 160, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(QColor(0xFF, 0xC0, 0x80));
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. Starting at 90°
    // and sweeping 270° fills every quarter but the top-right one.
    p.drawPie(QRectF(40, 10, 140, 140), 90 * 16, 270 * 16);
    // The outline and the cross are drawn unfilled over the pie.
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
    // Before set-up the page has no width; the widget stays white and the scale below never
    // divides by zero.
    if (page.width <= 0) return;
    p.setRenderHint(QPainter::Antialiasing, true);
    // The scale maps the page's width onto the widget's width.
    page.render(p, double(width()) / page.width, 1.0);
}

frmPrint::frmPrint() : plat::Form(fw::screen::frmPrint) {
    setWindowTitle(QStringLiteral("Tamarind42"));
    plat::setBackColor(this, 0xC0FFC0);

    Picture5 = new plat::PictureBox(this);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    plat::setBackColor(Picture5, 0x80C0FF);
    place(Picture5, 0, 0, plat::DesignWidth, plat::DesignHeight);

    // Adopts a widget into Picture5 and places it in design units. Picture1 and Picture4 are
    // created without a parent for this reason.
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
    // Shown instead of the preview only when Activate finds PrintHidePreview set.
    Picture4->hide();

    Command9 = button(QStringLiteral("Command9"), QStringLiteral("印刷"), 14100, 600, 1100, 900, 14);
    Command8 = button(QStringLiteral("Command8"), QStringLiteral("戻る"), 14100, 1800, 1100, 900, 14);
    // button() makes them on the form; they are moved into Picture5 and placed again at the
    // rectangle twips() reports, so they keep their geometry in the new parent.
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
    // Toggling Check1 reruns the page set-up, which switches the target between the preview and
    // PrinterPage.
    connect(Check1, &QCheckBox::toggled, this, [this] { Command1_Click(); });
    connect(Check2, &QCheckBox::toggled, this, [this] {
        Command1_Click();
        // A change of orientation also wipes the preview, so nothing drawn at the old size
        // remains.
        clearPreview();
    });

    // Creates an invisible button wired to a member function; these buttons exist only to be
    // clicked from code.
    auto hidden = [&](QPushButton*& b, const char* name, const QString& caption, void (frmPrint::*click)()) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
    };
    hidden(Command1, "Command1", QStringLiteral("初期化"), &frmPrint::Command1_Click);
    // This button runs drawLayout rather than Command12_Click, so its clicks also honour requests
    // held during the drawing.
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
    Picture2->setPixmap(QPixmap::fromImage(ownPicture()));
    Picture2->hide();
    Picture3 = new plat::PictureBox(this);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    place(Picture3, 0, 0, 4000, 1000);
    Picture3->hide();
}

// ---- load, page set-up and the preview -----------------------------------------------------------------

void frmPrint::Load() {
    auto& m = ModPrint();
    // With auto-print the user gets no buttons; Activate prints and then closes.
    if (num(m.PrintAutoPrint) == 1) {
        Command8->hide();
        Command9->hide();
    }
    fixChartDesignPath();
    setUpTestBlocks();
    // An empty copies setting reads as 0.
    plat::printer().setCopies(whole(num(m.PrintCopies)));
    // PreviewScale is overwritten by Command1_Click according to orientation; PrintFactor stays as
    // set here.
    PreviewScale = 0.6;
    PrintFactor = 0.89;
    Command1_Click();
}

void frmPrint::Command1_Click() {
    plat::Printer& pr = plat::printer();
    pr.setPaperSize(plat::Printer::PaperA4);
    // The preview is 0.63 of the printer page in portrait and 0.8 in landscape.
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
    // The preview uses line factor 1 and the printer uses 6.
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
    // Taken before the 3% growth below, so drawings map onto the unenlarged area while the picture
    // is 3% larger. For a printer width of 5000 in portrait: 3150 mapped, 3244.5 shown.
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
    // Rounded to the nearest whole unit: 3244.5 becomes 3245.
    sizeTo(Picture1, int(std::lround(Picture1->page.width)), int(std::lround(Picture1->page.height)));
    Picture1->update();
}

bool frmPrint::yieldNow() {
    // The preview repaints only when something was drawn since the last time.
    if (PrintMode == 0 && Picture1->page.ops.size() != paintedOps_) {
        paintedOps_ = Picture1->page.ops.size();
        Picture1->update();
    }
    // Passes on yieldFor's answer so the caller can stop.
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
    // The drawing may have ended in a close; nothing more runs on a closing form.
    if (drawing_.closing) return;
    if (num(m.PrintAutoPrint) == 1) {
        Command8->hide();
        Command9->hide();
        Command9_Click();
        // Auto-print ends by closing the composer without any input.
        close();
    }
}

void frmPrint::drawLayout() {
    // The depth lets Command9 and Command8 defer while the drawing yields; only the outermost
    // drawing acts on their requests.
    ++drawing_.depth;
    Command12_Click();
    --drawing_.depth;
    if (drawing_.depth > 0) return;
    // A held close wins over a held print.
    if (drawing_.closeRequested) {
        close();
    } else if (drawing_.printRequested) {
        drawing_.printRequested = false;
        Command9_Click();
    }
}

void frmPrint::Command12_Click() {
    const bool portrait = whole(num(ModPrint().PrintPortrait)) == 1;
    // The check box is changed only when it differs, because the change reruns the set-up and
    // wipes the preview.
    if (Check2->isChecked() != portrait) Check2->setChecked(portrait);
    // Layout 5, 0 and any other value draw nothing. The setting is rounded first, so "2.4" selects
    // layout 2.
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
        // Marks these operations as shown, so yieldNow does not repaint again for them.
        paintedOps_ = Picture1->page.ops.size();
        Picture1->update();
    }
}

void frmPrint::Command9_Click() {
    // A closing form prints nothing.
    if (drawing_.closing) return;
    if (drawing_.depth > 0) {
        // The page on the way is finished first; then it is printed.
        drawing_.printRequested = true;
        return;
    }
    ++drawing_.depth;
    // Checking Check1 reruns the set-up with PrinterPage as the target; PrinterPage is cleared
    // after that, so only this drawing's operations are sent.
    Check1->setChecked(true);
    PrinterPage.clear();
    Command12_Click();
    // If "戻る" or an unload arrived while the drawing yielded, the page is not sent.
    if (!stopped()) sendPrinterPage();   // only a finished page goes to the printer
    PrinterPage.clear();
    // Unchecking switches the target back to the preview, which is redrawn unless a close is
    // pending.
    Check1->setChecked(false);
    if (!stopped()) Command12_Click();
    --drawing_.depth;
    drawing_.printRequested = false;   // a second "印刷" during this print asks for the page just printed
    // A close held during the print is carried out now.
    if (drawing_.depth == 0 && drawing_.closeRequested) close();
}

void frmPrint::sendPrinterPage() {
    plat::Printer& pr = plat::printer();
    pr.setCopies(whole(num(ModPrint().PrintCopies)));
    // Recorded operations are replayed in drawing order. Pen widths are raised to at least 1, and
    // after each box the fill style goes back to 1 before the next operation.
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
            pr.fillStyle = op.fillStyle;
            pr.fillColor = op.fillColor;
            pr.box(op.p1.x(), op.p1.y(), op.p2.x(), op.p2.y(), op.color);
            pr.fillStyle = 1;
            break;
        case PageOp::Picture:
            pr.picture(op.image, op.p1.x(), op.p1.y(), op.p2.x() - op.p1.x(), op.p2.y() - op.p1.y());
            break;
        }
    }
    if (PrinterPage.ops.empty()) pr.newPage();   // an empty layout still gives its sheet
    pr.endDoc();
}

void frmPrint::Command8_Click() {
    // A close during a drawing waits until the drawing stops; drawLayout or Command9_Click carries
    // it out.
    if (drawing_.depth > 0) {
        drawing_.closeRequested = true;
        return;
    }
    close();
}

void frmPrint::close() {
    // The flag makes repeated calls do nothing.
    if (drawing_.closing) return;
    drawing_.closing = true;
    plat::unloadForm(fw::screen::frmPrint);
}

void frmPrint::Unload() {
    // Set again here for unloads that do not come through close(), so drawings in progress and
    // held requests stop. A printer document left open is killed.
    drawing_.closing = true;
    PrinterPage.clear();
    if (plat::printer().inDocument()) plat::printer().killDoc();
}

}  // namespace teacher
