#pragma once
// TFormInve, "Relatorio - Inventario", and its report form TFormInvQui: the valued inventory.
#include "reports/StockPositionReport.h"

#include <memory>

namespace Ui {
class TFormInve;
}

// Report form of the inventory: each product's balance valued at average cost, cost or sale
// price, with totals per group and in all.
class TFormInvQui : public reports::PositionReportForm {
public:
    enum class Basis { AverageCost, Cost, SalePrice };
    // `products` carry their balances in ESTGERAL.
    TFormInvQui(vx::MemTable &products, const QString &inventoryDate, Basis basis, QWidget *parent);
    static QString BasisLabel(Basis basis);   // "C.Medio", "Custo", "Venda"
    static QString UnitColumn(Basis basis);   // the product column the basis values at
};

// "Relatorio - Inventario": the inventory date, the group and the valuation basis.
class TFormInve : public reports::PositionScreen {
    Q_OBJECT
public:
    explicit TFormInve(QWidget *parent = nullptr);
    ~TFormInve() override;

    void BitBtn2Click();

private:
    std::unique_ptr<Ui::TFormInve> ui;
    vx::MemTable m_products;
};
