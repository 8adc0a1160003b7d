/*
 * Runs pdftoppm on the first page of a PDF, reads the PNG it writes, and returns that page in
 * 8-bit grey.
 */
#include "tests/support/printed_page.h"

#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace tsupport {

QImage renderedPdfPage(const QString& pdf, double dpiX, double dpiY, const QString& outBase) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // Without pdftoppm on the PATH the result is a null image.
    if (tool.isEmpty()) return {};
    QProcess p;
    // "-singlefile" makes the tool write exactly outBase.png, with no page-number suffix;
    // "-aaVector no" turns off smoothing of vector edges.
    p.start(tool, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                   QStringLiteral("-singlefile"), QStringLiteral("-png"), QStringLiteral("-aaVector"),
                   QStringLiteral("no"), QStringLiteral("-rx"), QString::number(dpiX, 'f', 3),
                   QStringLiteral("-ry"), QString::number(dpiY, 'f', 3), pdf, outBase});
    // Waits up to 60 seconds; a time-out or a non-zero exit gives a null image.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    // A whole A4 page at the printer's 600 dots an inch is more than Qt reads by default.
    const int limit = QImageReader::allocationLimit();
    // The limit is in megabytes. It is raised only for this one read, then set back.
    QImageReader::setAllocationLimit(512);
    const QImage page(outBase + QStringLiteral(".png"));
    QImageReader::setAllocationLimit(limit);
    return page.convertToFormat(QImage::Format_Grayscale8);
}

}  // namespace tsupport
