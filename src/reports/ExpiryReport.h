#pragma once
// TFormDatValid, "Relatório de Produto por data de validade", and its report form
// TFormDatValidQ: the products in stock whose expiry date has passed.
#include "reports/StockPositionReport.h"

#include <memory>

namespace Ui {
class TFormDatValid;
}

// Report form of the expiry report: unit, expiry date and balance of each product.
class TFormDatValidQ : public reports::PositionReportForm {
public:
    TFormDatValidQ(vx::MemTable &products, QWidget *parent);
};

// "Relatório de Produto por data de validade": the date to check against and the output.
class TFormDatValid : public reports::PositionScreen {
    Q_OBJECT
public:
    explicit TFormDatValid(QWidget *parent = nullptr);
    ~TFormDatValid() override;

    void BitBtn1Click();

private:
    std::unique_ptr<Ui::TFormDatValid> ui;
    vx::MemTable m_products;
};
