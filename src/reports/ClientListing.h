#pragma once
// TFormRelCli, "Relação de Clientes", and its report form TFormListCliQui: the client listing.
#include "reports/RegisterListing.h"

#include <memory>

namespace Ui {
class TFormRelCli;
}

// Report form of the client listing.
class TFormListCliQui : public reports::RegisterListingReport {
public:
    TFormListCliQui(vx::MemTable &clientes, QWidget *parent);
    static const reports::RegisterListingSetup &Setup();
};

// "Relação de Clientes": the client register in code or alphabetical order.
class TFormRelCli : public reports::RegisterListingScreen {
    Q_OBJECT
public:
    explicit TFormRelCli(QWidget *parent = nullptr);
    ~TFormRelCli() override;

protected:
    std::unique_ptr<reports::RegisterListingReport> createReport(vx::MemTable &rows) override;

private:
    std::unique_ptr<Ui::TFormRelCli> ui;
};
