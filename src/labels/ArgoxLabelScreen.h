#pragma once
// TFormEtiqueta2, "Etiquetas Codigo de Barra / Impressora ARGOX": a roll of labels three across,
// a number of each product of a range; TFormArgQui is its print form.
#include "labels/CodeRangeScreen.h"
#include "labels/LabelReport.h"
#include "data/builders/LabelBuilders.h"

#include <QDialog>
#include <memory>

class QLineEdit;

namespace Ui {
class TFormEtiqueta2;
}

class TFormArgQui : public labels::LabelReport {
public:
    explicit TFormArgQui(const QVector<labels::RollRow> &rows, QWidget *parent = nullptr);
};

class TFormEtiqueta2 : public labels::CodeRangeScreen {
    Q_OBJECT
public:
    explicit TFormEtiqueta2(QWidget *parent = nullptr);   // FormCreate
    ~TFormEtiqueta2() override;

    void SpeedButton1Click();   // product lookup for the first code
    void SpeedButton2Click();   // and for the last
    void BitBtn2Click();        // "Confirmar"

private:
    void lookUp(QLineEdit *box);
    std::unique_ptr<Ui::TFormEtiqueta2> ui;
};
