#pragma once
// TFormEstIni, "Estoque Inicial": the initial stock of a product, one entry line of the ledger
// with the quantity typed. Opened only by the product register, which sets SelectedCode to the
// product's code first. Every way of closing it posts the line, or says why it could not.
#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TFormEstIni;
}

class TFormEstIni : public QDialog {
    Q_OBJECT
public:
    // positionRegister makes the register's current row the given product before the line is
    // written.
    explicit TFormEstIni(std::function<void(const QString &)> positionRegister = {}, QWidget *parent = nullptr);
    ~TFormEstIni() override;

    void BitBtn1Click();              // "&Confirme"
    void done(int result) override;   // FormClose: the ledger line

private:
    void post();

    std::unique_ptr<Ui::TFormEstIni> ui;
    std::function<void(const QString &)> m_positionRegister;
    bool m_closed = false;
};
