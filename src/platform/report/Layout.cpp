/*
 * Lays out a Report as pages of positioned elements. Each step reads one source row: it closes the
 * footers of groups whose key changed, printing them with the kept-back previous row, then opens
 * new group headers and prints the detail. At the end it prints the remaining footers and the
 * summary. printBand runs the band's beforePrint hook and starts a new page when the band does not
 * fit; place turns the band's items into Elements at absolute page positions. Totals accumulate on
 * detail rows and reset after their chosen band. Page-count texts stay open until the page total
 * is known, and are completed either by run() or by PageStream's caller.
 */
#include "Report.h"
#include "TextMeasure.h"

#include "base/Locale.h"
#include "platform/Seams.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace vx::report {

namespace {

// Tolerance for position comparisons, so rounding in summed heights does not force a new page.
constexpr double kEps = 0.001;

class LiveRow final : public RowView {
public:
    explicit LiveRow(ReportDataSource *s) : m_source(s) {}
    // Reads the source at its current position; past the end, every value is invalid and every
    // text is empty.
    bool valid() const override { return m_source && !m_source->eof(); }
    QVariant value(const QString &c) const override { return valid() ? m_source->value(c) : QVariant(); }
    QString displayText(const QString &c) const override { return valid() ? m_source->displayText(c) : QString(); }

private:
    ReportDataSource *m_source;
};

// One row kept back so that group footers and the summary still see the row they close: its
// number when the source can read it again, else a copy of its cells.
class LastRow final : public RowView {
public:
    void capture(const ReportDataSource &s, const QStringList &columns)
    {
        m_valid = true;
        m_source = &s;
        m_position = s.position();
        // A non-negative position means the source can read that row again later; otherwise the
        // cells are copied now, before next() moves on.
        if (m_position >= 0)
            return;
        for (const QString &c : columns)
            m_cells[c] = {s.value(c), s.displayText(c)};
    }
    bool valid() const override { return m_valid; }
    QVariant value(const QString &c) const override
    {
        return m_position >= 0 ? m_source->valueAt(m_position, c) : m_cells.value(c).first;
    }
    QString displayText(const QString &c) const override
    {
        return m_position >= 0 ? m_source->displayTextAt(m_position, c) : m_cells.value(c).second;
    }

private:
    bool m_valid = false;
    const ReportDataSource *m_source = nullptr;
    int m_position = -1;
    QHash<QString, std::pair<QVariant, QString>> m_cells;
};

// Only these types are formatted with a mask directly; a string has to parse as a number first.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isPageBand(BandKind k)
{
    return k == BandKind::PageHeader || k == BandKind::PageFooter;
}

} // namespace

// The page count is known only once the last page is laid out; its texts are completed then.
static void fillPageCount(Page &page, int count, TextMeasure &measure);

class Layouter {
public:
    explicit Layouter(Report &r) : m_r(r), m_live(r.m_source) {}
    Document run();
    // Resumable form of run(): begin(), then step() until it returns false; complete pages
    // gather in m_ready as they are finished.
    void begin();
    bool step();
    QList<Page> m_ready;
    bool m_finished = false;
    bool m_begun = false;

private:
    bool printBand(Band *band, const RowView &row);
    void place(Band *band, const RowView &row);
    void newPage();
    void finishPage(bool last);
    QString dataText(const DataText &d, const RowView &row) const;
    QString systemText(const SystemText &s) const;
    void afterTurn(Band *band);
    void accumulateDetail(const RowView &row);
    QVariant groupKey(const Band *header, const RowView &row) const;
    QStringList snapshotColumns() const;
    Page &page() { return m_current; }

    Report &m_r;
    Document m_doc;
    TextMeasure m_measure;
    LiveRow m_live;
    LastRow m_last;
    QDateTime m_now;

    Band *m_pageHeader = nullptr;
    Band *m_title = nullptr;
    Band *m_columnHeader = nullptr;
    Band *m_detail = nullptr;
    Band *m_summary = nullptr;
    Band *m_pageFooter = nullptr;
    std::vector<Band *> m_groups;

    double m_y = 0;
    double m_bottom = 0;
    double m_bodyTop = 0;
    bool m_startingPage = false;
    int m_record = 0;
    int m_openGroups = 0;
    Page m_current;
    int m_pages = 0;                 // pages started so far
    bool m_keepLast = false;
    QStringList m_lastColumns;
    std::vector<QVariant> m_keys;
};

Document Report::layout()
{
    return Layouter(*this).run();
}

Document Layouter::run()
{
    begin();
    while (step()) {
    }
    m_doc.pages = std::move(m_ready);
    // Example: with three pages, "3" is appended to every count text on every page.
    const int count = m_doc.pages.size();
    for (Page &p : m_doc.pages)
        fillPageCount(p, count, m_measure);
    return m_doc;
}

void Layouter::begin()
{
    m_begun = true;
    // Called before any band is looked up, so the hook runs before the report's bands and totals
    // are read.
    if (m_r.m_beforeLayout)
        m_r.m_beforeLayout();
    m_doc.title = m_r.m_title;
    m_doc.page = m_r.m_page;
    m_now = m_r.m_now.isValid() ? m_r.m_now : vx::now();
    for (auto &t : m_r.m_totals)
        t->reset();

    // Only the first band of each single kind is used. Every group header is kept in report order,
    // and its index is its nesting level.
    for (const auto &b : m_r.m_bands) {
        Band *band = b.get();
        switch (band->kind()) {
        case BandKind::PageHeader: if (!m_pageHeader) m_pageHeader = band; break;
        case BandKind::Title: if (!m_title) m_title = band; break;
        case BandKind::ColumnHeader: if (!m_columnHeader) m_columnHeader = band; break;
        case BandKind::Detail: if (!m_detail) m_detail = band; break;
        case BandKind::Summary: if (!m_summary) m_summary = band; break;
        case BandKind::PageFooter: if (!m_pageFooter) m_pageFooter = band; break;
        case BandKind::GroupHeader: m_groups.push_back(band); break;
        // A group footer is reached through its header's groupFooter().
        case BandKind::GroupFooter: break;
        }
    }

    ReportDataSource *src = m_r.m_source;
    if (src)
        src->first();
    // An empty source with printIfEmpty set still yields one page with headers, summary and
    // footer.
    const bool empty = !src || src->eof();
    if (empty && !m_r.m_options.printIfEmpty) {
        m_finished = true;
        return;
    }

    // The previous row is kept only when something prints after the row changes, that is a summary
    // or a group footer.
    m_keepLast = m_summary != nullptr;
    for (Band *g : m_groups)
        m_keepLast = m_keepLast || g->groupFooter();
    m_lastColumns = m_keepLast ? snapshotColumns() : QStringList();

    newPage();
    m_keys.assign(m_groups.size(), QVariant());
}

bool Layouter::step()
{
    if (m_finished)
        return false;
    ReportDataSource *src = m_r.m_source;
    if (src && !src->eof()) {
        ++m_record;
        // level is the outermost group whose key changed, and the first record opens every level.
        // Example: grouping by region and then by city, a row with the same region but a new city
        // gives level 1, so only the city footer closes and only the city header reopens.
        size_t level = m_groups.size();
        for (size_t i = 0; i < m_groups.size(); ++i) {
            const QVariant k = groupKey(m_groups[i], m_live);
            if (m_record == 1 || k != m_keys[i]) {
                level = i;
                break;
            }
        }
        if (m_record > 1) {
            // Footers close innermost first and print with the previous row. m_openGroups drops as
            // they close, so a page break here repeats only the groups still open.
            for (size_t i = m_groups.size(); i-- > level;) {
                m_openGroups = int(i);
                if (Band *f = m_groups[i]->groupFooter()) {
                    printBand(f, m_last);
                    afterTurn(f);
                }
            }
        }
        for (size_t i = level; i < m_groups.size(); ++i) {
            m_keys[i] = groupKey(m_groups[i], m_live);
            m_openGroups = int(i);
            // A forced break is skipped while the page body is still empty, so no blank page is
            // produced.
            if (m_groups[i]->forceNewPage() && m_record > 1 && m_y > m_bodyTop + kEps)
                newPage();
            printBand(m_groups[i], m_live);
            afterTurn(m_groups[i]);
        }
        m_openGroups = int(m_groups.size());

        if (m_detail)
            printBand(m_detail, m_live);
        // Called even when there is no detail band, because afterTurn ignores null.
        afterTurn(m_detail);
        // Captured after printing, so it is the previous row when the next step compares keys.
        if (m_keepLast)
            m_last.capture(*src, m_lastColumns);
        src->next();
        return true;
    }
    if (m_record > 0) {
        // At the end every group closes, innermost first, but only if at least one record was
        // read.
        for (size_t i = m_groups.size(); i-- > 0;) {
            m_openGroups = int(i);
            if (Band *f = m_groups[i]->groupFooter()) {
                printBand(f, m_last);
                afterTurn(f);
            }
        }
    }
    if (m_summary) {
        printBand(m_summary, m_last);
        afterTurn(m_summary);
    }
    finishPage(true);
    // The last page goes straight to m_ready; newPage queues every earlier page.
    m_ready.append(std::move(m_current));
    m_current = Page();
    m_finished = true;
    return false;
}

static void fillPageCount(Page &page, int count, TextMeasure &measure)
{
    const QString text = QString::number(count);
    for (int e : std::as_const(page.pageCountElements)) {
        Element &el = page.elements[e];
        el.text += text;
        const double w = measure.width(el.font, el.text);
        // If the rect already clips or still fits, only the clip flag is refreshed; otherwise the
        // rect grows to the new width on the side its alignment allows. Example: a right-aligned
        // rect 10 wide whose text grows to 14 moves its left edge 4 to the left.
        if (el.clip || el.rect.width() >= w) {
            el.clip = w > el.rect.width() + kEps;
        } else {
            // An auto-sized count grows away from its anchor.
            if (el.align == Align::Right)
                el.rect.setLeft(el.rect.right() - w);
            else if (el.align == Align::Center)
                el.rect.adjust(-(w - el.rect.width()) / 2, 0, (w - el.rect.width()) / 2, 0);
            else
                el.rect.setWidth(w);
        }
        el.textWidth = w;
    }
    // Cleared so that a second call appends nothing.
    page.pageCountElements.clear();
}

// ---- PageStream -----------------------------------------------------------------------------

PageStream::PageStream(Report &report) : m_layouter(std::make_unique<Layouter>(report))
{
    // m_waitsForCount is set when any band holds a PageCount item, meaning delivered pages lack
    // their total until setPageCount.
    for (const auto &b : report.bands())
        for (const auto &i : b->items())
            if (i->kind() == Item::Kind::System
                && static_cast<const SystemText *>(i.get())->system() == SystemKind::PageCount)
                m_waitsForCount = true;
}

PageStream::~PageStream() = default;

bool PageStream::next(Page &page)
{
    if (!m_layouter->m_begun)
        m_layouter->begin();
    // A single step may complete several pages, for example when more than one band of a row
    // breaks the page; the extra pages stay queued for later calls.
    while (m_layouter->m_ready.isEmpty() && m_layouter->step()) {
    }
    if (m_layouter->m_ready.isEmpty())
        return false;
    page = m_layouter->m_ready.takeFirst();
    ++m_delivered;
    return true;
}

bool PageStream::atEnd() const
{
    return m_layouter->m_begun && m_layouter->m_finished && m_layouter->m_ready.isEmpty();
}

// The caller supplies the total once it is known, for example from countPages.
void PageStream::setPageCount(Page &page, int count)
{
    if (!page.pageCountElements.isEmpty())
        fillPageCount(page, count, m_measure);
}

int countPages(Report &report)
{
    // Lays the whole report out once just to count its pages; begin() rewinds the source and
    // resets the totals, so a later layout starts fresh.
    PageStream stream(report);
    Page p;
    while (stream.next(p)) {
    }
    return stream.delivered();
}

QStringList Layouter::snapshotColumns() const
{
    // Uses the source's own column list when it has one; otherwise it collects every break column,
    // data column and total column the report reads, once each, in first-seen order.
    QStringList cols = m_r.m_source ? m_r.m_source->columnNames() : QStringList();
    if (!cols.isEmpty())
        return cols;
    QSet<QString> seen;
    for (const auto &b : m_r.m_bands) {
        if (!b->breakColumn().isEmpty() && !seen.contains(b->breakColumn())) {
            seen.insert(b->breakColumn());
            cols.append(b->breakColumn());
        }
        for (const auto &i : b->items()) {
            if (i->kind() != Item::Kind::Data)
                continue;
            const auto *d = static_cast<const DataText *>(i.get());
            if (!d->column().isEmpty() && !seen.contains(d->column())) {
                seen.insert(d->column());
                cols.append(d->column());
            }
        }
    }
    for (const auto &t : m_r.m_totals)
        if (!t->m_column.isEmpty() && !seen.contains(t->m_column)) {
            seen.insert(t->m_column);
            cols.append(t->m_column);
        }
    return cols;
}

QVariant Layouter::groupKey(const Band *header, const RowView &row) const
{
    // A break expression takes precedence over the break column.
    if (header->breakExpression())
        return header->breakExpression()(row);
    return row.value(header->breakColumn());
}

void Layouter::afterTurn(Band *band)
{
    if (!band)
        return;
    // Runs after the band's turn whether or not it printed; for example, a group total tied to its
    // footer restarts there.
    for (auto &t : m_r.m_totals)
        if (t->m_resetAfter == band)
            t->reset();
}

void Layouter::accumulateDetail(const RowView &row)
{
    for (auto &t : m_r.m_totals) {
        if (t->m_column.isEmpty())
            continue;
        bool ok = false;
        // A value that does not convert to a number is skipped, not counted as zero.
        const double v = row.value(t->m_column).toDouble(&ok);
        if (ok)
            t->add(v);
    }
}

bool Layouter::printBand(Band *band, const RowView &row)
{
    if (!band || !band->isEnabled())
        return false;
    BandContext ctx(*band, row, m_pages, m_record);
    if (band->beforePrint())
        band->beforePrint()(ctx);
    // The beforePrint hook can veto the band through the context; a vetoed band takes no space and
    // adds nothing to the totals.
    if (!ctx.printBand())
        return false;
    if (band->kind() == BandKind::Detail)
        accumulateDetail(row);
    // A band is never split; one taller than a whole page is placed as it is.
    if (!isPageBand(band->kind()) && !m_startingPage && m_y + band->height() > m_bottom + kEps
        && m_y > m_bodyTop + kEps)
        newPage();
    // place writes at the current m_y, which newPage may just have reset to the top of the new
    // page.
    place(band, row);
    m_y += band->height();
    return true;
}

void Layouter::newPage()
{
    // The first call has no page to close.
    if (m_pages > 0) {
        finishPage(false);
        m_ready.append(std::move(m_current));
    }
    m_current = Page();
    m_current.number = ++m_pages;

    const PageSetup &ps = m_r.m_page;
    m_y = ps.margins.top();
    // The body ends above the page footer. Example: a page 297 high with a bottom margin of 10 and
    // a footer of 15 gives m_bottom 272.
    m_bottom = ps.sizeMm().height() - ps.margins.bottom();
    if (m_pageFooter && m_pageFooter->isEnabled())
        m_bottom -= m_pageFooter->height();

    // While this is set, printBand never starts another page, so a band printed at the top of a
    // page cannot call newPage again.
    m_startingPage = true;
    const int n = m_pages;
    // The page header prints on page 1 only when firstPageHeader is set; the title prints only on
    // page 1.
    if (m_pageHeader && (n > 1 || m_r.m_options.firstPageHeader))
        printBand(m_pageHeader, m_live);
    if (n == 1)
        printBand(m_title, m_live);
    printBand(m_columnHeader, m_live);
    // Group headers still open and marked repeatOnNewPage print again, outermost first.
    if (n > 1)
        for (int i = 0; i < m_openGroups && i < int(m_groups.size()); ++i)
            if (m_groups[i]->repeatOnNewPage())
                printBand(m_groups[i], m_live);
    m_startingPage = false;
    // m_bodyTop marks an empty body for the forced-break and oversized-band tests.
    m_bodyTop = m_y;
}

void Layouter::finishPage(bool last)
{
    // newPage reserves the footer's height even when lastPageFooter leaves the footer off the last
    // page.
    if (!m_pageFooter || !m_pageFooter->isEnabled() || (last && !m_r.m_options.lastPageFooter))
        return;
    const PageSetup &ps = m_r.m_page;
    // The footer sits just above the bottom margin, however full the body is.
    m_y = ps.sizeMm().height() - ps.margins.bottom() - m_pageFooter->height();
    m_startingPage = true;
    // On the last page the footer shows the last row read, because the live source is past its
    // end.
    printBand(m_pageFooter, last ? static_cast<const RowView &>(m_last) : m_live);
    m_startingPage = false;
}

QString Layouter::dataText(const DataText &d, const RowView &row) const
{
    QVariant v;
    // An expression takes precedence; a column is read only from a valid row, and otherwise the
    // text is empty.
    if (d.expression())
        v = d.expression()(row);
    else if (row.valid())
        v = row.value(d.column());
    if (!v.isValid() || v.isNull())
        return QString();

    QString text;
    const QString &mask = d.mask();
    double n = 0;
    if (!mask.isEmpty() && isNumber(v)) {
        text = FormatFloat(mask, v.toDouble());
    } else if (!mask.isEmpty() && v.typeId() == QMetaType::QString) {
        // A string that parses as a number is formatted with the mask; any other string prints as
        // it is.
        text = TryStrToFloat(v.toString(), n) ? FormatFloat(mask, n) : v.toString();
    } else if (!mask.isEmpty() && v.typeId() == QMetaType::QDate) {
        text = FormatDate(mask, v.toDate());
    } else if (!mask.isEmpty() && v.typeId() == QMetaType::QDateTime) {
        // Under a mask, a date-time keeps only its date.
        text = FormatDate(mask, v.toDateTime().date());
    } else if (d.expression()) {
        text = defaultDisplayText(v);
    } else {
        // With no mask, a column prints the source's own display text rather than a conversion of
        // the value.
        text = row.displayText(d.column());
    }
    return d.prefix() + text + d.suffix();
}

QString Layouter::systemText(const SystemText &s) const
{
    switch (s.system()) {
    case SystemKind::Date: return s.prefix() + DateToStr(m_now.date());
    case SystemKind::DateTime: return s.prefix() + DateTimeToStr(m_now);
    case SystemKind::Time: return s.prefix() + TimeToStr(m_now.time());
    // newPage increments m_pages before printing, so this is the number of the page being laid
    // out.
    case SystemKind::PageNumber: return s.prefix() + QString::number(m_pages);
    // Only the prefix for now; fillPageCount appends the count later.
    case SystemKind::PageCount: return s.prefix();
    }
    return s.prefix();
}

void Layouter::place(Band *band, const RowView &row)
{
    Page &pg = page();
    const int bandIndex = pg.bands.size();
    PlacedBand pb;
    pb.kind = band->kind();
    pb.name = band->name();
    pb.top = m_y;
    pb.height = band->height();
    // One band's elements are contiguous: elementCount entries starting at firstElement.
    pb.firstElement = pg.elements.size();

    const double x0 = m_r.m_page.margins.left();
    const double y0 = m_y;
    for (const auto &it : band->items()) {
        if (!it->isVisible())
            continue;
        const QRectF r = it->rect();
        Element e;
        e.band = bandIndex;
        e.name = it->name();
        switch (it->kind()) {
        case Item::Kind::Label:
        case Item::Kind::Data:
        case Item::Kind::System: {
            const auto *t = static_cast<const TextItem *>(it.get());
            if (it->kind() == Item::Kind::Label)
                e.text = static_cast<const Label *>(t)->text();
            else if (it->kind() == Item::Kind::Data)
                e.text = dataText(*static_cast<const DataText *>(t), row);
            else
                e.text = systemText(*static_cast<const SystemText *>(t));
            e.kind = Element::Kind::Text;
            e.font = t->font();
            e.align = t->alignment();
            e.textWidth = m_measure.width(e.font, e.text);
            // A zero height means one line of the item's font.
            const double h = r.height() > 0 ? r.height() : m_measure.lineHeight(e.font);
            double left = x0 + r.left();
            double w = r.width();
            // Auto size fits the rect to the text while keeping the edge its alignment anchors.
            // Example: right-aligned, left 100, width 30, text 20 gives left 110, width 20.
            if (t->autoSize()) {
                if (e.align == Align::Right)
                    left += w - e.textWidth;
                else if (e.align == Align::Center)
                    left += (w - e.textWidth) / 2;
                w = e.textWidth;
            } else {
                // A fixed width is kept; the flag only records that the text is wider than the
                // rect.
                e.clip = e.textWidth > w + kEps;
            }
            e.rect = QRectF(left, y0 + r.top(), w, h);
            if (it->kind() == Item::Kind::System
                && static_cast<const SystemText *>(t)->system() == SystemKind::PageCount)
                pg.pageCountElements.append(int(pg.elements.size()));
            pg.elements.append(std::move(e));
            break;
        }
        case Item::Kind::HLine:
        case Item::Kind::VLine: {
            const auto *s = static_cast<const Shape *>(it.get());
            e.kind = Element::Kind::Line;
            e.penWidth = s->penWidth();
            e.rect = it->kind() == Item::Kind::HLine ? QRectF(x0 + r.left(), y0 + r.top(), r.width(), 0)
                                                     : QRectF(x0 + r.left(), y0 + r.top(), 0, r.height());
            pg.elements.append(std::move(e));
            break;
        }
        case Item::Kind::Box: {
            const auto *s = static_cast<const Shape *>(it.get());
            e.kind = Element::Kind::Box;
            e.penWidth = s->penWidth();
            e.fill = s->fill();
            e.rect = r.translated(x0, y0);
            pg.elements.append(std::move(e));
            break;
        }
        case Item::Kind::Shapes: {
            const auto *s = static_cast<const ShapesItem *>(it.get());
            if (!s->generator())
                break;
            // The generator works in item-local coordinates; each part is then moved to the item's
            // page position and takes the item's name when it has none of its own.
            const QList<Element> parts = s->generator()(row, r.size());
            for (Element part : parts) {
                part.rect.translate(x0 + r.left(), y0 + r.top());
                part.band = bandIndex;
                if (part.name.isEmpty())
                    part.name = it->name();
                pg.elements.append(std::move(part));
            }
            break;
        }
        }
    }
    pb.elementCount = pg.elements.size() - pb.firstElement;
    pg.bands.append(pb);
}

} // namespace vx::report
