#pragma once
// vx::report::PagedDocument: a report's pages made as they are asked for and kept packed.

#include "PageModel.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>

#include <memory>

namespace vx::report {

class PageStream;
class Report;

// The pages of a report, laid out on demand (the first when the first is asked for, the rest
// later or when asked) or taken from a laid-out document. Each page is kept in a packed form of
// a few hundred bytes a line and unpacked when it is shown, printed or written. The report and
// its data source must outlive the pages still to be laid out.
class PagedDocument {
public:
    explicit PagedDocument(Report &report);
    explicit PagedDocument(const Document &doc);
    ~PagedDocument();
    PagedDocument(const PagedDocument &) = delete;
    PagedDocument &operator=(const PagedDocument &) = delete;

    const QString &title() const { return m_title; }
    const PageSetup &pageSetup() const { return m_page; }

    bool pageCountKnown() const { return m_done; }
    int pagesLaidOut() const { return int(m_pages.size()); }
    // Lays the rest out.
    int pageCount();
    // Lays out until `count` pages exist or the report ends; true when they exist.
    bool ensurePages(int count);
    // Lays out up to `count` more pages; false once every page is laid out.
    bool layoutMore(int count = 1);
    // True while a page is being laid out: a report's hooks may let events run meanwhile, and
    // a timer must not start another page inside it.
    bool busy() const { return m_busy; }
    // A page (0-based), laid out first when needed; a report that prints the page count is laid
    // out to its end before any page is handed out.
    Page page(int index);
    // Every page, unpacked (for callers that want the whole model).
    Document toDocument();

private:
    void add(const Page &p);
    QByteArray pack(const Page &p);
    Page unpack(const QByteArray &bytes) const;

    QString m_title;
    PageSetup m_page;
    std::unique_ptr<PageStream> m_stream;
    bool m_done = false;
    int m_count = 0;   // for a report that prints it
    bool m_busy = false;
    QList<QByteArray> m_pages;
    // Fonts, names and colours repeat on every line: the packed pages refer to them by number.
    QList<TextStyle> m_fonts;
    QHash<TextStyle, int> m_fontIndex;
    QList<QString> m_names;
    QHash<QString, int> m_nameIndex;
    QList<QColor> m_colors;
    struct Template {
        quint8 flags = 0;
        int name = 0, font = 0;
        double height = 0, penWidth = 0;
        friend bool operator==(const Template &, const Template &) = default;
        friend size_t qHash(const Template &t, size_t seed = 0)
        {
            return qHashMulti(seed, t.flags, t.name, t.font, t.height, t.penWidth);
        }
    };
    QList<Template> m_templates;
    QHash<Template, int> m_templateIndex;
    QList<QString> m_bandNames;
    QHash<QString, int> m_bandNameIndex;
};

} // namespace vx::report
