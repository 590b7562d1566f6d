#pragma once
// vx::report::render*, writePdf, writeText, writeCsv: drawing and writing a laid-out report.

#include "PageModel.h"

#include <QImage>
#include <QString>

class QPainter;
class QPrinter;

namespace vx::report {

class PagedDocument;

// Draws one page on a painter whose origin is the paper's top-left corner; millimetres are
// converted with the device's resolution, so the same call serves screen, printer and PDF.
void renderPage(QPainter &painter, const Document &doc, int pageIndex);
void renderPage(QPainter &painter, const Page &page);

// Prints the pages the printer's range asks for (all by default) on the document's paper.
// False when the printer could not be opened.
bool printDocument(const Document &doc, QPrinter &printer);

QImage renderPageImage(const Document &doc, int pageIndex, int dpi = 96);
bool writePdf(const Document &doc, const QString &path);

// Plain text: the pages as lines of characters (about 1.9 mm a column), pages split by a form feed.
QString toPlainText(const Document &doc);
// CSV for spreadsheets: one record per band printed (page headers left out, the column header
// once), fields in reading order, separated by ";" since the comma is the decimal separator.
QString toCsv(const Document &doc);
bool writePlainText(const Document &doc, const QString &path);
bool writeCsv(const Document &doc, const QString &path);

// The same outputs page by page from pages made on demand: only one page is unpacked at a time.
bool printDocument(PagedDocument &doc, QPrinter &printer);
bool writePdf(PagedDocument &doc, const QString &path);
bool writePlainText(PagedDocument &doc, const QString &path);
bool writeCsv(PagedDocument &doc, const QString &path);

} // namespace vx::report
