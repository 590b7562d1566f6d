#include "PagedDocument.h"
#include "Report.h"

#include <cstring>

namespace vx::report {

namespace {

// Appends each value's raw bytes in the machine's own layout. text writes a 32-bit length followed
// by the UTF-16 code units.
class Writer {
public:
    explicit Writer(QByteArray &out) : m_out(out) {}
    template <class T> void put(const T &v)
    {
        m_out.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    void text(const QString &s)
    {
        put(quint32(s.size()));
        m_out.append(reinterpret_cast<const char *>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
    }

private:
    QByteArray &m_out;
};

// Reads values back in exactly the order Writer wrote them. Nothing but the stored lengths marks
// where one field ends, so any change to pack's field order must be mirrored in unpack.
class Reader {
public:
    explicit Reader(const QByteArray &in) : m_p(in.constData()) {}
    template <class T> T get()
    {
        T v;
        std::memcpy(&v, m_p, sizeof v);
        m_p += sizeof v;
        return v;
    }
    const char *raw(size_t bytes)
    {
        const char *at = m_p;
        m_p += bytes;
        return at;
    }
    QString text()
    {
        const auto n = get<quint32>();
        QString s(reinterpret_cast<const QChar *>(m_p), qsizetype(n));
        m_p += n * sizeof(QChar);
        return s;
    }

private:
    const char *m_p;
};

// Returns the number already assigned to value, or appends the value and assigns the next list
// position. Numbers stay valid because the list is never reordered or shrunk.
template <class T> int indexOf(const T &value, QList<T> &list, QHash<T, int> &index)
{
    auto it = index.constFind(value);
    if (it != index.constEnd())
        return *it;
    list.append(value);
    index.insert(value, int(list.size() - 1));
    return int(list.size() - 1);
}

} // namespace

PagedDocument::PagedDocument(Report &report)
    : m_title(report.title()), m_page(report.page()), m_stream(std::make_unique<PageStream>(report))
{
    // A page that prints the count can only be finished once the count is known: one pass to
    // count, then the pages.
    if (m_stream->waitsForPageCount()) {
        // The first stream is dropped before counting, so only one stream reads the report at a
        // time. The second stream then lays out the pages again from the start, with m_count
        // known.
        m_stream.reset();
        m_count = countPages(report);
        m_stream = std::make_unique<PageStream>(report);
    }
}

// Every page is packed immediately. m_stream stays null, so add never fills in page counts, and
// layoutMore does nothing.
PagedDocument::PagedDocument(const Document &doc) : m_title(doc.title), m_page(doc.page), m_done(true)
{
    for (const Page &p : doc.pages)
        add(p);
}

PagedDocument::~PagedDocument() = default;

bool PagedDocument::layoutMore(int count)
{
    for (int i = 0; i < count && !m_done; ++i) {
        Page p;
        // busy is bound to m_busy, which is set true here. Its destructor clears the flag when
        // this iteration ends, even if next throws.
        struct Busy {
            bool &flag;
            ~Busy() { flag = false; }
        } busy{m_busy = true};
        const bool more = m_stream->next(p);
        if (more) {
            add(p);
        } else {
            m_done = true;
            // Releasing the stream at the end means the report and its data source are no longer
            // needed.
            m_stream.reset();
        }
    }
    return !m_done;
}

bool PagedDocument::ensurePages(int count)
{
    // This lays out one page at a time so it stops as soon as enough exist. For example, with 1
    // page laid out, ensurePages(3) calls layoutMore twice.
    while (pagesLaidOut() < count && layoutMore(1)) {
    }
    return pagesLaidOut() >= count;
}

int PagedDocument::pageCount()
{
    while (layoutMore(16)) {
    }
    return pagesLaidOut();
}

Page PagedDocument::page(int index)
{
    ensurePages(index + 1);
    // An index that is out of range, including a negative one, yields an empty Page rather than
    // failing.
    return index >= 0 && index < m_pages.size() ? unpack(m_pages[index]) : Page();
}

Document PagedDocument::toDocument()
{
    Document doc;
    doc.title = m_title;
    doc.page = m_page;
    // pageCount lays out every remaining page, so m_pages holds n entries.
    const int n = pageCount();
    doc.pages.reserve(n);
    for (int i = 0; i < n; ++i)
        doc.pages.append(unpack(m_pages[i]));
    return doc;
}

void PagedDocument::add(const Page &p)
{
    // A page still waiting for the count gets it filled in on a copy before packing. Pages taken
    // from a Document have no stream and are stored as they are.
    if (!p.pageCountElements.isEmpty() && m_stream) {
        Page copy = p;
        m_stream->setPageCount(copy, m_count);
        m_pages.append(pack(copy));
        return;
    }
    m_pages.append(pack(p));
}

// A text element is packed as the number of its template (kind, alignment, name, font, height,
// pen: what repeats line after line), its band, position, widths and text; Latin-1 text takes a
// byte a character. Anything else is packed whole.
QByteArray PagedDocument::pack(const Page &p)
{
    QByteArray out;
    // This is only a size estimate. squeeze at the end returns the unused space, since packed
    // pages are kept.
    out.reserve(p.elements.size() * 48 + p.bands.size() * 32 + 16);
    Writer w(out);
    w.put(qint32(p.number));
    w.put(quint32(p.bands.size()));
    for (const PlacedBand &b : p.bands) {
        w.put(quint8(b.kind));
        w.put(qint32(indexOf(b.name, m_bandNames, m_bandNameIndex)));
        w.put(b.top);
        w.put(b.height);
        w.put(qint32(b.firstElement));
        w.put(qint32(b.elementCount));
    }
    w.put(quint32(p.elements.size()));
    for (const Element &e : p.elements) {
        // Unfilled text is the common case and uses template form: form byte 1 (Latin-1) or 2
        // (UTF-16), then the template number. Everything else uses form 0 and is written field by
        // field.
        if (e.kind == Element::Kind::Text && !e.fill.isValid()) {
            // Alignment goes in the low four bits and clip in bit 0x10. unpack splits them back
            // apart with the 0x0f and 0x10 masks.
            Template t{quint8(quint8(e.align) | (e.clip ? 0x10 : 0)), indexOf(e.name, m_names, m_nameIndex),
                       indexOf(e.font, m_fonts, m_fontIndex), e.rect.height(), e.penWidth};
            auto it = m_templateIndex.constFind(t);
            if (it == m_templateIndex.constEnd()) {
                m_templates.append(t);
                it = m_templateIndex.insert(t, int(m_templates.size() - 1));
            }
            const qsizetype n = e.text.size();
            const QChar *c = e.text.constData();
            bool latin1 = true;
            // The check stops at the first character at or above 0x100, which sends the whole text
            // to UTF-16.
            for (qsizetype i = 0; i < n && latin1; ++i)
                latin1 = c[i].unicode() < 0x100;
            w.put(quint8(latin1 ? 1 : 2));
            w.put(qint32(*it));
            w.put(qint32(e.band));
            w.put(e.rect.x());
            w.put(e.rect.y());
            w.put(e.rect.width());
            w.put(e.textWidth);
            w.put(quint32(n));
            // Latin-1 text takes one byte per character, so "Total" is 5 bytes instead of 10. The
            // buffer is grown first, then written in place.
            if (latin1) {
                const qsizetype at = out.size();
                out.resize(at + n);
                char *dst = out.data() + at;
                for (qsizetype i = 0; i < n; ++i)
                    dst[i] = char(c[i].unicode());
            } else {
                out.append(reinterpret_cast<const char *>(c), n * qsizetype(sizeof(QChar)));
            }
            continue;
        }
        w.put(quint8(0));
        w.put(quint8(e.kind));
        w.put(quint8(quint8(e.align) | (e.clip ? 0x10 : 0)));
        w.put(qint32(e.band));
        w.put(qint32(indexOf(e.name, m_names, m_nameIndex)));
        w.put(e.rect.x());
        w.put(e.rect.y());
        w.put(e.rect.width());
        w.put(e.rect.height());
        w.put(e.penWidth);
        qint32 color = -1;
        if (e.fill.isValid()) {
            // Colours are found by a linear search instead of through a hash table. -1 stands for
            // "not filled".
            color = qint32(m_colors.indexOf(e.fill));
            if (color < 0) {
                m_colors.append(e.fill);
                color = qint32(m_colors.size() - 1);
            }
        }
        w.put(color);
        w.text(e.text);
        w.put(qint32(indexOf(e.font, m_fonts, m_fontIndex)));
        w.put(e.textWidth);
    }
    out.squeeze();
    return out;
}

Page PagedDocument::unpack(const QByteArray &bytes) const
{
    Reader r(bytes);
    Page p;
    p.number = r.get<qint32>();
    const auto bands = r.get<quint32>();
    p.bands.reserve(bands);
    for (quint32 i = 0; i < bands; ++i) {
        PlacedBand b;
        b.kind = BandKind(r.get<quint8>());
        // Band names, names, fonts and templates are stored as numbers into this object's tables,
        // which pack has already filled.
        b.name = m_bandNames.at(r.get<qint32>());
        b.top = r.get<double>();
        b.height = r.get<double>();
        b.firstElement = r.get<qint32>();
        b.elementCount = r.get<qint32>();
        p.bands.append(b);
    }
    const auto elements = r.get<quint32>();
    p.elements.reserve(elements);
    for (quint32 i = 0; i < elements; ++i) {
        Element e;
        const auto form = r.get<quint8>();
        if (form != 0) {
            // The template supplies the kind, flags, name, font, height and pen width. Only the
            // position, width, band and text are stored per element.
            const Template &t = m_templates.at(r.get<qint32>());
            e.kind = Element::Kind::Text;
            e.align = Align(t.flags & 0x0f);
            e.clip = t.flags & 0x10;
            e.name = m_names.at(t.name);
            e.font = m_fonts.at(t.font);
            e.penWidth = t.penWidth;
            e.band = r.get<qint32>();
            const double x = r.get<double>(), y = r.get<double>(), wd = r.get<double>();
            e.rect = QRectF(x, y, wd, t.height);
            e.textWidth = r.get<double>();
            const auto n = r.get<quint32>();
            // With form 1, n is a byte count. With form 2, n is a count of UTF-16 units, which
            // take n * 2 bytes.
            e.text = form == 1 ? QString::fromLatin1(r.raw(n), qsizetype(n))
                               : QString(reinterpret_cast<const QChar *>(r.raw(n * sizeof(QChar))), qsizetype(n));
            p.elements.append(std::move(e));
            continue;
        }
        e.kind = Element::Kind(r.get<quint8>());
        const auto flags = r.get<quint8>();
        e.align = Align(flags & 0x0f);
        e.clip = flags & 0x10;
        e.band = r.get<qint32>();
        e.name = m_names.at(r.get<qint32>());
        const double x = r.get<double>(), y = r.get<double>(), wd = r.get<double>(), h = r.get<double>();
        e.rect = QRectF(x, y, wd, h);
        e.penWidth = r.get<double>();
        const auto color = r.get<qint32>();
        // A colour of -1 leaves fill invalid, meaning the box is not filled.
        if (color >= 0)
            e.fill = m_colors.at(color);
        e.text = r.text();
        e.font = m_fonts.at(r.get<qint32>());
        e.textWidth = r.get<double>();
        p.elements.append(std::move(e));
    }
    return p;
}

} // namespace vx::report
