#pragma once
// TFormEstMin, "Listagem de Estoque Minimo", and its report form TFormMinQui: the products below
// their minimum stock.
#include "reports/StockPositionReport.h"

#include <memory>

namespace Ui {
class TFormEstMin;
}

// Report form of the minimum stock: balance, minimum and cost of each product below its
// minimum, with a line to write the quantity to order.
class TFormMinQui : public reports::PositionReportForm {
public:
    TFormMinQui(vx::MemTable &products, QWidget *parent);
};

// "Listagem de Estoque Minimo".
class TFormEstMin : public reports::PositionScreen {
    Q_OBJECT
public:
    explicit TFormEstMin(QWidget *parent = nullptr);
    ~TFormEstMin() override;

    void BitBtn2Click();

private:
    std::unique_ptr<Ui::TFormEstMin> ui;
    vx::MemTable m_products;
};
