#pragma once
// vx::report::PreviewWindow, showReport: the report preview ("Visualização") and the output choice.

#include "PageModel.h"

#include <QDialog>
#include <QPrinter>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;

namespace vx::report {

class PagedDocument;
class PageView;
class Report;

enum class Output { Preview, Printer };

// When the preview opens: once every page is laid out (the count shown from the start), or as
// soon as the first page is, the rest laid out while the user looks or when asked.
enum class PreviewStart { AllPages, FirstPage };

// Direct printing goes to the default printer; tests put a catcher in its place.
using PrintTarget = std::function<void(const Document &)>;
void setDirectPrintTarget(PrintTarget target);   // empty = the system's default printer
void printDirect(const Document &doc);

// Lays the report out and previews it (modal) or sends it to the printer. The pages are kept
// packed while previewed or printed; the document returned holds them only when a print target
// took them (tests), otherwise only the title and paper.
Document showReport(Report &report, Output output = Output::Preview, QWidget *parent = nullptr);
Document showReport(Report &report, Output output, QWidget *parent, PreviewStart start);
void previewDocument(const Document &doc, QWidget *parent = nullptr);

// Preview window: zoom, page navigation, printing with a choice of printer, export to
// PDF, text and CSV.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(Document doc, QWidget *parent = nullptr);
    // Pages made from the report as they are asked for; the report must outlive the preview.
    ReportPreview(Report &report, PreviewStart start, QWidget *parent = nullptr);
    ~ReportPreview() override;
    // Every page (the rest laid out first when the preview opened on the first).
    const Document &document() const;
    PagedDocument &pages() { return *m_pages; }
    bool pageCountKnown() const;
    int pagesLaidOut() const;
    int pageCount();   // lays out the rest
    int currentPage() const;
    void goToPage(int page);

public slots:
    void printWithDialog();
    void exportPdf();
    void exportText();
    void exportCsv();

private:
    void build();
    void showPage(int page);
    void layoutInBackground();
    QString askFileName(const QString &filter, const QString &suffix);
    void reportWriteFailure(const QString &path);
    void updatePageLabel();

    mutable Document m_doc;
    mutable bool m_docComplete = false;
    std::unique_ptr<PagedDocument> m_pages;
    PageView *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    QTimer m_background;
    int m_current = 0;
};

} // namespace vx::report
