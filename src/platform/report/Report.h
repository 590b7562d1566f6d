#pragma once
// vx::report::Report, Band, items: a band report described in millimetres.

#include "PageModel.h"
#include "ReportDataSource.h"
#include "ReportTypes.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>

#include "TextMeasure.h"

#include <functional>
#include <memory>
#include <vector>

namespace vx::report {

class Band;
class Report;

class Item {
public:
    enum class Kind { Label, Data, System, HLine, VLine, Box, Shapes };
    virtual ~Item() = default;

    Kind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    // Relative to the band: x from the left margin, y from the band's top; mm.
    QRectF rect() const { return m_rect; }
    void setRect(const QRectF &r) { m_rect = r; }
    void setLeft(double x) { m_rect.moveLeft(x); }
    void setTop(double y) { m_rect.moveTop(y); }
    void setWidth(double w) { m_rect.setWidth(w); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }

protected:
    Item(Kind k, QString name, const QRectF &r) : m_kind(k), m_name(std::move(name)), m_rect(r) {}

private:
    Kind m_kind;
    QString m_name;
    QRectF m_rect;
    bool m_visible = true;
};

// Common to everything that prints a text. Auto-size (the default when no width is given)
// makes the box as wide as the text, anchored by the alignment: left edge, right edge
// (x + width) or centre. A fixed width aligns the text in the box and cuts what overflows.
class TextItem : public Item {
public:
    Align alignment() const { return m_align; }
    void setAlignment(Align a) { m_align = a; }
    const TextStyle &font() const { return m_font; }
    TextStyle &font() { return m_font; }
    void setFont(const TextStyle &f) { m_font = f; }
    void setBold(bool b) { m_font.bold = b; }
    void setPointSize(double pt) { m_font.pointSize = pt; }
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool a) { m_autoSize = a; }

protected:
    TextItem(Kind k, QString name, const QRectF &r, Align a, const TextStyle &f)
        : Item(k, std::move(name), r), m_align(a), m_font(f), m_autoSize(r.width() <= 0) {}

private:
    Align m_align;
    TextStyle m_font;
    bool m_autoSize;
};

// Fixed text; hooks change it, and the change stays for later instances of the band.
class Label : public TextItem {
public:
    Label(QString name, QString text, const QRectF &r, Align a, const TextStyle &f)
        : TextItem(Kind::Label, std::move(name), r, a, f), m_text(std::move(text)) {}
    const QString &text() const { return m_text; }
    void setText(const QString &t) { m_text = t; }

private:
    QString m_text;
};

// A value of the row: a bound column, or an expression of the row (a total, a computed value).
// Numbers print through the mask (FormatFloat) when one is given, dates through FormatDate,
// otherwise as the source's display text.
class DataText : public TextItem {
public:
    using Expression = std::function<QVariant(const RowView &)>;
    DataText(QString column, const QRectF &r, Align a, const TextStyle &f, QString mask)
        : TextItem(Kind::Data, column, r, a, f), m_column(std::move(column)), m_mask(std::move(mask)) {}
    DataText(QString name, Expression e, const QRectF &r, Align a, const TextStyle &f, QString mask)
        : TextItem(Kind::Data, std::move(name), r, a, f), m_expr(std::move(e)), m_mask(std::move(mask)) {}

    const QString &column() const { return m_column; }
    const QString &mask() const { return m_mask; }
    void setMask(const QString &m) { m_mask = m; }
    const Expression &expression() const { return m_expr; }
    // Text before and after the value ("R$ ", " kg").
    void setPrefix(const QString &p) { m_prefix = p; }
    void setSuffix(const QString &s) { m_suffix = s; }
    const QString &prefix() const { return m_prefix; }
    const QString &suffix() const { return m_suffix; }

private:
    QString m_column;
    Expression m_expr;
    QString m_mask;
    QString m_prefix, m_suffix;
};

enum class SystemKind { Date, DateTime, Time, PageNumber, PageCount };

class SystemText : public TextItem {
public:
    SystemText(SystemKind s, QString prefix, const QRectF &r, Align a, const TextStyle &f)
        : TextItem(Kind::System, QString(), r, a, f), m_system(s), m_prefix(std::move(prefix)) {}
    SystemKind system() const { return m_system; }
    const QString &prefix() const { return m_prefix; }
    void setPrefix(const QString &p) { m_prefix = p; }

private:
    SystemKind m_system;
    QString m_prefix;
};

// Horizontal/vertical line or rectangle; the rect gives position and length.
class Shape : public Item {
public:
    Shape(Kind k, const QRectF &r, double penWidth, QColor fill = {})
        : Item(k, QString(), r), m_pen(penWidth), m_fill(fill) {}
    double penWidth() const { return m_pen; }
    QColor fill() const { return m_fill; }

private:
    double m_pen;
    QColor m_fill;
};

// Drawing made of boxes and lines computed from the row (barcodes): the generator returns
// elements in mm relative to the item's own top-left corner.
class ShapesItem : public Item {
public:
    using Generator = std::function<QList<Element>(const RowView &, const QSizeF &sizeMm)>;
    ShapesItem(QString name, const QRectF &r, Generator g) : Item(Kind::Shapes, std::move(name), r), m_gen(std::move(g)) {}
    const Generator &generator() const { return m_gen; }

private:
    Generator m_gen;
};

// What a before-print hook gets.
class BandContext {
public:
    BandContext(Band &b, const RowView &row, int page, int record) : m_band(b), m_row(row), m_page(page), m_record(record) {}
    Band &band() const { return m_band; }
    const RowView &row() const { return m_row; }
    QVariant value(const QString &column) const { return m_row.value(column); }
    QString displayText(const QString &column) const { return m_row.displayText(column); }
    // A column read as a number, 0 when it is empty or does not convert.
    double number(const QString &column) const;
    int pageNumber() const { return m_page; }
    int recordNumber() const { return m_record; }   // 1-based position in the data, 0 before the first
    void setPrintBand(bool p) { m_print = p; }
    bool printBand() const { return m_print; }

private:
    Band &m_band;
    const RowView &m_row;
    int m_page;
    int m_record;
    bool m_print = true;
};

using BeforePrint = std::function<void(BandContext &)>;

// A running sum. With a column it adds that column of every detail row printed; hooks may add
// to it themselves. Reset after the band it is tied to has had its turn (printed or hidden).
class Total {
public:
    void add(double v) { m_value += v; }
    double value() const { return m_value; }
    void reset() { m_value = 0; }
    const QString &name() const { return m_name; }

private:
    friend class Report;
    friend class Layouter;
    QString m_name;
    QString m_column;
    Band *m_resetAfter = nullptr;
    double m_value = 0;
};

class Band {
public:
    BandKind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    double height() const { return m_height; }
    void setHeight(double mm) { m_height = mm; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool e) { m_enabled = e; }
    void setBeforePrint(BeforePrint hook) { m_beforePrint = std::move(hook); }
    const BeforePrint &beforePrint() const { return m_beforePrint; }

    // Font of the items added from now on.
    void setFont(const TextStyle &f) { m_font = f; }
    const TextStyle &font() const { return m_font; }

    // Width 0 means auto-size. Positions and sizes in mm.
    Label *addLabel(const QString &name, const QString &text, double x, double y, double width = 0,
                    Align align = Align::Left);
    DataText *addData(const QString &column, double x, double y, double width = 0, Align align = Align::Left,
                      const QString &mask = {});
    DataText *addExpression(const QString &name, DataText::Expression e, double x, double y, double width = 0,
                            Align align = Align::Left, const QString &mask = {});
    DataText *addTotal(Total *total, double x, double y, double width = 0, Align align = Align::Right,
                       const QString &mask = {});
    SystemText *addSystem(SystemKind kind, double x, double y, double width = 0, Align align = Align::Left,
                          const QString &prefix = {});
    Shape *addHLine(double x, double y, double width, double penWidth = 0.2);
    Shape *addVLine(double x, double y, double height, double penWidth = 0.2);
    Shape *addBox(const QRectF &r, double penWidth = 0.2, QColor fill = {});
    ShapesItem *addShapes(const QString &name, const QRectF &r, ShapesItem::Generator g);

    const std::vector<std::unique_ptr<Item>> &items() const { return m_items; }
    Item *item(const QString &name) const;
    Label *label(const QString &name) const;

    // Group headers: what breaks the group, and the footer that closes it.
    const QString &breakColumn() const { return m_breakColumn; }
    void setBreakExpression(DataText::Expression e) { m_breakExpr = std::move(e); }
    const DataText::Expression &breakExpression() const { return m_breakExpr; }
    Band *groupFooter() const { return m_footer; }
    Band *groupHeader() const { return m_header; }
    // Start each group on a new page; print the group header again at the top of each new page.
    void setForceNewPage(bool f) { m_forceNewPage = f; }
    bool forceNewPage() const { return m_forceNewPage; }
    void setRepeatOnNewPage(bool r) { m_repeatOnNewPage = r; }
    bool repeatOnNewPage() const { return m_repeatOnNewPage; }

private:
    friend class Report;
    Band(BandKind k, double h, QString name, const TextStyle &f) : m_kind(k), m_name(std::move(name)), m_height(h), m_font(f) {}
    template <class T> T *add(std::unique_ptr<T> item);

    BandKind m_kind;
    QString m_name;
    double m_height;
    bool m_enabled = true;
    TextStyle m_font;
    BeforePrint m_beforePrint;
    std::vector<std::unique_ptr<Item>> m_items;
    QString m_breakColumn;
    DataText::Expression m_breakExpr;
    Band *m_footer = nullptr;
    Band *m_header = nullptr;
    bool m_forceNewPage = false;
    bool m_repeatOnNewPage = false;
};

struct ReportOptions {
    bool firstPageHeader = true;
    bool lastPageFooter = true;
    bool printIfEmpty = true;
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    void setTitle(const QString &t) { m_title = t; }
    const QString &title() const { return m_title; }
    PageSetup &page() { return m_page; }
    const PageSetup &page() const { return m_page; }
    void setPage(const PageSetup &p) { m_page = p; }
    ReportOptions &options() { return m_options; }
    // Font given to bands created from now on.
    void setDefaultFont(const TextStyle &f) { m_font = f; }
    const TextStyle &defaultFont() const { return m_font; }

    // Not owned; read first to last by layout().
    void setDataSource(ReportDataSource *source) { m_source = source; }
    ReportDataSource *dataSource() const { return m_source; }

    Band *addBand(BandKind kind, double heightMm, const QString &name = {});
    // Groups nest in the order they are added: the first is the outermost.
    Band *addGroupHeader(const QString &breakColumn, double heightMm, const QString &name = {});
    Band *addGroupFooter(Band *header, double heightMm, const QString &name = {});
    Band *band(const QString &name) const;
    Band *band(BandKind kind) const;   // the first of that kind
    const std::vector<std::unique_ptr<Band>> &bands() const { return m_bands; }

    Total *addTotal(const QString &name, Band *resetAfter = nullptr, const QString &column = {});
    Total *total(const QString &name) const;

    // Runs at the start of every layout (clear the running totals a form keeps itself).
    void setBeforeLayout(std::function<void()> hook) { m_beforeLayout = std::move(hook); }

    // Date and time printed by the system texts; unset = the program's clock at layout time.
    void setNow(const QDateTime &now) { m_now = now; }

    Document layout();

private:
    friend class Layouter;
    QString m_title;
    PageSetup m_page;
    ReportOptions m_options;
    TextStyle m_font;
    ReportDataSource *m_source = nullptr;
    std::vector<std::unique_ptr<Band>> m_bands;
    std::vector<std::unique_ptr<Total>> m_totals;
    std::function<void()> m_beforeLayout;
    QDateTime m_now;
};

class Layouter;

// A report laid out one page at a time, first to last: only the page being made is held. Pages of
// a report that prints the page count carry their count texts unfinished (see setPageCount).
class PageStream {
public:
    explicit PageStream(Report &report);
    ~PageStream();
    PageStream(const PageStream &) = delete;
    PageStream &operator=(const PageStream &) = delete;

    // Lays out the next page; false after the last.
    bool next(Page &page);
    bool atEnd() const;
    int delivered() const { return m_delivered; }
    // Whether the report prints the page count, which only the last page tells.
    bool waitsForPageCount() const { return m_waitsForCount; }
    void setPageCount(Page &page, int count);

private:
    std::unique_ptr<Layouter> m_layouter;
    TextMeasure m_measure;
    int m_delivered = 0;
    bool m_waitsForCount = false;
};

// Lays the whole report out, keeping no page, and tells how many pages it has.
int countPages(Report &report);

} // namespace vx::report
