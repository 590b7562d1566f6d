#pragma once
// TFormListGeral, "Listagem Geral dos Produtos", and its report form TFormLGeral: the product
// listing by group.
#include "reports/StockPositionReport.h"

#include <memory>

namespace Ui {
class TFormListGeral;
}

// Report form of the product listing: code, name and unit, by group.
class TFormLGeral : public reports::PositionReportForm {
public:
    TFormLGeral(vx::MemTable &products, QWidget *parent);
};

// "Listagem Geral dos Produtos": order and group.
class TFormListGeral : public reports::PositionScreen {
    Q_OBJECT
public:
    explicit TFormListGeral(QWidget *parent = nullptr);
    ~TFormListGeral() override;

    void BitBtn2Click();

private:
    std::unique_ptr<Ui::TFormListGeral> ui;
    vx::MemTable m_products;
};
