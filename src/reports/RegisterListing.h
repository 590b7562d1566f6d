#pragma once
// RegisterListingScreen, RegisterListingReport: the client listing (TFormRelCli, "Relação de
// Clientes") and the supplier listing (TFormRelFor, "Relacao de Fornecedor") are one filter
// screen and one report form, told apart by their setup.
#include "base/MemTable.h"
#include "platform/report/MemTableSource.h"
#include "data/PartyStore.h"
#include "reports/ReportFrame.h"

#include <QDialog>

#include <memory>

class QPushButton;
class QRadioButton;

namespace reports {

struct RegisterListingSetup {
    parties::Kind kind;
    QString reportTitle;
    QString nameHeader;     // "NOME DO CLIENTE", "NOME DO FORNECEDOR"
    bool fullCompanyBlock = true;
    HeaderDate date = HeaderDate::DateTime;
};

// Three lines a record with a rule under it; the column header repeats the arrangement.
// A4 portrait, 10 mm margins; no groups, no totals.
class RegisterListingReport : public ReportForm {
public:
    // `rows` are the register's rows, read before the report is made.
    RegisterListingReport(const RegisterListingSetup &setup, vx::MemTable &rows, QWidget *parent);

private:
    vx::report::MemTableSource m_source;
};

// The filter screen: order by code or name, print, return.
class RegisterListingScreen : public QDialog {
    Q_OBJECT
public:

protected:
    RegisterListingScreen(RegisterListingSetup setup, QWidget *parent);
    void bindControls();                // after setupUi
    virtual std::unique_ptr<RegisterListingReport> createReport(vx::MemTable &rows) = 0;

    void BitBtn2Click();

    RegisterListingSetup m_setup;
    QRadioButton *m_byCode = nullptr;
    QRadioButton *m_byName = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_return = nullptr;
    vx::MemTable m_rows;
};

} // namespace reports
