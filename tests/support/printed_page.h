// A printed page as an image: the first page of a PDF the printer wrote, rendered as paper shows it.
#pragma once
#include <QImage>
#include <QString>

namespace tsupport {

// The first page of `pdf` at dpiX across and dpiY down, without smoothing the edges of lines and
// fills, in grey; written beside as outBase.png. A null image where it cannot be had (pdftoppm
// missing).
QImage renderedPdfPage(const QString& pdf, double dpiX, double dpiY, const QString& outBase);

}  // namespace tsupport
