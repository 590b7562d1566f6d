#pragma once
// TFormLimpa, ".: Inicializa os Arquivos": empties the chosen groups of tables so that a
// business can start its records afresh, each group after its own question.
#include <QDialog>
#include <memory>

namespace Ui {
class TFormLimpa;
}

class TFormLimpa : public QDialog {
    Q_OBJECT
public:
    explicit TFormLimpa(QWidget *parent = nullptr);   // FormCreate
    ~TFormLimpa() override;

    void BitBtn3Click();                  // "Confirmar"
    void BitBtn4Click();                  // "Retornar"

private:
    std::unique_ptr<Ui::TFormLimpa> ui;
};
