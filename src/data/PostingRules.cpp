#include "data/PostingRules.h"
#include "data/Audit.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "core/Session.h"
#include "core/SqlHelpers.h"
#include "base/Errors.h"
#include "base/Locale.h"
#include "base/Seams.h"
#include "data/ProductStore.h"

#include <QHash>
#include <cmath>
#include <limits>

namespace posting {

namespace {

const QString kAttention = QStringLiteral("Atenção");

// Refuses the unit from inside it: the scope rolls back and Post returns the notice.
struct Refused {
    Notice notice;
};

Notice refusal(const QString &text) { return {kAttention, text}; }

double numberOrZero(const QString &text) { return vx::StrToFloatDef(text, 0.0); }

// A code box as a register code: no number counts as 0; a number must be a whole one that fits
// the INTEGER column, or the database would refuse (or round) it halfway through the movement.
std::optional<int> codeOf(const QString &text)
{
    double v = 0;
    if (!vx::TryStrToFloat(text, v))
        return 0;
    if (v != std::floor(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(v);
}

QVector<Component> readComponents(const QString &kit, fb::Connection *on)
{
    // In the order the composition was written, whatever order the table keeps them in.
    QVector<Component> out;
    QueryScope q(QStringLiteral("select codprod, quant from KitProd where codigo = ? order by id"), {kit}, on);
    while (q.next())
        out.push_back({q.text(QStringLiteral("CODPROD")), q.number(QStringLiteral("QUANT"))});
    return out;
}

// Each component once, with what the whole kit movement takes of it.
QHash<QString, double> requiredPerComponent(const Movement &m)
{
    QHash<QString, double> need;
    for (const Component &c : m.components)
        need[c.code] += m.quantity * c.perKit;
    return need;
}

// The negative-stock rule of an exit: of the product, or of every component of a kit.
bool exitForbidden(const Movement &m, fb::Connection *on)
{
    if (!m.exit || m.negativeStockSwitch != 1)
        return false;
    if (!m.kit)
        return ledger::ExitRefused(m.negativeStockSwitch, ledger::DatedBalance(m.code, m.today, on), m.quantity);
    const QHash<QString, double> need = requiredPerComponent(m);
    for (auto it = need.begin(); it != need.end(); ++it)
        if (ledger::ExitRefused(m.negativeStockSwitch, ledger::DatedBalance(it.key(), m.today, on), it.value()))
            return true;
    return false;
}

void writeAudit(const QString &what, const QString &shownName, fb::Connection *on)
{
    InsertAuditLine(AuditText(what, shownName), vx::DateTimeToStr(vx::now()).left(18), on);
}

// One ledger line of the movement, for the product or one kit component.
void insertLine(const Movement &m, const QString &code, double quantity, double unitCost, fb::Connection *on)
{
    ledger::LineInsert line;
    line.drawnId(QStringLiteral("id"), ledger::NextLineId(on))
        .text(QStringLiteral("pagamento"), m.payment)
        .text(QStringLiteral("aplicacao"), m.application)
        .text(QStringLiteral("codigo"), code)
        .text(QStringLiteral("sdata"), m.lot)
        .date(QStringLiteral("data"), m.date)
        .text(QStringLiteral("NFiscal"), QString::number(m.client))
        .text(QStringLiteral("Historico"), m.history)
        .number(QStringLiteral("entrada"), m.exit ? 0 : quantity)
        .number(QStringLiteral("saida"), m.exit ? quantity : 0)
        .number(QStringLiteral("ccusto"), m.exit ? m.costCentre : 0)
        .number(QStringLiteral("valor"), unitCost);
    // A kit's exit line has always carried the client as typed: the same number either way.
    if (m.kit && m.exit)
        line.text(QStringLiteral("cliente"), QString::number(m.client));
    else
        line.number(QStringLiteral("cliente"), m.client);
    line.number(m.kit ? QStringLiteral("pedido") : QStringLiteral("Pedido"), m.exit ? 0 : m.supplier);
    line.execute(on);
}

void postProduct(const Movement &m, fb::Connection *on)
{
    const ledger::LockedProduct p = ledger::LockProduct(m.code, on);
    if (!p.found)
        throw Refused{refusal(QStringLiteral("Produto não localizado"))};
    if (exitForbidden(m, on))
        throw Refused{refusal(ledger::kNegativeStockText)};
    // The stock the entry's average rests on: this product's lines as committed, before this one.
    const double stockBefore = m.exit ? 0 : ledger::AllTimeBalance(p.code, on);

    writeAudit((m.exit ? QStringLiteral("Saida Qt ") : QStringLiteral("Entrada Qt ")) + m.quantityText,
               m.shownName, on);
    insertLine(m, p.code, m.quantity, m.cost, on);
    if (!m.exit)
        ledger::WriteEntryCost(p.code, {stockBefore, p.average, m.quantity, m.cost}, on);
    if (m.setsSupplier)
        ledger::WriteSupplier(p.code, m.supplier, on);
}

void postKit(const Movement &m, fb::Connection *on)
{
    QStringList codes;
    for (const Component &c : m.components)
        codes << c.code;
    const QHash<QString, ledger::LockedProduct> locked = ledger::LockProducts(codes, on);
    if (exitForbidden(m, on))
        throw Refused{refusal(ledger::kNegativeStockText)};
    for (const Component &c : m.components) {
        const double q = m.quantity * c.perKit;
        writeAudit((m.exit ? QStringLiteral("Saida Qt ") : QStringLiteral("Entrada Qt "))
                       + vx::FormatFloat(QStringLiteral("0.000"), q),
                   m.shownName, on);
        // A component that is no product moves at cost 0.
        insertLine(m, c.code, q, locked.value(c.code).lastCost, on);
    }
}

} // namespace

QString KitCode(const QString &productField)
{
    const QString t = productField.trimmed();
    if (!t.startsWith(u'/'))
        return QString();
    return products::NormaliseCode(t.mid(1));
}

QString AuditText(const QString &what, const QString &shownName)
{
    return (QStringLiteral("Movimentou Produdo ") + what + u' ' + shownName).left(30);
}

Movement Prepare(const MovementFields &f, fb::Connection *on)
{
    Movement m;
    m.exit = f.kind == QStringLiteral("0");
    m.setsSupplier = f.kind == QStringLiteral("1");
    m.today = vx::today();
    m.shownName = f.shownName;
    m.lot = f.lot.trimmed();
    if (!vx::TryStrToDate(f.date, m.date))
        m.date = m.today;
    m.history = f.history;
    m.payment = f.payment;
    m.application = f.application;
    m.cost = numberOrZero(f.cost);
    m.quantityText = IsNumberSN(f.quantity) == QStringLiteral("S") ? f.quantity : QStringLiteral("0");

    // Everything the lines need is checked before the first one is written.
    if (m.history.size() > kHistoryWidth)
        return m.refusal = refusal(QStringLiteral("O histórico tem mais de %1 caracteres.").arg(kHistoryWidth)), m;
    if (m.payment.size() > kFreeTextWidth || m.application.size() > kFreeTextWidth)
        return m.refusal = refusal(QStringLiteral("Aplicação e Pagamento têm no máximo %1 caracteres.").arg(kFreeTextWidth)), m;
    if (m.lot.size() > kLotWidth)
        return m.refusal = refusal(QStringLiteral("O lote tem no máximo %1 caracteres.").arg(kLotWidth)), m;
    // A typo in a number would be written as 0 (a ledger row of nothing, a cost that drags the
    // average down). A blank box stays 0.
    const struct {
        const QString &text;
        QString what;
        Notice::Box box;
    } numbers[] = {{f.quantity, QStringLiteral("A quantidade"), Notice::Box::Quantity},
                   {f.cost, QStringLiteral("O custo"), Notice::Box::Cost}};
    for (const auto &n : numbers)
        if (!n.text.trimmed().isEmpty() && IsNumberSN(n.text) == QStringLiteral("N"))
            return m.refusal = Notice{kAttention,
                                      QStringLiteral("Erro no preenchimento\n%1 \"%2\" não é um número válido. Nada foi gravado.")
                                          .arg(n.what, n.text.trimmed()),
                                      n.box},
                   m;
    const std::optional<int> client = codeOf(f.client);
    if (!client)
        return m.refusal = refusal(QStringLiteral("Código de cliente inválido: %1").arg(f.client.trimmed())), m;
    m.client = *client;
    const std::optional<int> supplier = codeOf(f.supplier);
    if (!m.exit && !supplier)
        return m.refusal = refusal(QStringLiteral("Código de fornecedor inválido: %1").arg(f.supplier.trimmed())), m;
    m.supplier = supplier.value_or(0);
    const std::optional<int> centre = codeOf(f.costCentre);
    if (m.exit && !centre)
        return m.refusal = refusal(QStringLiteral("Código de centro de custo inválido: %1").arg(f.costCentre.trimmed())), m;
    m.costCentre = centre.value_or(0);

    m.kit = f.product.trimmed().startsWith(u'/');
    if (m.kit) {
        m.code = KitCode(f.product);
        m.components = readComponents(m.code, on);
    } else {
        const std::optional<products::Product> p = products::ProductByCode(products::NormaliseCode(f.product), on);
        if (!p)
            return m.refusal = refusal(QStringLiteral("Produto não localizado")), m;
        m.code = p->code;
        m.quantity = numberOrZero(f.quantity);
        if (m.exit) {
            m.negativeStockSwitch = ledger::NegativeStockSwitch(on);
            if (m.negativeStockSwitch == 1)
                m.quantity = vx::StrToFloat(f.quantity);
            if (exitForbidden(m, on))
                return m.refusal = refusal(ledger::kNegativeStockText), m;
            const QString warning = ledger::MinimumStockWarning(p->minimum, numberOrZero(f.shownStock), m.quantity);
            if (!warning.isEmpty())
                m.notices.push_back({kAttention, warning});
        }
        return m;
    }
    m.quantity = numberOrZero(f.quantity);
    if (m.exit && !m.components.isEmpty()) {
        m.negativeStockSwitch = ledger::NegativeStockSwitch(on);
        if (m.negativeStockSwitch == 1)
            m.quantity = vx::StrToFloat(f.quantity);
        if (exitForbidden(m, on))
            return m.refusal = refusal(ledger::kNegativeStockText), m;
    }
    return m;
}

std::optional<Notice> Post(const Movement &m, fb::Connection *on)
{
    if (m.refusal)
        return m.refusal;
    if (m.kit && m.components.isEmpty())
        return std::nullopt;
    try {
        RunInTransaction([&] { m.kit ? postKit(m, on) : postProduct(m, on); }, 3, on);
    } catch (const Refused &r) {
        return r.notice;
    }
    return std::nullopt;
}

} // namespace posting
