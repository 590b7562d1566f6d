#pragma once
// TFormContar, "Listagem para Contar Estoque", and its report form TFormConQui: the sheet for a
// physical count.
#include "reports/StockPositionReport.h"

#include <memory>

namespace Ui {
class TFormContar;
}

// Report form of the counting sheet: place, unit, supplier, minimum and balance of each
// product, with a line to write the counted quantity.
class TFormConQui : public reports::PositionReportForm {
public:
    TFormConQui(vx::MemTable &products, QWidget *parent);
};

// "Listagem para Contar Estoque": group, products with a balance or all, code or name order.
class TFormContar : public reports::PositionScreen {
    Q_OBJECT
public:
    explicit TFormContar(QWidget *parent = nullptr);
    ~TFormContar() override;

    void BitBtn2Click();

private:
    std::unique_ptr<Ui::TFormContar> ui;
    vx::MemTable m_products;
};
