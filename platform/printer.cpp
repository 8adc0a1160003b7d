#include "platform/printer.h"

#include "platform/form.h"
#include "platform/screens.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

namespace plat {

// ---- Canvas --------------------------------------------------------------------------------------

double Canvas::toPxX(double t) { return t * device()->logicalDpiX() / 1440.0; }
double Canvas::toPxY(double t) { return t * device()->logicalDpiY() / 1440.0; }
double Canvas::penPx() const { return std::max(1, drawWidth); }

void Canvas::applyFont(QPainter& p) {
    QFont f(fontName.isEmpty() ? gothicFamily() : fontName);
    f.setPointSizeF(std::max(1.0, fontSize));
    f.setBold(fontBold);
    p.setFont(f);
}

void Canvas::print(const QString& text) {
    QPainter* p = painter();
    if (!p) return;
    applyFont(*p);
    QFontMetricsF fm(p->font(), device());
    p->setPen(vbColor(foreColor));
    p->drawText(QPointF(toPxX(currentX), toPxY(currentY) + fm.ascent()), text);
    currentX = 0;
    currentY += fm.height() * 1440.0 / device()->logicalDpiY();
    drawn();
}

void Canvas::printAt(double x, double y, const QString& text) {
    currentX = x;
    currentY = y;
    print(text);
}

void Canvas::line(double x1, double y1, double x2, double y2, std::uint32_t color) {
    QPainter* p = painter();
    if (!p) return;
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QPen(vbColor(color), penPx(), Qt::SolidLine, Qt::RoundCap));
    p->drawLine(QPointF(toPxX(x1), toPxY(y1)), QPointF(toPxX(x2), toPxY(y2)));
    currentX = x2;
    currentY = y2;
    drawn();
}

void Canvas::box(double x1, double y1, double x2, double y2, std::uint32_t color, bool filled) {
    QPainter* p = painter();
    if (!p) return;
    QRectF r(QPointF(toPxX(x1), toPxY(y1)), QPointF(toPxX(x2), toPxY(y2)));
    r = r.normalized();
    if (filled) p->fillRect(r, vbColor(color));
    else if (fillColor >= 0) p->fillRect(r, vbColor(std::uint32_t(fillColor)));
    p->setPen(QPen(vbColor(color), penPx(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p->setBrush(Qt::NoBrush);
    p->drawRect(r);
    currentX = x2;
    currentY = y2;
    drawn();
}

void Canvas::pset(double x, double y, std::uint32_t color) {
    QPainter* p = painter();
    if (!p) return;
    const double d = penPx();
    const QPointF c(toPxX(x), toPxY(y));
    if (d <= 1) {
        p->fillRect(QRectF(std::floor(c.x()), std::floor(c.y()), 1, 1), vbColor(color));
    } else {
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(Qt::NoPen);
        p->setBrush(vbColor(color));
        p->drawEllipse(c, d / 2, d / 2);
        p->setBrush(Qt::NoBrush);
        p->setRenderHint(QPainter::Antialiasing, false);
    }
    currentX = x;
    currentY = y;
    drawn();
}

void Canvas::picture(const QImage& image, double x, double y, double w, double h) {
    QPainter* p = painter();
    if (!p) return;
    p->drawImage(QRectF(toPxX(x), toPxY(y), toPxX(w), toPxY(h)), image);
    drawn();
}

double Canvas::textWidth(const QString& text) {
    QFont f(fontName.isEmpty() ? gothicFamily() : fontName);
    f.setPointSizeF(std::max(1.0, fontSize));
    f.setBold(fontBold);
    QFontMetricsF fm(f, device());
    return fm.horizontalAdvance(text) * 1440.0 / device()->logicalDpiX();
}

double Canvas::textHeight(const QString&) {
    QFont f(fontName.isEmpty() ? gothicFamily() : fontName);
    f.setPointSizeF(std::max(1.0, fontSize));
    f.setBold(fontBold);
    QFontMetricsF fm(f, device());
    return fm.height() * 1440.0 / device()->logicalDpiY();
}

// ---- KeptPicture ---------------------------------------------------------------------------------

namespace {
constexpr int ScreenTwipsPerPixel = 15;
constexpr int ScreenDotsPerMeter = 3780;   // 96 dpi
}  // namespace

KeptPicture::KeptPicture(QWidget* parent) : QFrame(parent) {
    setAutoFillBackground(true);
    setTwipsSize(tw_, th_);
}

KeptPicture::~KeptPicture() { endPainting(); }

void KeptPicture::endPainting() {
    if (p_ && p_->isActive()) p_->end();
    p_.reset();
}

void KeptPicture::setTwipsSize(double w, double h) {
    endPainting();
    tw_ = w;
    th_ = h;
    const int pw = std::max(1, int(std::lround(w / ScreenTwipsPerPixel)));
    const int ph = std::max(1, int(std::lround(h / ScreenTwipsPerPixel)));
    img_ = QImage(pw, ph, QImage::Format_RGB32);
    img_.setDotsPerMeterX(ScreenDotsPerMeter);
    img_.setDotsPerMeterY(ScreenDotsPerMeter);
    cls();
}

void KeptPicture::cls() {
    endPainting();
    img_.fill(vbColor(backColor));
    currentX = currentY = 0;
    update();
}

QColor KeptPicture::colorAt(double x, double y) const {
    const int px = int(std::floor(x / ScreenTwipsPerPixel)), py = int(std::floor(y / ScreenTwipsPerPixel));
    if (!img_.valid(px, py)) return QColor();
    return img_.pixelColor(px, py);
}

QPainter* KeptPicture::painter() {
    if (!p_) p_ = std::make_unique<QPainter>();
    if (!p_->isActive()) p_->begin(&img_);
    return p_.get();
}

void KeptPicture::paintEvent(QPaintEvent* e) {
    endPainting();
    QFrame::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(rect(), img_);
}

// ---- Printer -------------------------------------------------------------------------------------

namespace {
QString g_pdfFolder;
int g_pdfNumber = 0;
QStringList g_pdfFiles;
constexpr int PdfResolution = 600;
}  // namespace

void printToPdfFolder(const QString& folder) {
    g_pdfFolder = folder;
    g_pdfNumber = 0;
    g_pdfFiles.clear();
}

QStringList printedPdfFiles() { return g_pdfFiles; }

struct Printer::Doc {
    std::unique_ptr<QPrinter> printer;
    QPainter painter;
    QString pdfPath;
    bool anything = false;   // something was drawn on the current page
};

Printer::Printer() = default;
Printer::~Printer() {
    if (doc_ && doc_->painter.isActive()) doc_->painter.end();
}

Printer& printer() {
    static Printer* p = new Printer;   // lives as long as the process
    return *p;
}

void Printer::setPaperSize(int) {
    // A4 is the one paper the programs print on; other codes keep it.
}

void Printer::setOrientation(int o) { orientation_ = (o == Landscape) ? Landscape : Portrait; }
void Printer::setCopies(int n) { copies_ = std::max(1, n); }

double Printer::width() const {
    const QSizeF mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const double w = std::round(mm.width() / 25.4 * 1440), h = std::round(mm.height() / 25.4 * 1440);
    return orientation_ == Portrait ? w : h;
}

double Printer::height() const {
    const QSizeF mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const double w = std::round(mm.width() / 25.4 * 1440), h = std::round(mm.height() / 25.4 * 1440);
    return orientation_ == Portrait ? h : w;
}

bool Printer::inDocument() const { return doc_ != nullptr; }

void Printer::fail(const QString& text) {
    if (doc_) {
        if (doc_->painter.isActive()) {
            doc_->printer->abort();
            doc_->painter.end();
        }
        if (!doc_->pdfPath.isEmpty()) QFile::remove(doc_->pdfPath);
        doc_.reset();
    }
    if (!failed_) msgBox(text, QStringLiteral("注意"));
    failed_ = true;
}

QPainter* Printer::painter() {
    if (failed_) return nullptr;
    if (doc_) {
        doc_->anything = true;
        return &doc_->painter;
    }
    auto d = std::make_unique<Doc>();
    if (!g_pdfFolder.isEmpty()) {
        d->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        d->printer->setOutputFormat(QPrinter::PdfFormat);
        d->printer->setResolution(PdfResolution);
        d->pdfPath = QDir(g_pdfFolder).filePath(QStringLiteral("doc%1.pdf").arg(g_pdfNumber + 1, 3, 10, QChar('0')));
        d->printer->setOutputFileName(d->pdfPath);
        d->printer->setFullPage(true);
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            fail(QStringLiteral("プリンターが見つかりません。印刷できません。"));
            return nullptr;
        }
        d->printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    d->printer->setPageSize(QPageSize(QPageSize::A4));
    d->printer->setPageOrientation(orientation_ == Portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    if (!g_pdfFolder.isEmpty()) d->printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    d->printer->setCopyCount(copies_);
    d->printer->setDocName(QStringLiteral("印刷"));
    doc_ = std::move(d);
    if (!doc_->painter.begin(doc_->printer.get())) {
        fail(QStringLiteral("印刷できませんでした。プリンターを確かめてください。"));
        return nullptr;
    }
    if (!doc_->pdfPath.isEmpty()) ++g_pdfNumber;
    doc_->anything = true;
    return &doc_->painter;
}

QPaintDevice* Printer::device() {
    if (doc_ && doc_->painter.isActive()) return doc_->printer.get();
    if (!measure_) {
        // Measures texts before a document is open, at a printer's resolution.
        measure_ = std::make_unique<QImage>(8, 8, QImage::Format_RGB32);
        const int dpm = int(std::lround(PdfResolution / 0.0254));
        measure_->setDotsPerMeterX(dpm);
        measure_->setDotsPerMeterY(dpm);
    }
    return measure_.get();
}

bool Printer::newPage() {
    if (failed_) return false;
    if (!doc_) {
        // Nothing drawn yet: the document starts on its first sheet.
        if (!painter()) return false;
        doc_->anything = false;
        return true;
    }
    if (doc_->anything && !doc_->printer->newPage()) {
        fail(QStringLiteral("印刷できませんでした。プリンターを確かめてください。"));
        return false;
    }
    doc_->anything = false;
    currentX = currentY = 0;
    return true;
}

bool Printer::endDoc() {
    const bool ok = !failed_;
    failed_ = false;
    currentX = currentY = 0;
    if (!doc_) return ok;
    const bool ended = doc_->painter.end();
    const QString path = doc_->pdfPath;
    doc_.reset();
    if (!ended) {
        fail(QStringLiteral("印刷できませんでした。プリンターを確かめてください。"));
        failed_ = false;
        return false;
    }
    if (!path.isEmpty()) g_pdfFiles << path;
    return ok;
}

void Printer::killDoc() {
    failed_ = false;
    currentX = currentY = 0;
    if (!doc_) return;
    if (doc_->painter.isActive()) {
        doc_->printer->abort();
        doc_->painter.end();
    }
    if (!doc_->pdfPath.isEmpty()) QFile::remove(doc_->pdfPath);
    doc_.reset();
}

}  // namespace plat
