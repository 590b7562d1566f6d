#pragma once
// TFormEtiqueta, "Etiquetas Codigo de Barra": large barcode labels for a range of products, one
// to four a row; TFormEtiqBar is its print form.
#include "labels/CodeRangeScreen.h"
#include "labels/LabelReport.h"
#include "data/builders/LabelBuilders.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormEtiqueta;
}

class TFormEtiqBar : public labels::LabelReport {
public:
    // Reads the large-label file: row height, top margin, left positions, text size.
    TFormEtiqBar(const QVector<labels::SheetRow> &rows, int perRow, bool a4, const QString &companyText,
                 QWidget *parent = nullptr);
};

class TFormEtiqueta : public labels::CodeRangeScreen {
    Q_OBJECT
public:
    explicit TFormEtiqueta(QWidget *parent = nullptr);   // FormCreate
    ~TFormEtiqueta() override;

    void BitBtn2Click();   // "Confirmar": prints the labels and closes
    void BitBtn6Click();   // "Formatar Pagina": the page of typed codes
    void BitBtn3Click();   // "Ajustar Etiqueta na folha"

private:
    std::unique_ptr<Ui::TFormEtiqueta> ui;
};
