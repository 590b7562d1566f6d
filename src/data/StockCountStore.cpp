/*
 * Keeps physical stock counts in the program's own tables. Opening a count draws its number from a
 * generator. Each reading is resolved against the product register (by code, code as typed, or
 * extra barcode with its factor) and written as a row of its own. Readings, corrections, imports
 * and postings each run in a transaction that first locks the count's row through lockOpenCount,
 * so they wait for one another and nothing is written into a posted count. Readings that resolve
 * to no product of the count go to CONTAGEM_DESCONHECIDO and never enter a review or a posting.
 * Posting turns each difference between the summed readings and the dated ledger balance into a
 * ledger line.
 */
#include "data/StockCountStore.h"

#include "core/DataScope.h"
#include "core/Session.h"
#include "data/Audit.h"
#include "data/BarcodeStore.h"
#include "data/LedgerRules.h"
#include "data/PositionRules.h"
#include "data/ProductStore.h"
#include "data/SchemaOwnTables.h"
#include "firebird/FirebirdConnection.h"
#include "base/Locale.h"
#include "base/Seams.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSysInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace stockcount {

namespace {

// Typed text and reasons are cut to these lengths before they are stored, not refused for being
// long.
constexpr int kReadWidth = 60;        // LIDO
constexpr int kReasonWidth = 60;      // MOTIVO

// Workstation and user names are cut to 40 and 20 characters wherever readings and postings store
// them.
QString stationName() { return QSysInfo::machineHostName().left(40); }
QString userName() { return CurrentUserName.left(20); }

// Works on the current row of a query that selects kCountColumns. ESTADO "L" is posted and
// ZERA_NAO_CONTADOS "S" is zeroed; any other value, null included, reads as false.
Count countFrom(const QueryScope &q)
{
    Count c;
    c.number = int(q.integer(QStringLiteral("NUMERO")));
    c.date = q.value(QStringLiteral("DATA")).toDate();
    c.group = q.text(QStringLiteral("GRUPO")).trimmed();
    c.posted = q.text(QStringLiteral("ESTADO")).trimmed() == u"L";
    c.openedBy = q.text(QStringLiteral("ABERTA_POR")).trimmed();
    c.openedAt = q.value(QStringLiteral("ABERTA_EM")).toDateTime();
    c.postedBy = q.text(QStringLiteral("LANCADA_POR")).trimmed();
    c.postedAt = q.value(QStringLiteral("LANCADA_EM")).toDateTime();
    c.zeroedUncounted = q.text(QStringLiteral("ZERA_NAO_CONTADOS")).trimmed() == u"S";
    c.postedLines = int(q.integer(QStringLiteral("LINHAS")));
    return c;
}

const QString kCountColumns = QStringLiteral(
    "numero, data, grupo, estado, aberta_por, aberta_em, lancada_por, lancada_em, zera_nao_contados, linhas");

// An empty LANCADA_POR shows as another user in the refusal text.
QString postedText(const Count &c)
{
    return QStringLiteral("A contagem n. %1 já foi lançada em %2 por %3.")
        .arg(c.number)
        .arg(vx::DateTimeToStr(c.postedAt), c.postedBy.isEmpty() ? QStringLiteral("outro usuário") : c.postedBy);
}

// The count's row under its lock, in the caller's unit: a reading waits while another
// workstation posts the count and then finds it posted, so no reading lands after the posting
// has read them. Refused when the count is unknown or posted.
Count lockOpenCount(int number, fb::Connection *on)
{
    QueryScope q(QStringLiteral("select ") + kCountColumns + QStringLiteral(" from contagem where numero = ? with lock"),
                 {number}, on);
    if (!q.next())
        throw StatedRefusal(QStringLiteral("A contagem n. %1 não existe.").arg(number));
    const Count c = countFrom(q);
    // The rest of the result is fetched too, so any further row with this number is locked as
    // well; Firebird takes a row's lock as the row is fetched.
    while (q.next()) {
    }
    if (c.posted)
        throw StatedRefusal(postedText(c) + QStringLiteral(" Nada foi registrado nela."));
    return c;
}

// Firebird generators step outside the transaction, so an id drawn in a unit that is rolled back
// or retried is not reused and ids can have gaps.
qint64 nextReadingId(fb::Connection *on)
{
    return Scalar(QStringLiteral("select gen_id(CONTAGEM_LEITURA, 1) from rdb$database"), {}, on).toLongLong();
}

// A reading resolved against the register, before anything is written.
struct Resolved {
    // What was read, trimmed and cut to kReadWidth.
    QString typed;
    QString code, name;
    // The units the reading adds, after any box barcode's factor.
    double quantity = 0;
    QString reason;              // empty: a product of the count
};

// Looks up the normalised code first. Only when that misses and the trimmed text differs from the
// normalised form is the text as typed tried, for rows stored unpadded.
std::optional<products::Product> productOf(const QString &code, fb::Connection *on)
{
    const QString normalised = products::NormaliseCode(code);
    if (auto p = products::ProductByCode(normalised, on))
        return p;
    // An old database may hold a numeric code unpadded, as an old screen wrote it.
    const QString trimmed = code.trimmed();
    if (trimmed != normalised)
        return products::ProductByCode(trimmed, on);
    return std::nullopt;
}

// Resolution runs in this order: product code, then extra barcode, then the count's group. A
// non-empty reason marks the reading as unknown. For a reading outside the group, code and name
// are still filled so the returned Scan can name the product.
Resolved resolve(const Count &count, const QString &typed, double quantity, const QString &code, fb::Connection *on)
{
    Resolved r;
    r.typed = typed.trimmed().left(kReadWidth);
    r.quantity = quantity;
    std::optional<products::Product> product = productOf(code, on);
    if (!product) {
        // The barcode is looked up by the trimmed raw text, never by the normalised code. For
        // example, a quantity of 2 typed on a barcode of factor 12 counts 24.
        if (const auto box = barcodes::ByBarcode(code.trimmed())) {
            product = products::ProductByCode(box->product, on);
            r.quantity = quantity * box->factor;
        }
    }
    if (!product) {
        r.reason = QStringLiteral("Código desconhecido");
        return r;
    }
    r.code = product->code;
    r.name = product->name;
    // Open stores the count's group in the same GroupKey form, so both sides compare as keys. An
    // empty group accepts any product.
    if (!count.group.isEmpty() && position::GroupKey(product->group) != count.group) {
        r.reason = QStringLiteral("Fora do grupo da contagem (produto %1)").arg(product->code).left(kReasonWidth);
        return r;
    }
    return r;
}

// Writes a resolved reading in the caller's unit (the count already locked there).
Scan write(int number, const Resolved &r, fb::Connection *on)
{
    Scan s;
    s.typed = r.typed;
    s.code = r.code;
    s.name = r.name;
    s.quantity = r.quantity;
    s.workstation = stationName();
    // The id is drawn before either insert, so the returned Scan carries the row's id for both
    // outcomes.
    s.id = nextReadingId(on);
    const QDateTime at = vx::now();
    // An unknown reading is stored without a product code, and its running total stays 0.
    if (!r.reason.isEmpty()) {
        s.outcome = Scan::Outcome::Unknown;
        s.reason = r.reason;
        Exec(QStringLiteral("insert into contagem_desconhecido (id, numero, lido, quantidade, motivo, estacao, usuario, momento) "
                            "values (?, ?, ?, ?, ?, ?, ?, ?)"),
             {s.id, number, r.typed, r.quantity, r.reason, stationName(), userName(), at}, on);
        return s;
    }
    s.outcome = Scan::Outcome::Counted;
    Exec(QStringLiteral("insert into contagem_item (id, numero, produto, lido, quantidade, estacao, usuario, momento) "
                        "values (?, ?, ?, ?, ?, ?, ?, ?)"),
         {s.id, number, r.code, r.typed, r.quantity, stationName(), userName(), at}, on);
    // The running total is read after the insert in the same unit, so it already includes this
    // reading.
    s.running = CountedOf(number, r.code, on);
    return s;
}

// Reads the count without a lock, only to refuse an unknown number early.
Count countOrRefuse(int number, fb::Connection *on)
{
    const auto c = ByNumber(number, on);
    if (!c)
        throw StatedRefusal(QStringLiteral("A contagem n. %1 não existe.").arg(number));
    return *c;
}

// A quantity typed or read from a file: a decimal comma or point.
std::optional<double> quantityOf(const QString &text)
{
    QString t = text.trimmed();
    t.replace(u'.', u',');
    double v = 0;
    if (t.isEmpty() || !vx::TryStrToFloat(t, v) || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

// ---------------------------------------------------------------- the count

void EnsureTables()
{
    // Only CONTAGEM_DESCONHECIDO is looked for in rdb$relations. When it exists, CreateOwnTables
    // is not called at all.
    if (!Scalar(QStringLiteral("select first 1 1 from rdb$relations where rdb$relation_name = 'CONTAGEM_DESCONHECIDO'")).isValid())
        Schema::CreateOwnTables();
}

// The group is reduced to its key by position::GroupKey. A key longer than 6 characters is refused
// as an unknown group. An empty or all-zero key is stored as a null GRUPO, which means every
// product.
int Open(const QDate &date, const QString &group, fb::Connection *on)
{
    if (!date.isValid())
        throw StatedRefusal(QStringLiteral("Informe a data da contagem."));
    const QString key = group.trimmed().isEmpty() ? QString() : position::GroupKey(group);
    const bool every = key.isEmpty() || std::all_of(key.begin(), key.end(), [](QChar c) { return c == u'0'; });
    if (key.size() > 6)
        throw StatedRefusal(QStringLiteral("O grupo %1 não existe.").arg(group.trimmed()));
    // The number comes from the CONTAGEM_NUMERO generator, so two workstations opening at once get
    // different numbers.
    const int number = Scalar(QStringLiteral("select gen_id(CONTAGEM_NUMERO, 1) from rdb$database"), {}, on).toInt();
    // A QString-typed QVariant with no value binds as a null parameter. ESTADO starts as "A",
    // open.
    Exec(QStringLiteral("insert into contagem (numero, data, grupo, estado, aberta_por, aberta_em) values (?, ?, ?, 'A', ?, ?)"),
         {number, date, every ? QVariant(QMetaType(QMetaType::QString)) : QVariant(key), userName(), vx::now()}, on);
    return number;
}

std::optional<Count> ByNumber(int number, fb::Connection *on)
{
    QueryScope q(QStringLiteral("select ") + kCountColumns + QStringLiteral(" from contagem where numero = ?"), {number}, on);
    if (!q.next())
        return std::nullopt;
    return countFrom(q);
}

QVector<Count> OpenCounts(fb::Connection *on)
{
    QVector<Count> out;
    QueryScope q(QStringLiteral("select ") + kCountColumns + QStringLiteral(" from contagem where estado = 'A' order by numero desc"),
                 {}, on);
    while (q.next())
        out.append(countFrom(q));
    return out;
}

// ---------------------------------------------------------------- readings

Parsed ParseReading(const QString &typed)
{
    Parsed p;
    const QString t = typed.trimmed();
    const qsizetype star = t.indexOf(u'*');
    if (star < 0) {
        p.code = t;
        return p;
    }
    p.code = t.mid(star + 1).trimmed();
    const auto q = quantityOf(t.left(star));
    if (!q || !(*q > 0)) {
        p.error = QStringLiteral("Quantidade inválida: %1").arg(t.left(star).trimmed());
        return p;
    }
    p.quantity = *q;
    return p;
}

Scan Record(int number, const QString &typed, fb::Connection *on)
{
    const Parsed p = ParseReading(typed);
    // A bad quantity is not refused here: it goes on into the transaction and is stored as an
    // unknown reading. Only text with neither a code nor an error is refused before anything runs.
    if (p.error.isEmpty() && p.code.isEmpty())
        throw StatedRefusal(QStringLiteral("Leia ou digite um código."));
    Scan s;
    // The count is read under its lock and the reading resolved in the same unit: one round of
    // statements per reading, as short as a lookup keystroke.
    RunInTransaction(
        [&] {
            const Count count = lockOpenCount(number, on);
            Resolved r;
            // With a parse error nothing is resolved: the whole typed text and the error become
            // the unknown row.
            if (!p.error.isEmpty()) {
                r.typed = typed.trimmed().left(kReadWidth);
                r.reason = p.error.left(kReasonWidth);
            } else {
                r = resolve(count, typed, p.quantity, p.code, on);
            }
            s = write(number, r, on);
        },
        // Every reading takes the count's lock for a moment: workstations reading at once meet there.
        10, on ? on : &SystemConnection());
    return s;
}

// howMany below 1 is raised to 1 before it goes into the statement's "first". The name comes from
// a "first 1" subquery, so a code held twice in PRODUTOS still gives one row per reading.
QVector<Line> LastLines(int number, int howMany, fb::Connection *on)
{
    QVector<Line> out;
    QueryScope q(QStringLiteral("select first %1 i.id, i.produto, i.lido, i.quantidade, i.estacao, i.usuario, i.momento, "
                                "(select first 1 p.nome from produtos p where p.codigo = i.produto) as nome "
                                "from contagem_item i where i.numero = ? order by i.id desc")
                     .arg(std::max(1, howMany)),
                 {number}, on);
    while (q.next())
        out.append({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("PRODUTO")).trimmed(),
                    q.text(QStringLiteral("NOME")).trimmed(), q.text(QStringLiteral("LIDO")).trimmed(),
                    q.number(QStringLiteral("QUANTIDADE")), q.text(QStringLiteral("ESTACAO")).trimmed(),
                    q.text(QStringLiteral("USUARIO")).trimmed(), q.value(QStringLiteral("MOMENTO")).toDateTime()});
    return out;
}

// sum() over no rows is SQL null, and that null is handed to ledger::SumValue like any other sum.
double CountedOf(int number, const QString &code, fb::Connection *on)
{
    return ledger::SumValue(
        Scalar(QStringLiteral("select sum(quantidade) from contagem_item where numero = ? and produto = ?"), {number, code}, on));
}

// The test !(quantity >= 0) also refuses NaN, and infinity is refused as well. The update is
// limited to this count's number, so an id of another count matches no row and is refused as gone.
void CorrectLine(int number, qint64 id, double quantity, fb::Connection *on)
{
    if (!(quantity >= 0) || !std::isfinite(quantity))
        throw StatedRefusal(QStringLiteral("A quantidade corrigida não pode ser negativa."));
    RunInTransaction(
        [&] {
            // The lock is taken first, so a correction into a count being posted waits and then is
            // refused as posted.
            lockOpenCount(number, on);
            if (Exec(QStringLiteral("update contagem_item set quantidade = ? where id = ? and numero = ?"), {quantity, id, number}, on) == 0)
                throw StatedRefusal(QStringLiteral("A leitura não existe mais nesta contagem."));
        },
        3, on ? on : &SystemConnection());
}

QVector<Unknown> UnknownReadings(int number, fb::Connection *on)
{
    QVector<Unknown> out;
    QueryScope q(QStringLiteral("select id, lido, quantidade, motivo, estacao, momento from contagem_desconhecido "
                                "where numero = ? order by id desc"),
                 {number}, on);
    while (q.next())
        out.append({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("LIDO")).trimmed(), q.number(QStringLiteral("QUANTIDADE")),
                    q.text(QStringLiteral("MOTIVO")).trimmed(), q.text(QStringLiteral("ESTACAO")).trimmed(),
                    q.value(QStringLiteral("MOMENTO")).toDateTime()});
    return out;
}

// Works in two passes. Every line is parsed and resolved against the register before any
// transaction starts. Then one transaction locks the count and writes all resolved readings, so
// they land together or not at all. The unlocked check here gives an early refusal, and
// lockOpenCount repeats it inside the unit.
ImportReport ImportCollectorText(int number, const QString &text, fb::Connection *on)
{
    const Count count = countOrRefuse(number, on);
    if (count.posted)
        throw StatedRefusal(postedText(count) + QStringLiteral(" Nada foi registrado nela."));
    ImportReport report;
    QVector<Resolved> good;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        line.remove(u'\r');
        if (line.trimmed().isEmpty())
            continue;
        ++report.lines;
        // Line numbers start at 1 and count blank lines too, so they match the file.
        const QString where = QStringLiteral("Linha %1: ").arg(i + 1);
        // "789" counts 1 and "789;2" counts 2. "789;2;3" is an error, and so is "789;", whose
        // empty quantity does not parse.
        const QStringList parts = line.split(u';');
        const QString code = parts[0].trimmed();
        if (parts.size() > 2) {
            report.errors << where + QStringLiteral("mais de um ';' em \"%1\"").arg(line.trimmed());
            continue;
        }
        if (code.isEmpty()) {
            report.errors << where + QStringLiteral("sem código");
            continue;
        }
        if (code.size() > kReadWidth) {
            report.errors << where + QStringLiteral("código com mais de %1 caracteres").arg(kReadWidth);
            continue;
        }
        double quantity = 1;
        if (parts.size() == 2) {
            const auto q = quantityOf(parts[1]);
            if (!q || !(*q > 0)) {
                report.errors << where + QStringLiteral("quantidade inválida \"%1\"").arg(parts[1].trimmed());
                continue;
            }
            quantity = *q;
        }
        // The text is passed both as typed and as the code. An unknown or out-of-group code is
        // written to the unknown list rather than reported in errors.
        good.append(resolve(count, code, quantity, code, on));
    }
    RunInTransaction(
        [&] {
            // The counters are local to the attempt, so a retried unit does not add to the numbers
            // of a failed one.
            int counted = 0, unknown = 0;
            lockOpenCount(number, on);
            for (const Resolved &r : good)
                (write(number, r, on).outcome == Scan::Outcome::Counted ? counted : unknown)++;
            report.counted = counted;
            report.unknown = unknown;
        },
        3, on ? on : &SystemConnection());
    return report;
}

ImportReport ImportCollectorFile(int number, const QString &path, fb::Connection *on)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw StatedRefusal(QStringLiteral("O arquivo %1 não pôde ser lido: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    // Collectors write UTF-8 or the Windows code page; codes are mostly digits either way.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return ImportCollectorText(number, text, on);
}

// ---------------------------------------------------------------- review and posting

double Difference(double counted, double balance)
{
    const double d = std::round((counted - balance) * 1000) / 1000;
    return d == 0 ? 0.0 : d;
}

QString History(int number) { return QStringLiteral("Contagem n.") + QString::number(number); }

namespace {

struct ScopeProduct {
    QString code, name, unit, group;
    double average = 0;
};

// Every product with a non-empty code, narrowed by position::GroupCondition when the count has a
// group.
QVector<ScopeProduct> scopeProducts(const Count &count, fb::Connection *on)
{
    QString sql = QStringLiteral("select codigo, nome, unidade, classe, medio from produtos where codigo <> ''");
    QVariantList params;
    if (!count.group.isEmpty()) {
        const position::Condition c = position::GroupCondition(count.group);
        sql += QStringLiteral(" and ") + c.sql;
        params += c.params;
    }
    QVector<ScopeProduct> out;
    QueryScope q(sql, params, on);
    while (q.next())
        out.append({q.text(QStringLiteral("CODIGO")), q.text(QStringLiteral("NOME")), q.text(QStringLiteral("UNIDADE")),
                    q.text(QStringLiteral("CLASSE")), q.number(QStringLiteral("MEDIO"))});
    return out;
}

// One sum per product over every reading of the count. Corrections are included, since they change
// rows in place.
QHash<QString, double> countedSums(int number, fb::Connection *on)
{
    QHash<QString, double> out;
    QueryScope q(QStringLiteral("select produto, sum(quantidade) as contado from contagem_item where numero = ? group by produto"),
                 {number}, on);
    while (q.next())
        out.insert(q.text(QStringLiteral("PRODUTO")), ledger::SumValue(q.value(QStringLiteral("CONTADO"))));
    return out;
}

// With aside, the dated balances are started as a std::future before the products and sums are
// read, and awaited after, so the reads overlap. Otherwise they are read on `on` afterwards.
Review review(const Count &count, Uncounted rule, fb::Connection *on, bool aside)
{
    std::optional<std::future<ledger::GroupedBalances>> pending;
    if (aside)
        pending = ledger::GroupedBalances::ReadDatedAside(count.date);
    QVector<ScopeProduct> products = scopeProducts(count, on);
    const QHash<QString, double> counted = countedSums(count.number, on);
    const ledger::GroupedBalances balances = pending ? pending->get() : ledger::GroupedBalances::ReadDated(count.date, on);

    Review r;
    r.count = count;
    QSet<QString> seen;
    // A counted product outside the scope now (its group changed since it was read) still counts.
    QSet<QString> inScope;
    for (const ScopeProduct &p : products)
        inScope.insert(p.code);
    // Counted codes missing from the scope are fetched one by one and appended. A counted code no
    // longer in the register gets no line.
    for (auto it = counted.cbegin(); it != counted.cend(); ++it)
        if (!inScope.contains(it.key()))
            if (const auto p = products::ProductByCode(it.key(), on))
                products.append({p->code, p->name, p->unit, p->group, p->average});
    // Sorting gives the code order Review promises.
    std::sort(products.begin(), products.end(), [](const ScopeProduct &a, const ScopeProduct &b) { return a.code < b.code; });
    r.lines.reserve(products.size());
    for (const ScopeProduct &p : products) {
        // A database without keys may hold one code twice: it is one product to the ledger.
        if (seen.contains(p.code))
            continue;
        seen.insert(p.code);
        ReviewLine l;
        l.code = p.code;
        l.name = p.name;
        l.unit = p.unit;
        l.group = p.group;
        l.average = p.average;
        l.balance = balances.balance(p.code);
        const auto c = counted.constFind(p.code);
        l.counted = c != counted.cend();
        l.countedQuantity = l.counted ? c.value() : 0;
        // A counted product's difference is counted minus balance. An uncounted one gets minus its
        // balance only under Uncounted::Zero; otherwise it stays 0 and posts nothing. For example,
        // an uncounted balance of 5 under Zero gives -5, an exit of 5.
        if (l.counted)
            l.difference = Difference(l.countedQuantity, l.balance);
        else if (rule == Uncounted::Zero)
            l.difference = Difference(0, l.balance);
        // Rounded to cents: a difference of 1.5 at MEDIO 2.25 is 3.375, so round(337.5) = 338,
        // giving 3.38.
        l.value = std::round(l.difference * l.average * 100) / 100;
        if (l.counted)
            ++r.countedProducts;
        if (l.difference != 0)
            ++r.differing;
        r.totalValue += l.value;
        r.lines.append(l);
    }
    return r;
}

} // namespace

// Reads the count without its lock, so the review of an open count reflects the readings committed
// so far.
Review BuildReview(int number, Uncounted rule, fb::Connection *on, bool aside)
{
    return review(countOrRefuse(number, on), rule, on, aside);
}

Posted Post(int number, Uncounted rule, fb::Connection *on)
{
    // A null `on` posts on the system connection. Only then are the balances read aside, since
    // review gets on == nullptr.
    fb::Connection &c = on ? *on : SystemConnection();
    Posted out;
    RunInTransaction(
        [&] {
            // out is reset at the start of each attempt, so a retried unit does not add to the
            // lines and value of a failed one.
            out = {};
            const Count count = lockOpenCount(number, &c);
            // The balances are read on an attachment of their own while this unit reads the
            // products: both see what is committed, as a read in this unit would.
            const Review r = review(count, rule, &c, on == nullptr);
            // The generator moved past the ledger once, then every line draws its id inline.
            ledger::NextFreeLineId(&c);
            const QString history = History(number);
            // Prepared on the first line with a difference and reused for the rest, so a count
            // without differences prepares nothing.
            std::optional<PreparedStatement> insert;
            for (const ReviewLine &l : r.lines) {
                if (l.difference == 0)
                    continue;
                // As the single movement writes a line: an entry carries the supplier 0 and no
                // cost centre, an exit the cost centre 0; both the unit cost, here MEDIO, which
                // leaves the average as it is.
                const bool entry = l.difference > 0;
                // The quantity written is always positive: a difference of -2.5 writes saida 2.5
                // and entrada 0.
                const double q = std::fabs(l.difference);
                const ledger::LineInsert line = ledger::LineInsert()
                                                    .generatedId(QStringLiteral("id"))
                                                    .text(QStringLiteral("pagamento"), QString())
                                                    .text(QStringLiteral("aplicacao"), QString())
                                                    .text(QStringLiteral("codigo"), l.code)
                                                    .text(QStringLiteral("sdata"), QStringLiteral("0"))
                                                    .date(QStringLiteral("data"), count.date)
                                                    .number(QStringLiteral("NFiscal"), number)
                                                    .text(QStringLiteral("Historico"), history)
                                                    .number(QStringLiteral("entrada"), entry ? q : 0)
                                                    .number(QStringLiteral("saida"), entry ? 0 : q)
                                                    .number(QStringLiteral("ccusto"), 0)
                                                    .number(QStringLiteral("valor"), l.average)
                                                    .number(QStringLiteral("cliente"), 0)
                                                    .number(QStringLiteral("pedido"), 0);
                if (!insert)
                    insert.emplace(line.sql(), &c);
                insert->exec(line.params());
                ++out.lines;
                out.value += l.value;
            }
            // The audit text is cut to 40 characters.
            InsertAuditLine(QStringLiteral("Lançou contagem n.%1: %2 itens").arg(number).arg(out.lines).left(40),
                            vx::DateTimeToStr(vx::now()), &c);
            // The count is marked posted in the same unit as its ledger lines, together with the
            // rule and the number of lines. The lock taken at the start holds until commit, so a
            // waiting workstation then finds it posted.
            Exec(QStringLiteral("update contagem set estado = 'L', lancada_por = ?, lancada_em = ?, zera_nao_contados = ?, linhas = ? "
                                "where numero = ?"),
                 {userName(), vx::now(), rule == Uncounted::Zero ? QStringLiteral("S") : QStringLiteral("N"), out.lines, number}, &c);
        },
        3, &c);
    return out;
}

} // namespace stockcount
