#pragma once
// TFormCompraQui, "PEDIDO DE COMPRAS": the printed purchase order. Also the frame the printed
// orders of this shop share: A4 portrait, a title, blocks of a party's name and address, framed
// lines and signature lines.
#include "base/MemTable.h"
#include "platform/report/MemTableSource.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

#include <QString>

class QWidget;

namespace purchasing {

// Name and address of the company or of a supplier, as a printed order shows them.
struct PartyBlock {
    QString nome, endereco, cidade, estado, cnpj, estadual;
    static PartyBlock Company();                 // the company record
    static PartyBlock Supplier(int code);        // empty texts when there is no such supplier
};

// Base of the printed orders: the report, its data (a line list) and the output.
class PrintedOrder {
public:
    PrintedOrder(vx::MemTable &lines, QWidget *parent);
    virtual ~PrintedOrder();
    PrintedOrder(const PrintedOrder &) = delete;
    PrintedOrder &operator=(const PrintedOrder &) = delete;

    vx::report::Report &report() { return m_report; }
    vx::report::Document layout() { return m_report.layout(); }
    vx::report::Document Preview() { return vx::report::showReport(m_report, vx::report::Output::Preview, m_parent); }

    static vx::report::TextStyle Font(double pointSize = 8.5, bool bold = false);
    // Six captioned lines in two columns ("EMPRESA", "ENDEREÇO"; "CIDADE", "ESTADO"; "CNPJ",
    // "INSC ESTADUAL") starting at y; returns the y below them. `prefix` names the values for tests.
    static double AddPartyBlock(vx::report::Band &band, double y, const PartyBlock &p, const QString &prefix);

    // A framed table of columns: heads in a column-header band, values in the detail band with
    // vertical rules between the columns.
    struct Column {
        QString head;
        QString field;          // the line list's column
        double width;           // mm
        vx::report::Align align = vx::report::Align::Left;
        QString mask;           // numbers
    };
    void AddTable(const QVector<Column> &columns, double lineHeight = 5.0);
    // Signature lines across the page's foot, captioned.
    static void AddSignatures(vx::report::Band &band, double y, const QStringList &captions);

protected:
    QWidget *m_parent;
    vx::report::Report m_report;
    vx::report::MemTableSource m_source;
};

// The printed purchase order: the header of the order, its supplier and its lines (the print
// table: items first, then blank lines up to 24) with the three totals.
class TFormCompraQui : public PrintedOrder {
public:
    struct Header {
        QString pedido, data, entrega, prazo, obs;
        PartyBlock supplier;
        QString subTotal, ipi, total;   // the screen's total texts
    };
    TFormCompraQui(vx::MemTable &printTable, const Header &header, QWidget *parent = nullptr);
};

} // namespace purchasing
