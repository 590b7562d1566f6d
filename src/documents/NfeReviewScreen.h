#pragma once
// TFormImportaNFe, "Conferência da NF-e": every item of a supplier's NF-e beside the product of
// the shop it is matched to, the factor, my quantity and my landed unit cost. "Confirmar" only
// when every item taken in has a product; nothing is written here but a supplier or product the
// user registers from it.
#include "documents/NfeImportRules.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
namespace vx {
class MemTable;
}

class TFormImportaNFe : public QDialog {
    Q_OBJECT
public:
    // The grid's columns.
    enum Column { ColItem, ColCode, ColEan, ColDescription, ColUnit, ColQuantity, ColUnitValue, ColProduct, ColName,
                  ColFactor, ColMyQuantity, ColMyCost, ColTotal, ColumnCount };

    TFormImportaNFe(const nfe::Review &review, QWidget *parent = nullptr);

    const nfe::Review &review() const { return m_review; }
    QTableWidget *grid() const { return m_grid; }

    void ChooseClick();        // "Escolher Produto": the product lookup for the current item
    void RegisterClick();      // "Cadastrar Produto": a product pre-filled from the current item
    void LeaveOutClick();      // "Deixar Fora / Incluir"
    void SupplierClick();      // "Cadastrar Fornecedor"
    void ConfirmClick();       // "Confirmar"

private:
    void refresh();
    void fitColumns();
    void factorTyped(QTableWidgetItem *item);
    int currentLine() const;

    nfe::Review m_review;
    QLabel *m_supplier, *m_totals, *m_status;
    QPushButton *m_supplierButton;
    QTableWidget *m_grid;
    bool m_filling = false;
};

namespace nfe {

// What the receipt screen takes from an imported invoice.
struct Imported {
    QString number;        // nNF
    QDate date;            // dhEmi's date
    QString observation;   // "NF-e " + the key's first digits
    int supplier = 0;
    PendingInvoice pending;
};

// "Importar NF-e (XML)": picks the file, reads it in full, refuses or warns, opens the review and,
// on "Confirmar", appends the lines to `lines`. Nothing is written to the database but what the
// user registers. Returns what the receipt's header takes; none when the user gave up or the file
// was refused.
std::optional<Imported> ImportInvoice(QWidget *parent, vx::MemTable &lines);

// Before the receipt's lines are written: records the key and remembers the choices. False (the
// user told why) when the key was processed already or the database refused.
bool RecordBeforeProcessing(const PendingInvoice &pending);
// Not one line of the receipt was written: the key is taken back.
void ForgetAfterNothingWritten(const PendingInvoice &pending);

} // namespace nfe
