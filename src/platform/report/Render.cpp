/*
 * Draws laid-out report pages, measured in millimetres, onto any Qt paint device, and turns them
 * into print jobs, PDF, plain text and CSV. renderPage maps each element's rectangle through the
 * device's logical DPI and draws text with a per-page GlyphCache, which takes glyphs straight from
 * the font; when a glyph is missing it falls back to QPainter::drawText. Each output has two
 * overloads. One works on a Document whose pages are all held. The other works on a PagedDocument
 * and calls ensurePages(n) before touching page n. Text and CSV both group elements into printed
 * lines with linesOf: text places them in character columns, while CSV joins each band's texts
 * into one record.
 */
#include "Render.h"
#include "PagedDocument.h"
#include "TextMeasure.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QGlyphRun>
#include <QRawFont>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace vx::report {

namespace {

// Glyphs straight from the font's character map: report texts need no shaping (kerning is
// off in layout too), and skipping it halves the time of a long PDF.
class GlyphCache {
public:
    // Fonts and metrics are resolved against this device, so the advances come out in the same
    // units as the mapped rectangles.
    explicit GlyphCache(QPaintDevice *dev) : m_dev(dev) {}

    struct Font {
        TextStyle style;
        QFont font;
        QRawFont raw;
        double ascent = 0;
    };

    // m_last turns a run of elements in one style into a single comparison; otherwise the cache
    // searches linearly and, on a miss, appends a new entry whose ascent is measured on the
    // device.
    const Font &font(const TextStyle &style)
    {
        if (m_last >= 0 && m_fonts[m_last].style == style)
            return m_fonts[m_last];
        for (size_t i = 0; i < m_fonts.size(); ++i)
            if (m_fonts[i].style == style) {
                m_last = int(i);
                return m_fonts[i];
            }
        Font f;
        f.style = style;
        f.font = QFont(toQFont(style), m_dev);
        f.raw = QRawFont::fromFont(f.font);
        f.ascent = QFontMetricsF(f.font, m_dev).ascent();
        m_fonts.push_back(std::move(f));
        m_last = int(m_fonts.size() - 1);
        return m_fonts.back();
    }

    // Builds the run at x = 0 on the baseline; returns its advance width.
    double shape(const Font &f, const QString &text, QGlyphRun &run)
    {
        // glyphIndexesForChars may report fewer glyphs than characters by updating n, so the lists
        // are resized to that count before the advances are read.
        int n = text.size();
        m_glyphs.resize(n);
        if (!f.raw.glyphIndexesForChars(text.constData(), n, m_glyphs.data(), &n))
            return -1;
        m_glyphs.resize(n);
        m_advances.resize(n);
        if (!f.raw.advancesForGlyphIndexes(m_glyphs.data(), m_advances.data(), n))
            return -1;
        for (quint32 g : std::as_const(m_glyphs))
            if (g == 0)
                return -1;   // a character the font lacks: let the painter find a fallback font
        // Positions add up the advances. With advances 2.0, 3.0 and 2.5, the glyphs sit at x 0, 2
        // and 5, and 7.5 is returned as the width.
        m_positions.resize(n);
        double x = 0;
        for (int i = 0; i < n; ++i) {
            m_positions[i] = QPointF(x, 0);
            x += m_advances[i].x();
        }
        run.setRawFont(f.raw);
        run.setGlyphIndexes(m_glyphs);
        run.setPositions(m_positions);
        return x;
    }

private:
    QPaintDevice *m_dev;
    std::vector<Font> m_fonts;
    int m_last = -1;
    QList<quint32> m_glyphs;
    QList<QPointF> m_advances;
    QList<QPointF> m_positions;
};

} // namespace

void renderPage(QPainter &painter, const Document &doc, int pageIndex)
{
    renderPage(painter, doc.pages.at(pageIndex));
}

void renderPage(QPainter &painter, const Page &page)
{
    QPaintDevice *dev = painter.device();
    // Logical DPI divided by 25.4 gives device units per millimetre. At 96 dpi sx is about 3.78,
    // so an element 50 mm from the left lands near x 189.
    const double sx = dev->logicalDpiX() / 25.4;
    const double sy = dev->logicalDpiY() / 25.4;
    auto map = [&](const QRectF &r) { return QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy); };

    // The save and restore pair around the whole page hands the caller's painter back with its
    // hints and pen as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::black);
    // A new cache is made for each page, so fonts are resolved for this device only and nothing is
    // kept between calls.
    GlyphCache glyphs(dev);
    QGlyphRun run;

    for (const Element &e : page.elements) {
        switch (e.kind) {
        case Element::Kind::Text: {
            if (e.text.isEmpty())
                break;
            const GlyphCache::Font &f = glyphs.font(e.font);
            const QRectF r = map(e.rect);
            double w = glyphs.shape(f, e.text, run);
            // A negative width means the cache could not build a run. The width is then measured
            // with QFontMetricsF and the text is drawn with drawText.
            const bool shaped = w >= 0;
            if (!shaped)
                w = QFontMetricsF(f.font, dev).horizontalAdvance(e.text);
            double x = r.left();
            // Example in device units: a box with left 100 and width 200 holding text 60 wide puts
            // x at 240 when right-aligned and at 170 when centred.
            if (e.align == Align::Right)
                x = r.right() - w;
            else if (e.align == Align::Center)
                x = r.left() + (r.width() - w) / 2;
            // Element rects begin at the top of the text, so the baseline sits one ascent below
            // it.
            const QPointF baseline(x, r.top() + f.ascent);
            if (e.clip) {
                painter.save();
                // The clip reaches one height above the top and two below it. Only horizontal
                // overflow is cut, and ascenders and descenders that spill past the element's
                // height still show.
                painter.setClipRect(QRectF(r.left(), r.top() - r.height(), r.width(), r.height() * 3));
            }
            if (shaped) {
                painter.drawGlyphRun(baseline, run);
            } else {
                painter.setFont(f.font);
                painter.drawText(baseline, e.text);
            }
            if (e.clip)
                painter.restore();
            break;
        }
        case Element::Kind::Line: {
            // The width in mm is scaled by sx but never drops below one device unit, so thin rules
            // stay visible. Flat caps stop the line exactly at its end points.
            QPen pen(Qt::black, std::max(e.penWidth * sx, 1.0));
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            const QRectF r = map(e.rect);
            // The line runs from the rect's top-left to its bottom-right corner: a zero height
            // makes it horizontal and a zero width makes it vertical.
            painter.drawLine(r.topLeft(), r.bottomRight());
            // The pen goes back to plain black because text drawing uses whatever pen is current.
            painter.setPen(Qt::black);
            break;
        }
        case Element::Kind::Box: {
            // A pen width of 0 means no border and an invalid fill colour means no fill. Pen and
            // brush are reset afterwards so that later elements do not inherit them.
            if (e.penWidth > 0) {
                QPen pen(Qt::black, std::max(e.penWidth * sx, 1.0));
                pen.setJoinStyle(Qt::MiterJoin);
                painter.setPen(pen);
            } else {
                painter.setPen(Qt::NoPen);
            }
            painter.setBrush(e.fill.isValid() ? QBrush(e.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(map(e.rect));
            painter.setBrush(Qt::NoBrush);
            painter.setPen(Qt::black);
            break;
        }
        }
    }
    painter.restore();
}

bool printDocument(const Document &doc, QPrinter &printer)
{
    // Full-page mode puts the painter's origin at the paper corner, matching renderPage's
    // coordinates; pageLayout has zero margins.
    printer.setFullPage(true);
    printer.setPageLayout(doc.page.pageLayout());
    if (!doc.title.isEmpty())
        printer.setDocName(doc.title);
    // Printer pages are numbered from 1, and the range is clamped to the document. On 10 pages, a
    // range of 3 to 0 prints 3–10 and 8 to 20 prints 8–10. A range of 12 to 15, or an empty
    // document, selects nothing and returns true without opening the printer.
    int from = 1, to = doc.pages.size();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    if (from > to)
        return true;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // newPage is called only between pages, so no blank sheet comes first.
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        renderPage(painter, doc, i - 1);
    }
    return painter.end();
}

bool printDocument(PagedDocument &doc, QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(doc.pageSetup().pageLayout());
    if (!doc.title().isEmpty())
        printer.setDocName(doc.title());
    // A to of -1 means "up to the last page", because the page count is unknown until the pages
    // are laid out.
    int from = 1, to = -1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage();
        to = printer.toPage() > 0 ? printer.toPage() : -1;
    }
    // ensurePages(from) is false when the document has fewer than from pages. As in the other
    // overload, an empty selection returns true before the printer is opened.
    if (!doc.ensurePages(from) || (to > 0 && from > to))
        return true;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The loop ends at to, or at the first page ensurePages cannot supply.
    for (int i = from; (to < 0 || i <= to) && doc.ensurePages(i); ++i) {
        if (i > from)
            printer.newPage();
        renderPage(painter, doc.page(i - 1));
    }
    return painter.end();
}

bool writePdf(PagedDocument &doc, const QString &path)
{
    QPdfWriter writer(path);
    // The writer's resolution is the logical DPI that renderPage scales millimetres by.
    writer.setResolution(kMeasureDpi);
    writer.setPageLayout(doc.pageSetup().pageLayout());
    writer.setTitle(doc.title());
    writer.setCreator(QStringLiteral("Vardenix"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // ensurePages(i + 1) asks for at least i + 1 pages, so the loop ends when no further page can
    // be made.
    for (int i = 0; doc.ensurePages(i + 1); ++i) {
        if (i > 0)
            writer.newPage();
        renderPage(painter, doc.page(i));
    }
    return painter.end();
}

QImage renderPageImage(const Document &doc, int pageIndex, int dpi)
{
    const QSizeF mm = doc.pageSizeMm();
    // The pixel size comes from millimetres and dpi: A4, 210×297 mm at 96 dpi, gives 794×1123.
    // Dots per metre is dpi/0.0254 (3780 for 96), so the image reports dpi as its logical DPI,
    // which renderPage uses.
    QImage img(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // The image is filled white first because renderPage paints only the elements, never a
    // background.
    img.fill(Qt::white);
    QPainter p(&img);
    renderPage(p, doc, pageIndex);
    p.end();
    return img;
}

bool writePdf(const Document &doc, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(kMeasureDpi);
    writer.setPageLayout(doc.page.pageLayout());
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Vardenix"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        renderPage(painter, doc, i);
    }
    return painter.end();
}

// ---- text and CSV -----------------------------------------------------------------------------

namespace {

// kCharWidthMm is the width of one text column. kSameLineMm is how far apart two tops may be while
// still sharing a printed line.
constexpr double kCharWidthMm = 1.9;
constexpr double kSameLineMm = 1.0;

// Elements of a range grouped into printed lines (close tops), each line sorted by x.
QList<QList<const Element *>> linesOf(const QList<Element> &elements, int first, int count, bool withRules)
{
    QList<const Element *> items;
    for (int i = first; i < first + count; ++i) {
        const Element &e = elements[i];
        // Only texts are kept, plus zero-height lines (horizontal rules) when withRules is set.
        // Boxes and vertical lines have no text form.
        if (e.kind == Element::Kind::Text || (withRules && e.kind == Element::Kind::Line && e.rect.height() == 0))
            items.append(&e);
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Element *a, const Element *b) { return a->rect.top() < b->rect.top(); });
    // A rule never shares a line with text: it is a line of its own in the output.
    QList<QList<const Element *>> lines;
    double top = -1e9;
    bool ruleLine = false;
    for (const Element *e : items) {
        const bool rule = e->kind == Element::Kind::Line;
        // Each top is compared with the first top of the current line, so a line cannot drift
        // downwards. Tops 10.0, 10.8 and 11.3 give one line for 10.0 and 10.8 and a new one for
        // 11.3. A switch between rule and text also starts a new line.
        if (lines.isEmpty() || e->rect.top() - top > kSameLineMm || rule != ruleLine) {
            lines.append(QList<const Element *>());
            top = e->rect.top();
            ruleLine = rule;
        }
        lines.last().append(e);
    }
    for (auto &l : lines)
        std::stable_sort(l.begin(), l.end(),
                         [](const Element *a, const Element *b) { return a->rect.left() < b->rect.left(); });
    return lines;
}

QString csvField(const QString &s)
{
    // Quotes are added only when the field holds the separator, a quote or a line break, and inner
    // quotes are doubled: a"b becomes "a""b".
    if (!s.contains(u';') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r'))
        return s;
    QString q = s;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

bool saveText(const QString &path, const QByteArray &bytes)
{
    // QSaveFile replaces the target only on commit, and commit reports failure if any earlier
    // write failed, so a failed export leaves an existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    return f.commit();
}

} // namespace

namespace {

// Columns are counted from x0, the left margin, in steps of kCharWidthMm. Left-aligned text at 20
// mm with x0 = 10 goes to column round(10/1.9) = 5.
QString pageText(const Page &page, double x0)
{
    {
        QStringList out;
        for (const auto &line : linesOf(page.elements, 0, page.elements.size(), true)) {
            QString s;
            for (const Element *e : line) {
                if (e->kind == Element::Kind::Line) {
                    // A rule from 10 to 48 mm, with x0 = 10, fills columns 0 to round(38/1.9) = 20
                    // with dashes, adding only past what the line already holds.
                    const int from = std::max(0, int(std::lround((e->rect.left() - x0) / kCharWidthMm)));
                    const int to = int(std::lround((e->rect.right() - x0) / kCharWidthMm));
                    if (to > s.size()) {
                        s = s.leftJustified(from, u' ');
                        s += QString(std::max<qsizetype>(0, to - s.size()), u'-');
                    }
                    continue;
                }
                if (e->text.isEmpty())
                    continue;
                const int len = e->text.size();
                int col;
                if (e->align == Align::Right)
                    col = int(std::lround((e->rect.right() - x0) / kCharWidthMm)) - len;
                else if (e->align == Align::Center)
                    col = int(std::lround((e->rect.center().x() - x0) / kCharWidthMm)) - len / 2;
                else
                    col = int(std::lround((e->rect.left() - x0) / kCharWidthMm));
                // Each text starts at least one space after the previous one, so neighbouring
                // texts whose columns collide never merge; they push later ones to the right.
                const int minCol = s.isEmpty() ? 0 : s.size() + 1;
                col = std::max(col, minCol);
                s = s.leftJustified(col, u' ') + e->text;
            }
            while (s.endsWith(u' '))
                s.chop(1);
            out.append(s);
        }
        return out.join(QStringLiteral("\r\n"));
    }
}

// Records of one page, each ended by CRLF.
QString pageCsv(const Page &page, bool &columnHeaderDone)
{
    // Page headers and footers are skipped. columnHeaderDone is shared by the caller across pages,
    // so only the first column header becomes a record. A band with no text gives no record.
    QStringList records;
    {
        for (const PlacedBand &b : page.bands) {
            if (b.kind == BandKind::PageHeader || b.kind == BandKind::PageFooter)
                continue;
            if (b.kind == BandKind::ColumnHeader) {
                if (columnHeaderDone)
                    continue;
                columnHeaderDone = true;
            }
            QStringList fields;
            for (const auto &line : linesOf(page.elements, b.firstElement, b.elementCount, false))
                for (const Element *e : line)
                    fields.append(csvField(e->text));
            if (!fields.isEmpty())
                records.append(fields.join(u';'));
        }
    }
    // An empty page yields an empty string rather than a blank line. Otherwise every record, the
    // last one included, ends with CRLF, so joining pages keeps whole records.
    return records.isEmpty() ? QString() : records.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Writes page after page, so that no more than one page's text is held.
bool streamText(PagedDocument &doc, const QString &path, bool csv)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The CSV starts with the byte-order mark, as in writeCsv.
    if (csv)
        f.write("\xEF\xBB\xBF");
    bool columnHeaderDone = false;
    for (int i = 0; doc.ensurePages(i + 1); ++i) {
        const Page page = doc.page(i);
        if (csv) {
            f.write(pageCsv(page, columnHeaderDone).toUtf8());
        } else {
            // The separator is written before every page after the first, giving the same output
            // as toPlainText's join.
            if (i > 0)
                f.write("\r\n\f");
            f.write(pageText(page, doc.pageSetup().margins.left()).toUtf8());
        }
    }
    return f.commit();
}

} // namespace

// Pages are joined with CRLF and a form feed, the same separator streamText writes.
QString toPlainText(const Document &doc)
{
    const double x0 = doc.page.margins.left();
    QStringList pages;
    for (const Page &page : doc.pages)
        pages.append(pageText(page, x0));
    return pages.join(QStringLiteral("\r\n\f"));
}

// The returned text carries no byte-order mark; writeCsv adds it when saving.
QString toCsv(const Document &doc)
{
    QString out;
    bool columnHeaderDone = false;
    for (const Page &page : doc.pages)
        out += pageCsv(page, columnHeaderDone);
    return out;
}

bool writePlainText(PagedDocument &doc, const QString &path)
{
    return streamText(doc, path, false);
}

bool writeCsv(PagedDocument &doc, const QString &path)
{
    return streamText(doc, path, true);
}

bool writePlainText(const Document &doc, const QString &path)
{
    return saveText(path, toPlainText(doc).toUtf8());
}

bool writeCsv(const Document &doc, const QString &path)
{
    // The byte-order mark makes spreadsheet programs read the accents as UTF-8.
    return saveText(path, QByteArray("\xEF\xBB\xBF") + toCsv(doc).toUtf8());
}

} // namespace vx::report
