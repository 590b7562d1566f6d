#pragma once
// TFormEtiqsimples, ".: Etiquetas Simples": small labels, five a row, for a range of products;
// TFormEtiqSimpQui is its print form.
#include "labels/CodeRangeScreen.h"
#include "labels/LabelReport.h"
#include "data/builders/LabelBuilders.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormEtiqsimples;
}

class TFormEtiqSimpQui : public labels::LabelReport {
public:
    // Reads the small-label file: row height, five left positions, top margin.
    TFormEtiqSimpQui(const QVector<labels::SheetRow> &rows, bool a4, QWidget *parent = nullptr);
};

class TFormEtiqsimples : public labels::CodeRangeScreen {
    Q_OBJECT
public:
    explicit TFormEtiqsimples(QWidget *parent = nullptr);   // FormCreate
    ~TFormEtiqsimples() override;

    void BitBtn2Click();   // "Confirmar"
    void BitBtn3Click();   // "Ajustar Etiqueta na folha"

private:
    std::unique_ptr<Ui::TFormEtiqsimples> ui;
};
