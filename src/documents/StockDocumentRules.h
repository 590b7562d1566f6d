#pragma once
// documents: the rules of goods receipts and goods issues, one set for both: a receipt's lines
// are ledger entries that update the product's costs, an issue's lines are exits.
#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

namespace fb {
class Connection;
}
namespace vx {
class MemTable;
}

namespace documents {

enum class Direction { Entry, Exit };

// The header of a document as the screen holds it, already made numbers.
struct Header {
    int document = 0;        // a number that is no whole number counts as 0
    QDate date;              // a date that is none counts as today
    QString observation;
    int party = 0;           // supplier of a receipt, client of an issue
    int costCentre = 0;      // issue only
    QString aplicacao;       // receipt only: the box captioned "Aplicação"
    QString pagamento;       // receipt only: the box captioned "Pagamento"
};

// The history of every line of a document: "NF:" + the trimmed number + " OBS:" + the
// observation, cut to the 30 characters the ledger keeps.
QString History(const QString &documentText, const QString &observation);

// The line list of the screens: in the order added.
void DefineLines(vx::MemTable &lines);
void AppendLine(vx::MemTable &lines, const QString &code, const QString &name, double quantity, double cost,
                double salePrice);
double LinesTotal(const vx::MemTable &lines);

// The lines of a purchase order as receipt lines: the IPI folded into the unit cost, the
// product's name and current sale price. Returns false when there is no such order.
// EMPRESA.VENDA set: the sale price typed on a receipt follows the unit cost.
bool PriceFollowsCost();

struct ImportedOrder {
    int supplier = 0;
    QString aplicacao, pagamento;
};
bool ImportOrder(int order, vx::MemTable &lines, ImportedOrder &found);
// The orders a processed receipt imported no longer count as on order (the purchase suggestion).
void RecordOrdersReceived(const QList<int> &orders, int document);

// A line the database refused: it stays in the list.
struct Refusal {
    QString code;
    QString name;
    QString message;   // what was not written and why, for the user
};

// Writes every line of the list, each in a unit of its own under its product's lock: the ledger
// row and, for an entry, the product's average, last cost and sale price. A line
// written leaves the list at once, so processing again never writes it twice; a refused line
// stays, with nothing of it kept.
// Each line first gets the ledger id it will be written under, and with a `journal` file the
// header and the lines still to write are kept there until the last is written: after a crash
// the lines come back from it, and a line found in the ledger under its id (same product, date,
// document and quantity) was written before the crash and is not written again. An id another
// row holds (a generator behind the ledger's ids) is replaced by a free one and the line written.
// Any failure of one line, the database's or not, is that line's refusal; the others go on.
QVector<Refusal> Process(Direction direction, const Header &header, const QString &documentText, vx::MemTable &lines,
                         fb::Connection *on = nullptr, const QString &journal = QString());

// The journal of the workstation's unfinished receipt or issue.
QString JournalPath(Direction direction);
struct Pending {
    Header header;
    QString documentText;
};
// Saves in one step (the old file stays whole if the write fails); throws vx::Error on failure.
void SaveJournal(const QString &path, const Pending &pending, const vx::MemTable &lines);
// The journal made equal to the list: saved, or removed once the list is empty.
void KeepJournal(const QString &path, const Pending &pending, const vx::MemTable &lines);
// False when there is no journal (or it is unreadable); the lines are appended to `lines`.
bool LoadJournal(const QString &path, Pending &pending, vx::MemTable &lines);

// The product's cost update of a receipt line: the average, last cost and sale price; when the
// stock and the quantity add up to 0 the average stays as it was and the rest is still written.
void WriteReceiptLineCost(const QString &code, double stock, double average, double quantity, double unitCost,
                          double salePrice, fb::Connection *on = nullptr);

} // namespace documents
