#pragma once
// TFormImpPratoQui, "FICHA TÉCNICA": the composition sheet of one kit (Letter): its components
// with quantity, product cost and cost times quantity, and the composition cost.
// The kit register opens it by class name and names the kit in the properties "kitCode",
// "kitText" (code " / " name) and "kitValue" (the kit's value).
#include "base/MemTable.h"
#include "platform/report/MemTableSource.h"
#include "reports/ReportFrame.h"

#include <QDialog>

namespace reports {

class KitSheetReport : public ReportForm {
public:
    // `lines` are the kit's (kits::BuildKitSheetRows), read before the sheet is made.
    KitSheetReport(vx::MemTable &lines, const QString &kitText, double kitValue, QWidget *parent);
    double composition() const { return m_total->value(); }   // after layout

private:
    vx::report::MemTableSource m_source;
    vx::report::Total *m_total;
};

} // namespace reports

// The report form as a screen: running it previews the sheet of the kit it was given.
class TFormImpPratoQui : public QDialog {
    Q_OBJECT
public:
    explicit TFormImpPratoQui(QWidget *parent = nullptr) : QDialog(parent) {}
    int exec() override;
};
