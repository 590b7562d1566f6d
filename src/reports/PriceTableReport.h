#pragma once
// TFormVenda, "Tabela de Venda", and its report form TFormVenQui: the sale price table.
#include "reports/StockPositionReport.h"

#include <memory>

namespace Ui {
class TFormVenda;
}

// Report form of the price table: code, reference, name, unit and sale price, by group.
class TFormVenQui : public reports::PositionReportForm {
public:
    TFormVenQui(vx::MemTable &products, QWidget *parent);
};

// "Tabela de Venda": the group.
class TFormVenda : public reports::PositionScreen {
    Q_OBJECT
public:
    explicit TFormVenda(QWidget *parent = nullptr);
    ~TFormVenda() override;

    void BitBtn2Click();

private:
    std::unique_ptr<Ui::TFormVenda> ui;
    vx::MemTable m_products;
};
