#pragma once
// TFormContagem, "Contagem de Estoque": a stock count read with a scanner (several workstations
// into one count), its review against the balance at the count date, and the posting of the
// differences. TFormContagemQui: the printed review.
#include "base/MemTable.h"
#include "reports/StockPositionReport.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTableWidget;
namespace vx {
class MaskEdit;
}

// The review as printed: code, product, unit, balance at the count date, counted, difference,
// average cost and the difference's value, with the total value at the end.
class TFormContagemQui : public reports::PositionReportForm {
public:
    TFormContagemQui(vx::MemTable &rows, const QString &subtitle, QWidget *parent);
};

class TFormContagem : public QDialog {
    Q_OBJECT
public:
    explicit TFormContagem(QWidget *parent = nullptr);   // FormCreate
    ~TFormContagem() override;

    void NovaContagemClick();        // "&Nova Contagem": opens a count of the date and group chosen
    void ComboContagemChange();      // another open count chosen
    void EditLeituraEnter();         // a reading (scanner: code + Enter)
    void CorrigirClick();            // "&Corrigir Linha": the chosen line to the quantity typed
    void ImportarClick();            // "&Importar arquivo do coletor"
    void RevisarClick();             // "&Atualizar Revisão"
    void ImprimirClick();            // "&Imprimir Revisão"
    void LancarClick();              // "&Lançar diferenças"

    int currentCount() const { return m_count; }

private:
    void loadCounts(int select);
    void refreshLines();
    void refreshUnknown();
    void flashUnknown(const QString &text);
    void showReview();
    bool mayPost();

    int m_count = 0;
    QComboBox *m_counts;
    vx::MaskEdit *m_date;
    QComboBox *m_group;
    QLabel *m_countInfo;
    QTabWidget *m_tabs;
    QLineEdit *m_reading;
    QLabel *m_product, *m_running, *m_notice;
    QTableWidget *m_lines, *m_unknown;
    QLineEdit *m_correction;
    QRadioButton *m_keep, *m_zero;
    QCheckBox *m_differencesOnly, *m_notCountedOnly;
    QTableView *m_reviewGrid;
    QLabel *m_reviewTotals;
    QPushButton *m_post;
    vx::MemTable m_review;
};
