#pragma once
// TFormImpRap, ".: Estoque Atual - Impressão Rapida :.", and its report form TFormRapQui: the
// quick valued stock position.
#include "reports/StockPositionReport.h"

#include <memory>

namespace Ui {
class TFormImpRap;
}

// Report form of the quick position: balance, unit value and their product per line, totals
// per group and in all, summed from the unit values as printed.
class TFormRapQui : public reports::PositionReportForm {
public:
    // `priceHeader`: "CUSTO" values the stock at cost, "VENDA" at the sale price.
    TFormRapQui(vx::MemTable &rows, const QString &priceHeader, QWidget *parent);
};

// ".: Estoque Atual - Impressão Rapida :.": group, output, value basis and report kind. The
// screen stays open for another run.
class TFormImpRap : public reports::PositionScreen {
    Q_OBJECT
public:
    explicit TFormImpRap(QWidget *parent = nullptr);
    ~TFormImpRap() override;

    void BitBtn1Click();

private:
    std::unique_ptr<Ui::TFormImpRap> ui;
    vx::MemTable m_table;
};
