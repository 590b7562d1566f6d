#pragma once
// TFormRelFor, "Relacao de Fornecedor", and its report form TFormForQui: the supplier listing.
#include "reports/RegisterListing.h"

#include <memory>

namespace Ui {
class TFormRelFor;
}

// Report form of the supplier listing.
class TFormForQui : public reports::RegisterListingReport {
public:
    TFormForQui(vx::MemTable &fornecedor, QWidget *parent);
    static const reports::RegisterListingSetup &Setup();
};

// "Relacao de Fornecedor": the supplier register in code or alphabetical order.
class TFormRelFor : public reports::RegisterListingScreen {
    Q_OBJECT
public:
    explicit TFormRelFor(QWidget *parent = nullptr);
    ~TFormRelFor() override;

protected:
    std::unique_ptr<reports::RegisterListingReport> createReport(vx::MemTable &rows) override;

private:
    std::unique_ptr<Ui::TFormRelFor> ui;
};
