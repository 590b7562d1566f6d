#pragma once
// TFormSugCompra, "Sugestão de Compra": what to order from each supplier, worked out from the
// products' minimum and maximum, their recent exits and what is already on order; the ticked lines
// become one purchase order per supplier.
#include "data/ReorderRules.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace purchasing {
class ReorderLinesModel;
}

class TFormSugCompra : public QDialog {
    Q_OBJECT
public:
    explicit TFormSugCompra(QWidget *parent = nullptr);   // FormCreate
    ~TFormSugCompra() override;

    void BitBtn1Click();   // "&Sugerir"
    void BitBtn2Click();   // "Gerar Pedidos"

    // The lines shown: those with a supplier (the grid), and those without one (never ordered).
    const QVector<reorder::Line> &lines() const;
    const QVector<reorder::Line> &linesWithoutSupplier() const;
    bool isTicked(int line) const;

private:
    bool readFilter(reorder::Filter &filter);
    void suggest(const reorder::Filter &filter);
    void say(const QString &text);
    void refreshCount();

    QComboBox *ComboBox1, *ComboBox2;
    QCheckBox *CheckBox1;
    QLineEdit *Edit1, *Edit2;
    QLabel *m_status, *m_count;
    QTableView *DBGrid1, *DBGrid2;
    purchasing::ReorderLinesModel *m_lines, *m_apart;
    reorder::Suggestion m_suggestion;
    std::optional<reorder::Filter> m_lastFilter;
};
