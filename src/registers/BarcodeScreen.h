#pragma once
// TFormCodBarras, "Códigos de Barras": the extra barcodes of one product, each with the units it
// counts (a box's GTIN-14 that counts 12), opened from the product register. "&Gravar" writes the
// whole list at once, or nothing when one of its barcodes is refused.
#include <QDialog>

class QLabel;
class QTableWidget;

class TFormCodBarras : public QDialog {
    Q_OBJECT
public:
    TFormCodBarras(const QString &product, const QString &name, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }

    void AddClick();      // "&Incluir": a new row, its factor 1
    void RemoveClick();   // "&Excluir": the current row
    void SaveClick();     // "&Gravar"

private:
    void load();

    QString m_product;
    QTableWidget *m_grid;
    QLabel *m_status;
};
