#include "Preview.h"
#include "Render.h"
#include "Report.h"

#include "platform/Seams.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vx::report {

namespace {

PrintTarget &printTarget()
{
    static PrintTarget t;
    return t;
}

// Typically no printer is installed, or the chosen one is gone.
void tellPrintFailed(const QPrinter &printer)
{
    const QString name = printer.printerName().isEmpty() ? QString() : QStringLiteral(" (") + printer.printerName() + u')';
    vx::showMessage({QStringLiteral("Atenção"), QStringLiteral("Não foi possível imprimir o relatório") + name
                                                   + QStringLiteral(". Verifique a impressora."),
                     QStringLiteral("1"), QString()});
}

} // namespace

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
    Document doc = report.layout();
    if (output == Output::Printer)
        printDirect(doc);
    else
        previewDocument(doc, parent);
    return doc;
}

ReportPreview::ReportPreview(Document doc, QWidget *parent)
    : QDialog(parent), m_doc(std::move(doc)), m_screenPrinter(QPrinter::ScreenResolution)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(m_doc.title.isEmpty() ? QStringLiteral("Visualização do relatório")
                                         : QStringLiteral("Visualização - ") + m_doc.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1000, 760);
    // A page is read best on the whole screen, and the tool bar then fits in one row.
    setWindowState(Qt::WindowMaximized);

    m_screenPrinter.setFullPage(true);
    m_screenPrinter.setPageLayout(m_doc.page.pageLayout());
    m_view = new QPrintPreviewWidget(&m_screenPrinter, this);
    m_view->setObjectName(QStringLiteral("preview"));
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { printDocument(m_doc, *printer); });
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageLabel);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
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
    add(QStringLiteral("Última"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] { goToPage(m_doc.pages.size()); });
    bar->addSeparator();
    add(QStringLiteral("Ampliar"), QKeySequence::ZoomIn, [this] { m_view->zoomIn(1.25); });
    add(QStringLiteral("Reduzir"), QKeySequence::ZoomOut, [this] { m_view->zoomOut(1.25); });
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
    m_view->fitToWidth();
    updatePageLabel();
}

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

void ReportPreview::goToPage(int page)
{
    if (m_doc.pages.isEmpty())
        return;
    m_view->setCurrentPage(std::clamp(page, 1, int(m_doc.pages.size())));
    updatePageLabel();
}

void ReportPreview::updatePageLabel()
{
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(std::max(1, m_view->currentPage())).arg(m_doc.pages.size()));
}

void ReportPreview::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_doc.page.pageLayout());
    printer.setDocName(m_doc.title);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setMinMax(1, std::max<int>(1, m_doc.pages.size()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (OpenModalScreen(dialog) == QDialog::Accepted && !printDocument(m_doc, printer))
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
    if (!path.isEmpty() && !writePdf(m_doc, path))
        reportWriteFailure(path);
}

void ReportPreview::exportText()
{
    const QString path = askFileName(QStringLiteral("Arquivo texto (*.txt)"), QStringLiteral("txt"));
    if (!path.isEmpty() && !writePlainText(m_doc, path))
        reportWriteFailure(path);
}

void ReportPreview::exportCsv()
{
    const QString path = askFileName(QStringLiteral("Planilha CSV (*.csv)"), QStringLiteral("csv"));
    if (!path.isEmpty() && !writeCsv(m_doc, path))
        reportWriteFailure(path);
}

} // namespace vx::report
