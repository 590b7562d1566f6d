#pragma once
// TFormEntSaiQui, "ORDEM DE ENTRADA DE MERCADORIA", and TFormEntSaiqui2, "ORDEM DE SAIDA DE
// MERCADORIA": the printed orders of a goods receipt and a goods issue, from the screen's lines.
#include "purchasing/PurchaseOrderReport.h"

// The entry order: code, name and quantity of each line.
class TFormEntSaiQui : public purchasing::PrintedOrder {
public:
    explicit TFormEntSaiQui(vx::MemTable &lines, QWidget *parent = nullptr);
};

// The issue order: the cost centre and client, each line with its cost and total, and the
// running total of the lines printed.
class TFormEntSaiqui2 : public purchasing::PrintedOrder {
public:
    struct Header {
        QString costCentre, costCentreName;
        QString client, clientName;   // clientName empty when the client is unknown
        bool clientFound = false;
        QString observation, document, order;
    };
    TFormEntSaiqui2(vx::MemTable &lines, const Header &header, QWidget *parent = nullptr);
    double runningTotal() const;

private:
    vx::report::Total *m_total;
};
