#pragma once
// vx::report::PreviewWindow, showReport: the report preview ("Visualização") and the output choice.

#include "PageModel.h"

#include <QDialog>
#include <QPrinter>

#include <functional>

class QLabel;
class QPrintPreviewWidget;

namespace vx::report {

class Report;

enum class Output { Preview, Printer };

// Direct printing goes to the default printer; tests put a catcher in its place.
using PrintTarget = std::function<void(const Document &)>;
void setDirectPrintTarget(PrintTarget target);   // empty = the system's default printer
void printDirect(const Document &doc);

// Lays the report out and previews it (modal) or sends it to the printer.
Document showReport(Report &report, Output output = Output::Preview, QWidget *parent = nullptr);
void previewDocument(const Document &doc, QWidget *parent = nullptr);

// Preview window: zoom, page navigation, printing with a choice of printer, export to
// PDF, text and CSV.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(Document doc, QWidget *parent = nullptr);
    const Document &document() const { return m_doc; }
    int currentPage() const;
    void goToPage(int page);

public slots:
    void printWithDialog();
    void exportPdf();
    void exportText();
    void exportCsv();

private:
    QString askFileName(const QString &filter, const QString &suffix);
    void reportWriteFailure(const QString &path);
    void updatePageLabel();

    Document m_doc;
    QPrinter m_screenPrinter;
    QPrintPreviewWidget *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
};

} // namespace vx::report
