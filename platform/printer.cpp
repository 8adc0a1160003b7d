/*
 * Draws in twips through Canvas. Each drawing call turns twips into device pixels from the
 * surface's logical dpi, gets a painter from the subclass and then calls drawn(). KeptPicture
 * draws on an RGB32 image at 15 twips a pixel, fills it lazily after cls, and shows it scaled in
 * the widget. Printer opens a document on its first painter() call, either as a numbered PDF in a
 * test folder or as a spooled PDF for the default CUPS queue; endDoc sends the spool and watches
 * the job. A failure is shown once, and the rest of the document is dropped until endDoc or
 * killDoc.
 */
#include "platform/printer.h"

#include "platform/form.h"
#include "platform/screens.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <cups/cups.h>

namespace plat {

// ---- Canvas --------------------------------------------------------------------------------------

double Canvas::toPxX(double t) { return t * device()->logicalDpiX() / 1440.0; }
// 1440 twips make an inch, so at 600 dpi 1440 twips are 600 pixels.
double Canvas::toPxY(double t) { return t * device()->logicalDpiY() / 1440.0; }
// A pen width of zero or less still draws one device pixel.
double Canvas::penPx() const { return std::max(1, drawWidth); }

void Canvas::applyFont(QPainter& p) {
    QFont f(fontName.isEmpty() ? gothicFamily() : fontName);
    // Sizes below one point are raised to one, so a zero size still draws.
    f.setPointSizeF(std::max(1.0, fontSize));
    f.setBold(fontBold);
    p.setFont(f);
}

void Canvas::print(const QString& text) {
    QPainter* p = painter();
    if (!p) return;
    applyFont(*p);
    // The metrics are taken against the device, so ascent and height are in its pixels and match
    // the painter's coordinates.
    QFontMetricsF fm(p->font(), device());
    p->setPen(vbColor(foreColor));
    // drawText places the baseline, so the ascent is added to put the top of the text at currentY.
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
    // Lines are drawn without antialiasing, which is left off afterwards.
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QPen(vbColor(color), penPx(), Qt::SolidLine, Qt::RoundCap));
    p->drawLine(QPointF(toPxX(x1), toPxY(y1)), QPointF(toPxX(x2), toPxY(y2)));
    // The end point becomes the current position.
    currentX = x2;
    currentY = y2;
    drawn();
}

Qt::BrushStyle fillPattern(int fillStyle) {
    switch (fillStyle) {
    case 0: return Qt::SolidPattern;
    case 2: return Qt::HorPattern;
    case 3: return Qt::VerPattern;
    case 4: return Qt::BDiagPattern;
    case 5: return Qt::FDiagPattern;
    case 6: return Qt::CrossPattern;
    case 7: return Qt::DiagCrossPattern;
    // Style 1, and any value outside 0 to 7, gives no brush.
    default: return Qt::NoBrush;
    }
}

void Canvas::box(double x1, double y1, double x2, double y2, std::uint32_t color, bool filled) {
    QPainter* p = painter();
    if (!p) return;
    QRectF r(QPointF(toPxX(x1), toPxY(y1)), QPointF(toPxX(x2), toPxY(y2)));
    // Normalised so that a box given from any corner to the opposite one covers the same area.
    r = r.normalized();
    const Qt::BrushStyle pattern = fillPattern(fillStyle);
    // With filled set, the inside takes the outline colour and fillStyle is ignored.
    if (filled) {
        p->fillRect(r, vbColor(color));
    } else if (pattern == Qt::SolidPattern) {
        p->fillRect(r, vbColor(fillColor));
    } else if (pattern != Qt::NoBrush) {
        // A hatch is 8 device pixels a line: on a printer of 600 dots an inch that is a grey film.
        // Drawn at 96 dots an inch and scaled, its lines stand 1/12 inch apart as on the screen.
        const double kx = device()->logicalDpiX() / 96.0, ky = device()->logicalDpiY() / 96.0;
        p->save();
        // Without this hint the brush pattern ignores the painter's scale and stays in device
        // pixels.
        p->setRenderHint(QPainter::NonCosmeticBrushPatterns, true);
        p->scale(kx, ky);
        p->fillRect(QRectF(r.x() / kx, r.y() / ky, r.width() / kx, r.height() / ky),
                    QBrush(vbColor(fillColor), pattern));
        p->restore();
    }
    // The outline is always drawn over the fill, with square caps and mitre joins so the corners
    // close.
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
        // A one-pixel pen fills the single device pixel that holds the point, using the floor of
        // its coordinates.
        p->fillRect(QRectF(std::floor(c.x()), std::floor(c.y()), 1, 1), vbColor(color));
    } else {
        // Wider pens draw an antialiased disk of diameter d. Afterwards the brush and the
        // antialiasing are reset, so line and box are unaffected.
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
    // The image is scaled to fill the given twips rectangle, and the current position stays where
    // it was.
    p->drawImage(QRectF(toPxX(x), toPxY(y), toPxX(w), toPxY(h)), image);
    drawn();
}

// The font is built as applyFont builds it, but no painter is needed, so this works before any
// document is open.
double Canvas::textWidth(const QString& text) {
    QFont f(fontName.isEmpty() ? gothicFamily() : fontName);
    f.setPointSizeF(std::max(1.0, fontSize));
    f.setBold(fontBold);
    QFontMetricsF fm(f, device());
    return fm.horizontalAdvance(text) * 1440.0 / device()->logicalDpiX();
}

// The text is ignored: the result is the height of one line of the font.
double Canvas::textHeight(const QString&) {
    QFont f(fontName.isEmpty() ? gothicFamily() : fontName);
    f.setPointSizeF(std::max(1.0, fontSize));
    f.setBold(fontBold);
    QFontMetricsF fm(f, device());
    return fm.height() * 1440.0 / device()->logicalDpiY();
}

// ---- KeptPicture ---------------------------------------------------------------------------------

namespace {
// 1440 / 15 gives 96 pixels an inch.
constexpr int ScreenTwipsPerPixel = 15;
// 3780 dots a metre make about 96 dpi, so the image's logical dpi matches 15 twips a pixel.
constexpr int ScreenDotsPerMeter = 3780;   // 96 dpi
}  // namespace

KeptPicture::KeptPicture(QWidget* parent) : QFrame(parent) {
    setAutoFillBackground(true);
    // Builds the first image: 1500 by 1500 twips gives 100 by 100 pixels.
    setTwipsSize(tw_, th_);
}

// The painter must end before img_ goes.
KeptPicture::~KeptPicture() { endPainting(); }

void KeptPicture::endPainting() {
    // Called before the image is replaced, cleared or shown, so no painter is active on it at
    // those times.
    if (p_ && p_->isActive()) p_->end();
    p_.reset();
}

void KeptPicture::setTwipsSize(double w, double h) {
    endPainting();
    tw_ = w;
    th_ = h;
    // Rounded to whole pixels and at least one: 1500 twips give 100 pixels and 5 twips give 1.
    const int pw = std::max(1, int(std::lround(w / ScreenTwipsPerPixel)));
    const int ph = std::max(1, int(std::lround(h / ScreenTwipsPerPixel)));
    img_ = QImage(pw, ph, QImage::Format_RGB32);
    img_.setDotsPerMeterX(ScreenDotsPerMeter);
    img_.setDotsPerMeterY(ScreenDotsPerMeter);
    // A new QImage's pixels are undefined, so cls marks it to be filled with backColor.
    cls();
}

void KeptPicture::cls() {
    endPainting();
    // Only the colour is noted here; fillIfCleared fills the image at first use.
    clearedTo_ = vbColor(backColor);
    currentX = currentY = 0;
    update();
}

void KeptPicture::fillIfCleared() const {
    // Fills at most once after each cls; the mutable members let the const readers image() and
    // colorAt fill it too.
    if (!clearedTo_) return;
    img_.fill(*clearedTo_);
    clearedTo_.reset();
}

QColor KeptPicture::colorAt(double x, double y) const {
    // floor maps negative twips to negative pixels, which the next check rejects; x = 29 gives
    // pixel 1.
    const int px = int(std::floor(x / ScreenTwipsPerPixel)), py = int(std::floor(y / ScreenTwipsPerPixel));
    fillIfCleared();
    // A point outside the image gives an invalid QColor.
    if (!img_.valid(px, py)) return QColor();
    return img_.pixelColor(px, py);
}

QPainter* KeptPicture::painter() {
    // The fill comes before begin, so a pending fill cannot cover drawing made afterwards.
    fillIfCleared();
    if (!p_) p_ = std::make_unique<QPainter>();
    // The painter is reused; it is begun again only after endPainting ended it.
    if (!p_->isActive()) p_->begin(&img_);
    return p_.get();
}

void KeptPicture::paintEvent(QPaintEvent* e) {
    // Ending the image painter first lets the widget show finished drawing; the next drawing call
    // begins it again.
    endPainting();
    QFrame::paintEvent(e);
    fillIfCleared();
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(rect(), img_);
}

// ---- Printer -------------------------------------------------------------------------------------

namespace {
// The folder is empty when documents go to the system printer. The number counts test PDFs that
// were opened, and the list holds those that endDoc completed.
QString g_pdfFolder;
int g_pdfNumber = 0;
QStringList g_pdfFiles;
// The resolution of test PDFs and of the measuring image.
constexpr int PdfResolution = 600;
const char* const PlainDocName = "印刷";

QString noPrinterText() { return QStringLiteral("プリンターが見つかりません。印刷できません。"); }
QString refusedText() { return QStringLiteral("プリンターが印刷を受け付けていません。印刷できません。"); }
QString stoppedText() { return QStringLiteral("プリンターが停止しています。印刷できません。"); }
QString failedText() { return QStringLiteral("印刷できませんでした。プリンターを確かめてください。"); }

// What the print system says of a queue: whether it takes jobs and whether it is stopped. Qt's
// printer support reports neither reliably, so ask CUPS itself.
struct QueueState {
    bool found = false;
    bool accepting = true;
    bool stopped = false;
};

// found stays false when CUPS does not know the queue; accepting stays true and stopped stays
// false when their options are absent.
QueueState queueState(const QByteArray& queue) {
    QueueState q;
    cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (!d) return q;
    q.found = true;
    if (const char* a = cupsGetOption("printer-is-accepting-jobs", d->num_options, d->options))
        q.accepting = qstrcmp(a, "false") != 0 && qstrcmp(a, "0") != 0;
    if (const char* st = cupsGetOption("printer-state", d->num_options, d->options))
        q.stopped = std::atoi(st) == IPP_PSTATE_STOPPED;
    // q holds only booleans, so the destination can be freed here.
    cupsFreeDests(1, d);
    return q;
}

// Why a queue would not print a job now; empty when it would.
QString queueRefusal(const QByteArray& queue) {
    const QueueState q = queueState(queue);
    if (!q.found) return noPrinterText();
    if (!q.accepting) return refusedText();
    if (q.stopped) return stoppedText();
    return QString();
}

// Asks the local CUPS server for one job's job-state. The result is 0 when the request or the
// attribute fails, which matches none of the states that sendToQueue tests, so its loop goes on
// watching.
int jobState(int job) {
    ipp_t* req = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", job);
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    int state = 0;
    if (ipp_t* resp = cupsDoRequest(CUPS_HTTP_DEFAULT, req, "/")) {
        if (ipp_attribute_t* a = ippFindAttribute(resp, "job-state", IPP_TAG_ENUM)) state = ippGetInteger(a, 0);
        ippDelete(resp);
    }
    return state;
}

// Hands the document to the queue and watches the job for a moment: the end of the document says
// nothing of whether the print system took it. Returns why it will not print, or empty.
QString sendToQueue(const QByteArray& queue, const QString& file, const QString& title, const QByteArray& media,
                    int copies) {
    cups_option_t* opts = nullptr;
    int n = 0;
    // media is sent only when known, and copies only above one.
    if (!media.isEmpty()) n = cupsAddOption("media", media.constData(), n, &opts);
    if (copies > 1) n = cupsAddOption("copies", QByteArray::number(copies).constData(), n, &opts);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), QFile::encodeName(file).constData(),
                                   title.toUtf8().constData(), n, opts);
    cupsFreeOptions(n, opts);
    // A job id of zero or less means the submission failed; a queue that does not accept jobs gets
    // its own message.
    if (job <= 0) return cupsLastError() == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS ? refusedText() : failedText();

    // A job that fails at once, or waits on a stopped queue, shows within a moment; a printer still
    // working after that has it in hand.
    QElapsedTimer since;
    since.start();
    for (;;) {
        const int state = jobState(job);
        if (state == IPP_JSTATE_COMPLETED) return QString();
        if (state == IPP_JSTATE_ABORTED || state == IPP_JSTATE_CANCELED) return failedText();
        // A stopped job gives the failure message, and a stopped queue gives the stopped message.
        const bool stopped = state == IPP_JSTATE_STOPPED || queueState(queue).stopped;
        if (stopped) {
            // Said not to print, so it must not come out later when someone restarts the queue.
            cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
            return state == IPP_JSTATE_STOPPED ? failedText() : stoppedText();
        }
        // A job that has neither failed nor stopped after a second counts as taken.
        if (since.elapsed() >= 1000) return QString();
        // Events other than user input keep the window painted during the wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(20);
    }
}
}  // namespace

// Setting or clearing the folder restarts the numbering and forgets the listed files.
void printToPdfFolder(const QString& folder) {
    g_pdfFolder = folder;
    g_pdfNumber = 0;
    g_pdfFiles.clear();
}

QStringList printedPdfFiles() { return g_pdfFiles; }

struct Printer::Doc {
    std::unique_ptr<QPrinter> printer;
    QPainter painter;
    QString pdfPath;                       // tests: the document's own PDF file
    QByteArray queue;                      // the system's queue the document goes to
    QByteArray media;
    QString title;
    std::unique_ptr<QTemporaryDir> spool;  // where the document is made before it is sent
    bool anything = false;                 // something was drawn on the current page
};

Printer::Printer() : docName_(QString::fromUtf8(PlainDocName)) {}
Printer::~Printer() {
    // A painter still active at exit is ended before its QPrinter goes.
    if (doc_ && doc_->painter.isActive()) doc_->painter.end();
}

Printer& printer() {
    static Printer* p = new Printer;   // lives as long as the process
    return *p;
}

void Printer::setPaperSize(int) {
    // A4 is the one paper the programs print on; other codes keep it.
}

// Any value other than Landscape gives portrait.
void Printer::setOrientation(int o) { orientation_ = (o == Landscape) ? Landscape : Portrait; }
// A count of zero or less becomes one.
void Printer::setCopies(int n) { copies_ = std::max(1, n); }
void Printer::setDocName(const QString& title) {
    // A blank or whitespace-only title gives the plain name; any other title is trimmed.
    docName_ = title.trimmed().isEmpty() ? QString::fromUtf8(PlainDocName) : title.trimmed();
}

double Printer::width() const {
    const QSizeF mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    // A4, 210 by 297 mm, is 11906 by 16838 twips after rounding.
    const double w = std::round(mm.width() / 25.4 * 1440), h = std::round(mm.height() / 25.4 * 1440);
    return orientation_ == Portrait ? w : h;
}

double Printer::height() const {
    const QSizeF mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const double w = std::round(mm.width() / 25.4 * 1440), h = std::round(mm.height() / 25.4 * 1440);
    return orientation_ == Portrait ? h : w;
}

bool Printer::inDocument() const { return doc_ != nullptr; }

// Aborts the job, ends the painter, removes a test PDF and drops the document. Only the first
// failure shows a message, until endDoc or killDoc clears failed_.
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
    // After a failure, all drawing is dropped silently.
    if (failed_) return nullptr;
    if (doc_) {
        // Each call marks the page as drawn on; newPage relies on this.
        doc_->anything = true;
        return &doc_->painter;
    }
    auto d = std::make_unique<Doc>();
    const QPageLayout::Orientation orientation =
        orientation_ == Portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    if (!g_pdfFolder.isEmpty()) {
        d->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        d->printer->setOutputFormat(QPrinter::PdfFormat);
        d->printer->setResolution(PdfResolution);
        // The first document is doc001.pdf; the counter rises only after the painter has begun.
        d->pdfPath = QDir(g_pdfFolder).filePath(QStringLiteral("doc%1.pdf").arg(g_pdfNumber + 1, 3, 10, QChar('0')));
        d->printer->setOutputFileName(d->pdfPath);
        // Full page with zero margins puts the origin at the paper's corner.
        d->printer->setFullPage(true);
        d->printer->setPageSize(QPageSize(QPageSize::A4));
        d->printer->setPageOrientation(orientation);
        d->printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        d->printer->setCopyCount(copies_);
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            fail(noPrinterText());
            return nullptr;
        }
        // An instance ("queue/instance") prints on its queue.
        d->queue = info.printerName().section(u'/', 0, 0).toLocal8Bit();
        const QString refusal = queueRefusal(d->queue);
        if (!refusal.isEmpty()) {
            fail(refusal);
            return nullptr;
        }
        // The page as the printer describes it; its margins are where it cannot print, not Qt's
        // default ones, so the drawing's origin is the corner of the printable area.
        QPageLayout layout;
        {
            // This QPrinter only reads the printer's page layout and is gone at the end of the
            // block.
            QPrinter native(info, QPrinter::HighResolution);
            native.setPageSize(QPageSize(QPageSize::A4));
            native.setPageOrientation(orientation);
            layout = native.pageLayout();
        }
        layout.setMargins(layout.minimumMargins());
        // The page size key is passed to CUPS as the media option.
        d->media = layout.pageSize().key().toUtf8();
        // The document is made as PDF and handed to the queue here, so that the job's fate is known.
        d->spool = std::make_unique<QTemporaryDir>();
        if (!d->spool->isValid()) {
            fail(failedText());
            return nullptr;
        }
        d->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        d->printer->setOutputFormat(QPrinter::PdfFormat);
        d->printer->setOutputFileName(d->spool->filePath(QStringLiteral("job.pdf")));
        // Not full page: coordinates start at the printable corner that the minimum margins set.
        d->printer->setFullPage(false);
        d->printer->setPageLayout(layout);
    }
    d->title = docName_;
    d->printer->setDocName(docName_);
    // doc_ is set before begin, so fail can clean it up if begin fails.
    doc_ = std::move(d);
    if (!doc_->painter.begin(doc_->printer.get())) {
        fail(failedText());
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
        // 600 / 0.0254 gives 23622 dots a metre.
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
    // A new sheet starts only when the current one has drawing, so newPage on an empty page just
    // resets the position.
    if (doc_->anything && !doc_->printer->newPage()) {
        fail(failedText());
        return false;
    }
    doc_->anything = false;
    currentX = currentY = 0;
    return true;
}

bool Printer::endDoc() {
    const bool ok = !failed_;
    // State is reset before anything else, so the next document starts afresh whatever happens
    // below.
    failed_ = false;
    currentX = currentY = 0;
    docName_ = QString::fromUtf8(PlainDocName);
    if (!doc_) return ok;
    // Ending the painter finishes the PDF; only then is it sent to the queue.
    const bool ended = doc_->painter.end();
    QString why = ended ? QString() : failedText();
    if (ended && !doc_->queue.isEmpty())
        why = sendToQueue(doc_->queue, doc_->printer->outputFileName(), doc_->title, doc_->media, copies_);
    const QString path = doc_->pdfPath;
    // Dropping the document also removes its spool folder, after sendToQueue has returned.
    doc_.reset();
    if (!why.isEmpty()) {
        // A test PDF of a document that could not be printed is deleted and not listed.
        if (!path.isEmpty()) QFile::remove(path);
        msgBox(why, QStringLiteral("注意"));
        return false;
    }
    if (!path.isEmpty()) g_pdfFiles << path;
    // False when an earlier failure dropped the document, though no message is shown again here.
    return ok;
}

void Printer::killDoc() {
    // Same reset as endDoc, but nothing is sent: an active job is aborted and a test PDF is
    // deleted.
    failed_ = false;
    currentX = currentY = 0;
    docName_ = QString::fromUtf8(PlainDocName);
    if (!doc_) return;
    if (doc_->painter.isActive()) {
        doc_->printer->abort();
        doc_->painter.end();
    }
    if (!doc_->pdfPath.isEmpty()) QFile::remove(doc_->pdfPath);
    doc_.reset();
}

}  // namespace plat
