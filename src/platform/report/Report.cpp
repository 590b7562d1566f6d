/*
 * Builds the description of a band report and reads laid-out pages back as text. The PageSetup
 * factories fix the paper and orientation. Band's add methods create items in the band's current
 * font and hand back raw pointers, while the band keeps ownership. Report owns the bands and
 * totals and links each group header to its footer. defaultDisplayText and BandContext::number
 * turn row values into printed text and numbers. The Page and Document helpers list each placed
 * band's texts in reading order.
 */
#include "Report.h"

#include "base/Locale.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace vx::report {

// ---- PageSetup ------------------------------------------------------------------------------

PageSetup PageSetup::letter(QPageLayout::Orientation o)
{
    // letter and a4 leave the margins at PageSetup's defaults; only custom sets them.
    PageSetup p;
    p.pageSize = QPageSize(QPageSize::Letter);
    p.orientation = o;
    return p;
}

PageSetup PageSetup::a4(QPageLayout::Orientation o)
{
    PageSetup p;
    p.pageSize = QPageSize(QPageSize::A4);
    p.orientation = o;
    return p;
}

PageSetup PageSetup::custom(double widthMm, double heightMm, const QMarginsF &marginsMm)
{
    PageSetup p;
    // ExactMatch keeps the size as given instead of snapping it to a nearby standard size.
    p.pageSize = QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    p.orientation = QPageLayout::Portrait;
    p.margins = marginsMm;
    return p;
}

QSizeF PageSetup::sizeMm() const
{
    const QSizeF s = pageSize.size(QPageSize::Millimeter);
    // Landscape swaps the sides: A4 landscape gives 297×210 mm.
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

QPageLayout PageSetup::pageLayout() const
{
    // The layout has zero margins; report margins live in the element positions, and printing uses
    // full-page mode.
    return QPageLayout(pageSize, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// ---- display text ---------------------------------------------------------------------------

QVariant ReportDataSource::valueAt(int, const QString &) const
{
    // The base data source gives an invalid value and empty text for every row and column.
    return {};
}

QString ReportDataSource::displayTextAt(int, const QString &) const
{
    return {};
}

QString defaultDisplayText(const QVariant &value)
{
    // An invalid or null value prints as nothing. A date-time whose time is exactly 00:00 prints
    // as its date alone, and types not listed fall back to QVariant::toString.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(value.toDouble());
    case QMetaType::QDate:
        return DateToStr(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? DateToStr(dt.date()) : DateTimeToStr(dt);
    }
    case QMetaType::QTime:
        return TimeToStr(value.toTime());
    default:
        return value.toString();
    }
}

// ---- BandContext ----------------------------------------------------------------------------

double BandContext::number(const QString &column) const
{
    const QVariant v = m_row.value(column);
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return StrToFloatDef(v.toString(), 0);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

// ---- Band -----------------------------------------------------------------------------------

template <class T> T *Band::add(std::unique_ptr<T> item)
{
    // The pointer is taken before the move because the unique_ptr is empty afterwards. The band
    // keeps ownership, so the pointer lives as long as the band.
    T *raw = item.get();
    m_items.push_back(std::move(item));
    return raw;
}

Label *Band::addLabel(const QString &name, const QString &text, double x, double y, double width, Align align)
{
    // The rect gets the given width and zero height; a width of 0 or less makes TextItem switch on
    // auto-size.
    return add(std::make_unique<Label>(name, text, QRectF(x, y, width, 0), align, m_font));
}

DataText *Band::addData(const QString &column, double x, double y, double width, Align align, const QString &mask)
{
    return add(std::make_unique<DataText>(column, QRectF(x, y, width, 0), align, m_font, mask));
}

DataText *Band::addExpression(const QString &name, DataText::Expression e, double x, double y, double width,
                              Align align, const QString &mask)
{
    return add(std::make_unique<DataText>(name, std::move(e), QRectF(x, y, width, 0), align, m_font, mask));
}

DataText *Band::addTotal(Total *total, double x, double y, double width, Align align, const QString &mask)
{
    // The expression captures the Total and reads its value whenever the item is evaluated, so it
    // prints the running sum at that moment. Report owns both the total and the band.
    return addExpression(total->name(), [total](const RowView &) { return QVariant(total->value()); }, x, y, width,
                         align, mask);
}

SystemText *Band::addSystem(SystemKind kind, double x, double y, double width, Align align, const QString &prefix)
{
    return add(std::make_unique<SystemText>(kind, prefix, QRectF(x, y, width, 0), align, m_font));
}

Shape *Band::addHLine(double x, double y, double width, double penWidth)
{
    // A horizontal line is a rect of zero height and a vertical line one of zero width; the length
    // is the other side.
    return add(std::make_unique<Shape>(Item::Kind::HLine, QRectF(x, y, width, 0), penWidth));
}

Shape *Band::addVLine(double x, double y, double height, double penWidth)
{
    return add(std::make_unique<Shape>(Item::Kind::VLine, QRectF(x, y, 0, height), penWidth));
}

Shape *Band::addBox(const QRectF &r, double penWidth, QColor fill)
{
    return add(std::make_unique<Shape>(Item::Kind::Box, r, penWidth, fill));
}

ShapesItem *Band::addShapes(const QString &name, const QRectF &r, ShapesItem::Generator g)
{
    return add(std::make_unique<ShapesItem>(name, r, std::move(g)));
}

Item *Band::item(const QString &name) const
{
    // When several items share a name, the first one added wins.
    for (const auto &i : m_items)
        if (i->name() == name)
            return i.get();
    return nullptr;
}

Label *Band::label(const QString &name) const
{
    Item *i = item(name);
    // Returns null both when no item has the name and when the item found is of another kind.
    return i && i->kind() == Item::Kind::Label ? static_cast<Label *>(i) : nullptr;
}

// ---- Report ---------------------------------------------------------------------------------

Report::Report() = default;
Report::~Report() = default;

Band *Report::addBand(BandKind kind, double heightMm, const QString &name)
{
    // Band's constructor is private and Report is its friend, hence new rather than make_unique.
    // The default font is copied now, so a later setDefaultFont leaves existing bands unchanged.
    m_bands.push_back(std::unique_ptr<Band>(new Band(kind, heightMm, name, m_font)));
    return m_bands.back().get();
}

Band *Report::addGroupHeader(const QString &breakColumn, double heightMm, const QString &name)
{
    Band *b = addBand(BandKind::GroupHeader, heightMm, name);
    b->m_breakColumn = breakColumn;
    return b;
}

Band *Report::addGroupFooter(Band *header, double heightMm, const QString &name)
{
    Band *b = addBand(BandKind::GroupFooter, heightMm, name);
    // The link runs both ways, and header must not be null because it is written through.
    b->m_header = header;
    header->m_footer = b;
    return b;
}

Band *Report::band(const QString &name) const
{
    for (const auto &b : m_bands)
        if (b->name() == name)
            return b.get();
    return nullptr;
}

Band *Report::band(BandKind kind) const
{
    // With several bands of one kind, the one added first is returned.
    for (const auto &b : m_bands)
        if (b->kind() == kind)
            return b.get();
    return nullptr;
}

Total *Report::addTotal(const QString &name, Band *resetAfter, const QString &column)
{
    // resetAfter and column may be left empty; a Total made here starts at 0.
    auto t = std::make_unique<Total>();
    t->m_name = name;
    t->m_resetAfter = resetAfter;
    t->m_column = column;
    m_totals.push_back(std::move(t));
    return m_totals.back().get();
}

Total *Report::total(const QString &name) const
{
    for (const auto &t : m_totals)
        if (t->name() == name)
            return t.get();
    return nullptr;
}

// ---- page model helpers ---------------------------------------------------------------------

namespace {

QStringList textsInReadingOrder(const QList<Element> &elements, int first, int count)
{
    QList<const Element *> texts;
    for (int i = first; i < first + count; ++i)
        if (elements[i].kind == Element::Kind::Text)
            texts.append(&elements[i]);
    // Items on one printed line may differ in height by a fraction of a millimetre.
    std::stable_sort(texts.begin(), texts.end(), [](const Element *a, const Element *b) {
        // Tops within 0.5 mm count as one line, ordered by left edge. An element with top 10.3 at
        // x 20 comes before one with top 10.0 at x 50.
        if (std::abs(a->rect.top() - b->rect.top()) > 0.5)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const Element *e : texts)
        out.append(e->text);
    return out;
}

} // namespace

QStringList Page::texts() const
{
    QStringList out;
    for (int b = 0; b < bands.size(); ++b)
        out += bandTexts(b);
    return out;
}

QStringList Page::bandTexts(int bandIndex) const
{
    const PlacedBand &b = bands.at(bandIndex);
    return textsInReadingOrder(elements, b.firstElement, b.elementCount);
}

QList<int> Page::bandsOf(BandKind kind) const
{
    QList<int> out;
    for (int i = 0; i < bands.size(); ++i)
        if (bands[i].kind == kind)
            out.append(i);
    return out;
}

QStringList Document::bandLines(BandKind kind) const
{
    QStringList out;
    // Gives one string per placed band of the kind, in page order, with the band's texts joined by
    // " | ".
    for (const Page &p : pages)
        for (int i : p.bandsOf(kind))
            out.append(p.bandTexts(i).join(QStringLiteral(" | ")));
    return out;
}

QStringList Document::allTexts() const
{
    QStringList out;
    for (const Page &p : pages)
        out += p.texts();
    return out;
}

} // namespace vx::report
