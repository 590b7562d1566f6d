/*
 * Carries out goods receipts and goods issues: the line list the screens fill, the import of
 * purchase order lines, and Process, which writes each line to the ledger in a transaction of its
 * own. A JSON journal file, one per direction, shadows the lines not yet written. Process gives
 * every line a ledger id and saves the journal before writing anything, and each line that is done
 * is then deleted from the list and the journal saved again, so a reload brings back only the
 * lines left. When a line comes back after a crash, writeLine looks for a ledger row already
 * holding its id and recognises its own earlier write by product, date, document and quantity. An
 * entry line also updates the product's costs through WriteReceiptLineCost.
 */
#include "documents/StockDocumentRules.h"

#include "data/CompanyStore.h"
#include "core/DataScope.h"
#include "core/Session.h"
#include "core/SqlHelpers.h"
#include "base/Locale.h"
#include "base/MemTable.h"
#include "base/Paths.h"
#include "platform/Seams.h"
#include "data/OrderStore.h"
#include "data/RegisterRules.h"
#include "data/LedgerRules.h"
#include "data/ProductStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace documents {

namespace {
// The column names of the line list, also used as the line keys of the journal, so changing one
// leaves old journals reading that field as empty or 0.
const QString kCodigo = QStringLiteral("CODIGO");
const QString kNome = QStringLiteral("NOME");
const QString kQuantidade = QStringLiteral("QUANTIDADE");
const QString kValor = QStringLiteral("VALOR");
const QString kVendedor = QStringLiteral("VENDEDOR");
const QString kTot = QStringLiteral("TOT");
// The ledger id a line will be written under; it stays 0 until Process draws one for it.
const QString kLedgerId = QStringLiteral("LEDGERID");

// What writeLine did with one line. Process deletes the line from the list on Written and
// WrittenBefore, and draws a new id for it on IdTaken.
enum class LineOutcome {
    Written,
    WrittenBefore,   // by a run that stopped before the list knew it
    IdTaken,         // the id is another row's: nothing written, the line needs another
};

// Whether the ledger row `row` is this document line as writeLine writes it.
bool isThisLine(const ledger::WrittenLine &row, Direction direction, const Header &h, const QString &code, double quantity)
{
    // Entries or exits is picked by direction. The document number is compared as a number because
    // Header holds it as an int, and the quantity through SameQuantity rather than by ==.
    const double written = direction == Direction::Entry ? row.entries : row.exits;
    return row.code == code && row.date == h.date && row.document.isValid() && row.document.toLongLong() == h.document
           && ledger::SameQuantity(written, quantity);
}

LineOutcome writeLine(Direction direction, const Header &h, const QString &history, qint64 ledgerId, const QString &code,
                      double quantity, double cost, double salePrice, fb::Connection *on)
{
    // The product is locked first, so the id check and the balance read below both happen under
    // the lock held by this line's transaction.
    const ledger::LockedProduct product = ledger::LockProduct(code, on);
    // A row with this id is this line written before a crash that lost the list's update, or,
    // where the generator is behind the ledger, some other row.
    const QVector<ledger::WrittenLine> holders = ledger::LinesWithId(ledgerId, on);
    // For example, if id 500 is held by a row with the same code, date, document and quantity, the
    // line counts as already written; if it is held only by other rows, nothing is inserted and
    // the caller must draw another id.
    if (!holders.isEmpty()) {
        for (const ledger::WrittenLine &row : holders)
            if (isThisLine(row, direction, h, code, quantity))
                return LineOutcome::WrittenBefore;
        return LineOutcome::IdTaken;
    }
    // The row's id is the one drawn ahead and kept in the journal, not a new one; that is what
    // lets a later run find this row again.
    ledger::LineInsert line;
    line.drawnId(QStringLiteral("id"), ledgerId);
    if (direction == Direction::Entry) {
        // Read under the lock: another workstation's entry of the same product is either wholly
        // before this one or waits for it.
        const double stock = ledger::AllTimeBalance(code, on);
        // The box captioned "Aplicação" has always gone to PAGAMENTO and "Pagamento" to APLICACAO.
        line.text(QStringLiteral("pagamento"), h.aplicacao)
            .text(QStringLiteral("aplicacao"), h.pagamento)
            .number(QStringLiteral("FORNECEDOR"), h.party)
            .text(QStringLiteral("codigo"), code)
            .date(QStringLiteral("data"), h.date)
            .number(QStringLiteral("NFiscal"), h.document)
            .text(QStringLiteral("Historico"), history)
            .number(QStringLiteral("entrada"), quantity)
            .number(QStringLiteral("valor"), cost)
            .number(QStringLiteral("pedido"), h.party);
        // The row is inserted before the cost update, and the update gets `stock` as it was read
        // before this line, together with the product's average read when it was locked.
        line.execute(on);
        WriteReceiptLineCost(code, stock, product.average, quantity, cost, salePrice, on);
    } else {
        // An exit writes only the ledger row, with the typed cost as its value and the party as
        // the client; product costs are left as they are.
        line.text(QStringLiteral("codigo"), code)
            .date(QStringLiteral("data"), h.date)
            .number(QStringLiteral("NFiscal"), h.document)
            .text(QStringLiteral("Historico"), history)
            .number(QStringLiteral("saida"), quantity)
            .number(QStringLiteral("ccusto"), h.costCentre)
            .number(QStringLiteral("valor"), cost)
            .number(QStringLiteral("cliente"), h.party);
        line.execute(on);
    }
    return LineOutcome::Written;
}

// How many times a line takes a new id because another row holds the one it has.
constexpr int kIdRedraws = 3;
} // namespace

// For example, "123" and "ENTREGA PARCIAL" give "NF:123 OBS:ENTREGA PARCIAL", 26 characters, kept
// whole; anything past 30 characters is dropped from the end.
QString History(const QString &documentText, const QString &observation)
{
    return (QStringLiteral("NF:") + documentText.trimmed() + QStringLiteral(" OBS:") + observation).left(30);
}

void DefineLines(vx::MemTable &lines)
{
    lines.defineColumns({});
    lines.addColumn(kCodigo, QMetaType::QString);
    lines.addColumn(kNome, QMetaType::QString);
    lines.addColumn(kQuantidade, QMetaType::Double);
    // The "0.00" arguments are the display formats of the money columns; QUANTIDADE has none.
    lines.addColumn(kValor, QMetaType::Double, QStringLiteral("0.00"));
    lines.addColumn(kTot, QMetaType::Double, QStringLiteral("0.00"));
    lines.addColumn(kVendedor, QMetaType::Double, QStringLiteral("0.00"));
    lines.addColumn(kLedgerId, QMetaType::LongLong);
    lines.setCaption(kCodigo, QStringLiteral("Codigo"));
    lines.setCaption(kNome, QStringLiteral("Nome"));
    lines.setCaption(kQuantidade, QStringLiteral("Quantidade"));
    lines.setCaption(kValor, QStringLiteral("Custo"));
    lines.setCaption(kTot, QStringLiteral("Total"));
    lines.setCaption(kVendedor, QStringLiteral("Venda"));
}

void AppendLine(vx::MemTable &lines, const QString &code, const QString &name, double quantity, double cost,
                double salePrice)
{
    lines.append();
    // The code is cut to 14 characters, the same limit as the screen's product box, and the name
    // to 40.
    lines.setValue(kCodigo, code.left(14));
    lines.setValue(kNome, name.left(40));
    lines.setValue(kQuantidade, quantity);
    lines.setValue(kValor, cost);
    // TOT is fixed when the line is appended, for example 2.5 × 4.00 = 10.00, and LinesTotal adds
    // up these stored values.
    lines.setValue(kTot, quantity * cost);
    lines.setValue(kVendedor, salePrice);
}

// Adds TOT over every row; an empty list gives 0.
double LinesTotal(const vx::MemTable &lines)
{
    double total = 0;
    for (int row = 0; row < lines.count(); ++row)
        total += lines.value(row, kTot).toDouble();
    return total;
}

bool PriceFollowsCost() { return company::SalePriceFollowsCost(); }

// When the order has no head, this returns false with `lines` and `found` untouched. Otherwise the
// order's items are appended after any lines already in the list. With IPI, for example a cost of
// 10.00 at 5 becomes 10.50. An item whose product is not found gets an empty name and a sale price
// of 0.
bool ImportOrder(int order, vx::MemTable &lines, ImportedOrder &found)
{
    const std::optional<purchasing::OrderHead> head = purchasing::ReadOrderHead(order);
    if (!head)
        return false;
    found.supplier = head->supplier;
    found.aplicacao = head->aplicacao;
    found.pagamento = head->pagamento;
    vx::MemTable items;
    purchasing::LoadItemRows(items, order);
    for (int row = 0; row < items.count(); ++row) {
        const QString code = items.value(row, QStringLiteral("CODIGO")).toString();
        const double cost = items.value(row, QStringLiteral("CUSTO")).toDouble();
        const double ipi = items.value(row, QStringLiteral("IPI")).toDouble();
        const std::optional<products::Product> product = products::ProductByCode(code);
        AppendLine(lines, code, product ? product->name : QString(), items.value(row, QStringLiteral("QUANT")).toDouble(),
                   ipi != 0 ? cost * (1 + ipi / 100.0) : cost, product ? product->price : 0.0);
    }
    return true;
}

void RecordOrdersReceived(const QList<int> &orders, int document)
{
    // The orders are marked as received by `document`, in the name of the user of the session.
    purchasing::MarkReceived(orders, document, CurrentUserName);
}

void WriteReceiptLineCost(const QString &code, double stock, double average, double quantity, double unitCost,
                          double salePrice, fb::Connection *on)
{
    // `stock` is the balance before this line's row and `average` the product's average before it,
    // as writeLine reads them under the lock.
    const ledger::EntryCost entry{stock, average, quantity, unitCost};
    if (ledger::WriteReceiptCost(code, entry, salePrice, on))
        return;
    // No average of a stock that adds up to nothing: what was paid and the price still hold.
    products::SetCostAndPrice(code, unitCost, salePrice, on);
}

// Process runs its steps in a fixed order: draw missing ids, save the journal, then write the
// lines one at a time. A line loaded from a journal already has a non-zero id, so it keeps that id
// and is checked against the ledger.
QVector<Refusal> Process(Direction direction, const Header &header, const QString &documentText, vx::MemTable &lines,
                         fb::Connection *on, const QString &journal)
{
    // A number that is no whole number is 0 in the history as in NFISCAL.
    const QString history = History(registers::WholeCode(documentText) ? documentText : QString::number(header.document),
                                     header.observation);
    // The ids are drawn before the first journal save, so every line is in the file under the id
    // it may be written with before any line is written.
    for (int row = 0; row < lines.count(); ++row)
        if (lines.value(row, kLedgerId).toLongLong() == 0)
            lines.setValue(row, kLedgerId, ledger::NextLineId(on));
    const Pending pending{header, documentText};
    if (!journal.isEmpty())
        SaveJournal(journal, pending, lines);
    QVector<Refusal> refused;
    int row = 0;
    int redraws = 0;
    // `row` moves on only after a refusal. A line that is done is deleted, so the same index then
    // holds the next line, and the loop ends when only refused lines remain past `row`.
    while (row < lines.count()) {
        lines.setCurrentRow(row);
        const QString code = lines.text(kCodigo);
        const QString notDone = QStringLiteral("A linha do produto %1 %2 não foi gravada.").arg(code, lines.text(kNome));
        // Whatever goes wrong with one line is that line's refusal: the lines after it go on.
        QString refusal;
        LineOutcome outcome = LineOutcome::Written;
        try {
            // The line's write runs in a transaction of its own; a refusal rolls back only this
            // line.
            RunInTransaction(
                [&] {
                    outcome = writeLine(direction, header, history, lines.value(row, kLedgerId).toLongLong(), code,
                                        lines.number(kQuantidade), lines.number(kValor), lines.number(kVendedor), on);
                },
                3, on);
            // On IdTaken the transaction inserted nothing. The line gets a free id, the journal is
            // saved with it, and the same row is tried again without moving on.
            if (outcome == LineOutcome::IdTaken) {
                if (++redraws > kIdRedraws)
                    throw StatedRefusal(QStringLiteral("Não foi possível obter um número livre para o lançamento."));
                // Kept in the journal before the line is written under it, so that after a crash
                // the line is found under the id it was written with.
                lines.setValue(row, kLedgerId, ledger::NextFreeLineId(on));
                if (!journal.isEmpty())
                    SaveJournal(journal, pending, lines);
                continue;
            }
        } catch (const vx::DbError &e) {
            refusal = RefusalNotice(notDone, e);
        } catch (const vx::Error &e) {
            refusal = notDone + u'\n' + e.message();
        } catch (const std::exception &e) {
            refusal = notDone + QStringLiteral("\nOcorreu um erro inesperado. Detalhe técnico: ") + QString::fromLocal8Bit(e.what());
        }
        // The count of redraws belongs to one line, so it starts again for the next line whatever
        // the outcome of this one.
        redraws = 0;
        if (!refusal.isEmpty()) {
            refused.push_back({code, lines.text(kNome), refusal});
            ++row;
            continue;
        }
        // The line leaves the list only after its commit. A crash between the commit and the
        // journal save leaves it in the file, and the id check recognises it on the next run.
        lines.deleteCurrent();
        if (!journal.isEmpty())
            KeepJournal(journal, pending, lines);
    }
    return refused;
}

QString JournalPath(Direction direction)
{
    // There is one fixed file per direction, so a receipt and an issue can each have an unfinished
    // journal at the same time.
    return vx::Paths::inEstoque(direction == Direction::Entry ? QStringLiteral("NFEntrada.pendente")
                                                              : QStringLiteral("NFSaida.pendente"));
}

void SaveJournal(const QString &path, const Pending &p, const vx::MemTable &lines)
{
    // The header is saved with the lines, so that the lines come back with the same document, date
    // and party.
    QJsonObject head{{QStringLiteral("documento"), p.header.document},
                     {QStringLiteral("data"), p.header.date.toString(Qt::ISODate)},
                     {QStringLiteral("observacao"), p.header.observation},
                     {QStringLiteral("parceiro"), p.header.party},
                     {QStringLiteral("ccusto"), p.header.costCentre},
                     {QStringLiteral("aplicacao"), p.header.aplicacao},
                     {QStringLiteral("pagamento"), p.header.pagamento},
                     {QStringLiteral("textoDocumento"), p.documentText}};
    QJsonArray rows;
    for (int r = 0; r < lines.count(); ++r)
        rows.append(QJsonObject{{kCodigo, lines.value(r, kCodigo).toString()},
                                {kNome, lines.value(r, kNome).toString()},
                                {kQuantidade, lines.value(r, kQuantidade).toDouble()},
                                {kValor, lines.value(r, kValor).toDouble()},
                                {kVendedor, lines.value(r, kVendedor).toDouble()},
                                {kLedgerId, QString::number(lines.value(r, kLedgerId).toLongLong())}});
    head.insert(QStringLiteral("linhas"), rows);
    // QSaveFile writes to a temporary file and replaces the old one only on commit.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(head).toJson(QJsonDocument::Compact)) < 0 || !f.commit())
        throw vx::Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, f.errorString()));
}

void KeepJournal(const QString &path, const Pending &pending, const vx::MemTable &lines)
{
    // An empty journal would read as none: with the last line the file goes.
    if (lines.count() == 0)
        QFile::remove(path);
    else
        SaveJournal(path, pending, lines);
}

// Returns false on a missing file and also on one with no lines, garbled text included, before
// anything is read. In both cases `pending` and `lines` stay as they were. A header field missing
// from the file reads as 0 or empty.
bool LoadJournal(const QString &path, Pending &p, vx::MemTable &lines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject head = QJsonDocument::fromJson(f.readAll()).object();
    const QJsonArray rows = head.value(QStringLiteral("linhas")).toArray();
    if (rows.isEmpty())
        return false;
    p.header.document = head.value(QStringLiteral("documento")).toInt();
    p.header.date = QDate::fromString(head.value(QStringLiteral("data")).toString(), Qt::ISODate);
    p.header.observation = head.value(QStringLiteral("observacao")).toString();
    p.header.party = head.value(QStringLiteral("parceiro")).toInt();
    p.header.costCentre = head.value(QStringLiteral("ccusto")).toInt();
    p.header.aplicacao = head.value(QStringLiteral("aplicacao")).toString();
    p.header.pagamento = head.value(QStringLiteral("pagamento")).toString();
    p.documentText = head.value(QStringLiteral("textoDocumento")).toString();
    for (const QJsonValue &v : rows) {
        const QJsonObject o = v.toObject();
        AppendLine(lines, o.value(kCodigo).toString(), o.value(kNome).toString(), o.value(kQuantidade).toDouble(),
                   o.value(kValor).toDouble(), o.value(kVendedor).toDouble());
        // setValue with no row goes to the current row, the one AppendLine has just appended.
        lines.setValue(kLedgerId, o.value(kLedgerId).toString().toLongLong());
    }
    return true;
}

} // namespace documents
