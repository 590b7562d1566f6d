#pragma once
// TFormEtiqForm, ".: Imprmir Pagina :.": a page of large labels for fifteen typed codes, each
// code a row of four; TFormEtiqBar3 is its print form.
#include "labels/LabelReport.h"
#include "data/builders/LabelBuilders.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormEtiqForm;
}

class TFormEtiqBar3 : public labels::LabelReport {
public:
    // Reads lines 1 to 6 of the large-label file. `heading` is the first line of every label.
    TFormEtiqBar3(const QVector<labels::SheetRow> &rows, const QString &heading, QWidget *parent = nullptr);
};

class TFormEtiqForm : public QDialog {
    Q_OBJECT
public:
    explicit TFormEtiqForm(QWidget *parent = nullptr);   // FormCreate
    ~TFormEtiqForm() override;

    // The labels' heading line: the company text of the large-label screen; the company name
    // when opened on its own.
    void setHeading(const QString &heading) { m_heading = heading; }
    void BitBtn1Click();   // "Imprimir"

private:
    std::unique_ptr<Ui::TFormEtiqForm> ui;
    QString m_heading;
};
