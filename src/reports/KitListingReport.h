#pragma once
// TFormImpKits, "RELATÓRIO DE KITS - LISTAGEM GERAL DOS KITS": every kit in code order (A4), each
// followed by its block of components, printed even for a kit without any.
#include "base/MemTable.h"
#include "platform/report/MemTableSource.h"
#include "reports/ReportFrame.h"

#include <QDialog>

namespace reports {

class KitListingReport : public ReportForm {
public:
    explicit KitListingReport(QWidget *parent);

private:
    // One row per component, or one without a component for a kit that has none; the kit's
    // columns repeat on each, so the kit line is a group header.
    vx::MemTable m_rows;
    vx::report::MemTableSource m_source;
};

} // namespace reports

// The report form as a screen: running it previews the listing.
class TFormImpKits : public QDialog {
    Q_OBJECT
public:
    explicit TFormImpKits(QWidget *parent = nullptr) : QDialog(parent) {}
    int exec() override;
};
