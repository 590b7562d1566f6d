/*
 * Opens report previews and sends reports to a printer or an installed print target. ReportPreview
 * owns a PagedDocument. Its constructor lays out either every page or just the first. A
 * zero-interval timer then lays out the rest four pages at a time between user events, skipping
 * any tick that arrives while a layout is running. PageView holds only the page being shown, and
 * it rescales that page to the chosen zoom or fit mode. Toolbar actions for navigation, printing
 * and export all go through the PagedDocument. Asking for the count or the last page lays out
 * everything and stops the timer.
 */
#include "Preview.h"
#include "PagedDocument.h"
#include "Render.h"
#include "Report.h"

#include "platform/Seams.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vx::report {

namespace {

// Starts out empty. Once setDirectPrintTarget installs a target, printDirect and the printer path
// of showReport hand it the whole Document instead of using a QPrinter.
PrintTarget &printTarget()
{
    static PrintTarget t;
    return t;
}

// Typically no printer is installed, or the chosen one is gone.
void tellPrintFailed(const QPrinter &printer)
{
    // The printer name is added in parentheses only when it is not empty.
    const QString name = printer.printerName().isEmpty() ? QString() : QStringLiteral(" (") + printer.printerName() + u')';
    vx::showMessage({QStringLiteral("Atenção"), QStringLiteral("Não foi possível imprimir o relatório") + name
                                                   + QStringLiteral(". Verifique a impressora."),
                     QStringLiteral("1"), QString()});
}

} // namespace

// Shows one page at a time at the chosen zoom; only that page is unpacked and drawn.
class PageView : public QScrollArea {
public:
    explicit PageView(QWidget *parent) : QScrollArea(parent), m_canvas(new Canvas(this))
    {
        setWidget(m_canvas);
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        setBackgroundRole(QPalette::Dark);
    }
    void setPage(Page page, QSizeF sizeMm)
    {
        m_page = std::move(page);
        m_sizeMm = sizeMm;
        resizeCanvas();
        // Each new page starts scrolled to the top.
        verticalScrollBar()->setValue(0);
    }
    void zoom(double factor)
    {
        m_fit = Fit::None;
        // Zooming drops any fit mode, so later resizes keep the manual scale. The scale is clamped
        // to the range 0.1 to 10: starting at 1, eleven zoom-ins would give about 11.6, which
        // becomes 10.
        m_scale = std::clamp(m_scale * factor, 0.1, 10.0);
        resizeCanvas();
    }
    void fitToWidth() { m_fit = Fit::Width; resizeCanvas(); }
    void fitInView() { m_fit = Fit::Page; resizeCanvas(); }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QScrollArea::resizeEvent(e);
        // A resize reapplies the fit mode, so Width or Page fit follows the window.
        resizeCanvas();
    }

private:
    enum class Fit { None, Width, Page };
    class Canvas : public QWidget {
    public:
        explicit Canvas(PageView *view) : m_view(view) {}

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.fillRect(rect(), Qt::white);
            // Millimetres are mapped through the device's resolution: scale the painter so that
            // the page fills the canvas.
            const double dpmm = logicalDpiX() / 25.4;
            // s is the ratio of canvas width to page width in device pixels. For example, a 210 mm
            // page at 96 dpi is about 794 px; on a 1191 px canvas, s comes out as 1.5.
            const double s = width() / (m_view->m_sizeMm.width() * dpmm);
            p.scale(s, s);
            renderPage(p, m_view->m_page);
        }

    private:
        PageView *m_view;
    };
    void resizeCanvas()
    {
        // An empty size means no page has been set yet, so there is nothing to size.
        if (m_sizeMm.isEmpty())
            return;
        const double dpmm = m_canvas->logicalDpiX() / 25.4;
        const QSizeF natural = m_sizeMm * dpmm;
        // A 16-pixel allowance is kept out of the viewport. For example, a 500 px viewport leaves
        // 484 px, so Width fit on a 794 px page gives a scale of about 0.61.
        const QSize room = viewport()->size() - QSize(16, 16);
        if (m_fit == Fit::Width)
            m_scale = room.width() / natural.width();
        else if (m_fit == Fit::Page)
            m_scale = std::min(room.width() / natural.width(), room.height() / natural.height());
        // Scales below 0.05, including negative ones from a viewport narrower than the allowance,
        // are raised to 0.05 so the canvas keeps a usable size.
        m_canvas->resize((natural * std::max(m_scale, 0.05)).toSize());
        m_canvas->update();
    }

    Canvas *m_canvas;
    Page m_page;
    QSizeF m_sizeMm;
    double m_scale = 1;
    Fit m_fit = Fit::Width;
};

void setDirectPrintTarget(PrintTarget target)
{
    printTarget() = std::move(target);
}

void printDirect(const Document &doc)
{
    if (printTarget()) {
        printTarget()(doc);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!printDocument(doc, printer))
        tellPrintFailed(printer);
}

void previewDocument(const Document &doc, QWidget *parent)
{
    ReportPreview preview(doc, parent);
    OpenModalScreen(preview);
}

Document showReport(Report &report, Output output, QWidget *parent)
{
    // With no start given, every page is laid out before the preview opens.
    return showReport(report, output, parent, PreviewStart::AllPages);
}

Document showReport(Report &report, Output output, QWidget *parent, PreviewStart start)
{
    // Only the title and page setup are filled in. This is returned everywhere except the
    // print-target path, which returns the fully laid-out document.
    Document shell;
    shell.title = report.title();
    shell.page = report.page();
    if (output == Output::Printer) {
        if (printTarget()) {
            Document doc = report.layout();
            printTarget()(doc);
            return doc;
        }
        // The printer is given the PagedDocument itself rather than a full Document.
        PagedDocument pages(report);
        QPrinter printer(QPrinter::HighResolution);
        if (!printDocument(pages, printer))
            tellPrintFailed(printer);
        return shell;
    }
    ReportPreview preview(report, start, parent);
    OpenModalScreen(preview);
    return shell;
}

ReportPreview::ReportPreview(Document doc, QWidget *parent)
    : QDialog(parent), m_doc(std::move(doc)), m_docComplete(true)
{
    // m_docComplete is already true, so document() returns m_doc directly, while the view reads
    // pages from a packed copy of it.
    m_pages = std::make_unique<PagedDocument>(m_doc);
    build();
}

ReportPreview::ReportPreview(Report &report, PreviewStart start, QWidget *parent)
    : QDialog(parent), m_pages(std::make_unique<PagedDocument>(report))
{
    // AllPages lays out the whole report before the dialog appears. Otherwise only the first page
    // is laid out, so the preview opens sooner.
    if (start == PreviewStart::AllPages)
        m_pages->pageCount();
    else
        m_pages->ensurePages(1);
    build();
    if (!m_pages->pageCountKnown()) {
        // The rest is laid out a few pages at a time between the user's own events.
        connect(&m_background, &QTimer::timeout, this, &ReportPreview::layoutInBackground);
        // A zero interval fires whenever the event loop has nothing else to do. The timer is only
        // started while pages remain.
        m_background.start(0);
    }
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::build()
{
    setObjectName(QStringLiteral("ReportPreview"));
    const QString title = m_pages->title();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Visualização do relatório")
                                   : QStringLiteral("Visualização - ") + title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1000, 760);
    // A page is read best on the whole screen, and the tool bar then fits in one row.
    setWindowState(Qt::WindowMaximized);

    m_view = new PageView(this);
    m_view->setObjectName(QStringLiteral("preview"));

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action gets an optional shortcut and is connected to either a member function or a
    // lambda.
    auto add = [&](const QString &text, const QKeySequence &key, auto slot) {
        QAction *a = bar->addAction(text);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("&Imprimir..."), QKeySequence::Print, &ReportPreview::printWithDialog);
    bar->addSeparator();
    add(QStringLiteral("Primeira"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { goToPage(1); });
    add(QStringLiteral("Anterior"), QKeySequence(Qt::Key_PageUp), [this] { goToPage(currentPage() - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setMargin(6);
    bar->addWidget(m_pageLabel);
    add(QStringLiteral("Próxima"), QKeySequence(Qt::Key_PageDown), [this] { goToPage(currentPage() + 1); });
    // Going to the last page needs the real count, so everything is laid out first.
    add(QStringLiteral("Última"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] { goToPage(pageCount()); });
    bar->addSeparator();
    add(QStringLiteral("Ampliar"), QKeySequence::ZoomIn, [this] { m_view->zoom(1.25); });
    add(QStringLiteral("Reduzir"), QKeySequence::ZoomOut, [this] { m_view->zoom(1 / 1.25); });
    add(QStringLiteral("Largura da página"), QKeySequence(), [this] { m_view->fitToWidth(); });
    add(QStringLiteral("Página inteira"), QKeySequence(), [this] { m_view->fitInView(); });
    bar->addSeparator();
    add(QStringLiteral("Exportar &PDF..."), QKeySequence(), &ReportPreview::exportPdf);
    add(QStringLiteral("Exportar &texto..."), QKeySequence(), &ReportPreview::exportText);
    add(QStringLiteral("Exportar &CSV..."), QKeySequence(), &ReportPreview::exportCsv);
    bar->addSeparator();
    add(QStringLiteral("&Fechar"), QKeySequence(), &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    // With no pages, the view stays empty, and the label reads as page 1.
    if (m_pages->pagesLaidOut() > 0)
        showPage(1);
    updatePageLabel();
}

const Document &ReportPreview::document() const
{
    // The first call lays out any remaining pages and unpacks all of them. Later calls return the
    // cached copy.
    if (!m_docComplete) {
        m_doc = m_pages->toDocument();
        m_docComplete = true;
    }
    return m_doc;
}

bool ReportPreview::pageCountKnown() const
{
    return m_pages->pageCountKnown();
}

int ReportPreview::pagesLaidOut() const
{
    return m_pages->pagesLaidOut();
}

int ReportPreview::pageCount()
{
    const int n = m_pages->pageCount();
    // Nothing is left to lay out, so the background timer has no more work.
    m_background.stop();
    updatePageLabel();
    return n;
}

void ReportPreview::layoutInBackground()
{
    // A report hook may let events run during a layout, which can fire this timer again. That tick
    // is skipped rather than starting another page.
    if (m_pages->busy())
        return;
    if (!m_pages->layoutMore(4))
        m_background.stop();
    // While the count is unknown, the label ends in "…" and grows with each tick.
    updatePageLabel();
}

int ReportPreview::currentPage() const
{
    return m_current;
}

void ReportPreview::showPage(int page)
{
    m_current = page;
    // Pages are numbered from 1 here and from 0 in PagedDocument. Only this page is unpacked.
    m_view->setPage(m_pages->page(page - 1), m_pages->pageSetup().sizeMm());
}

void ReportPreview::goToPage(int page)
{
    m_pages->ensurePages(page);
    const int last = m_pages->pagesLaidOut();
    if (last == 0)
        return;
    // Out-of-range requests land on the nearest real page. Next on the last of 5 pages asks for 6
    // and shows 5, and Previous on page 1 asks for 0 and shows 1.
    showPage(std::clamp(page, 1, last));
    updatePageLabel();
}

void ReportPreview::updatePageLabel()
{
    const QString count = m_pages->pageCountKnown() ? QString::number(m_pages->pagesLaidOut())
                                                    : QString::number(m_pages->pagesLaidOut()) + QStringLiteral("…");
    // A current page below 1 is shown as 1.
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(std::max(1, m_current)).arg(count));
}

void ReportPreview::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_pages->pageSetup().pageLayout());
    printer.setDocName(m_pages->title());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    // pageCount lays out every page so the upper bound of the range is the real total. The bounds
    // stay at least 1 even for an empty report.
    dialog.setMinMax(1, std::max<int>(1, pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (OpenModalScreen(dialog) == QDialog::Accepted && !printDocument(*m_pages, printer))
        tellPrintFailed(printer);
}

QString ReportPreview::askFileName(const QString &filter, const QString &suffix)
{
    QFileDialog dialog(this, QStringLiteral("Exportar relatório"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // An empty string means the user cancelled. Each export checks for it before writing.
    if (OpenModalScreen(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void ReportPreview::reportWriteFailure(const QString &path)
{
    vx::showMessage({QStringLiteral("Atenção"), QStringLiteral("Não foi possível gravar o arquivo ") + path,
                     QStringLiteral("1"), QString()});
}

void ReportPreview::exportPdf()
{
    const QString path = askFileName(QStringLiteral("Arquivo PDF (*.pdf)"), QStringLiteral("pdf"));
    if (!path.isEmpty() && !writePdf(*m_pages, path))
        reportWriteFailure(path);
}

void ReportPreview::exportText()
{
    const QString path = askFileName(QStringLiteral("Arquivo texto (*.txt)"), QStringLiteral("txt"));
    if (!path.isEmpty() && !writePlainText(*m_pages, path))
        reportWriteFailure(path);
}

void ReportPreview::exportCsv()
{
    const QString path = askFileName(QStringLiteral("Planilha CSV (*.csv)"), QStringLiteral("csv"));
    if (!path.isEmpty() && !writeCsv(*m_pages, path))
        reportWriteFailure(path);
}

} // namespace vx::report
