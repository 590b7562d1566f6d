/*
 * Turns a read NF-e into a review of receipt lines and then into receipt lines. PrepareReview runs
 * CheckInvoice, makes one line per item with the commercial quantity as base, and calls
 * MatchLines. MatchLines tries remembered supplier codes, then the item's barcodes. ChooseProduct
 * and SetFactor let the user change a line afterwards. Each line's quantity is base × factor in
 * exact Decimal units; the cost is the item's landed total over that quantity. FillReceiptLines,
 * DraftSupplier, DraftProduct and PendingFrom only read the review to fill the receipt, the
 * register forms and what is remembered once the receipt is processed.
 */
#include "documents/NfeImportRules.h"

#include "data/CompanyStore.h"
#include "documents/StockDocumentRules.h"
#include "data/SupplierCodeStore.h"
#include "base/Locale.h"
#include "base/MemTable.h"
#include "data/BarcodeStore.h"
#include "data/ProductStore.h"

namespace nfe {

namespace {

// Computes a ÷ b in Decimal units, with halves rounded away from zero. The numerator is scaled
// once more by kScale so the quotient keeps the scale. b must not be zero; shownFactor calls it
// only when qCom is nonzero.
Decimal divideDecimal(Decimal a, Decimal b)
{
    const __int128 num = a.units * Decimal::kScale;
    const bool negative = (num < 0) != (b.units < 0);
    const __int128 ua = num < 0 ? -num : num, ub = b.units < 0 ? -b.units : b.units;
    const __int128 q = (ua * 2 + ub) / (ub * 2);
    return {negative ? -q : q};
}

// Goes through six-decimal text so a stored double factor becomes an exact Decimal. Text that
// Decimal::parse refuses, such as a minus sign or more than 18 whole digits, gives a factor of 1.
Decimal decimalOf(double value)
{
    Decimal d;
    QString text = QString::number(value, 'f', 6);
    if (!Decimal::parse(text, d))
        d = Decimal::whole(1);
    return d;
}

// Stops at the first '#' with no digit left, so short input keeps the literals before that point.
// For example, "123" with "##.###" gives "12.3".
QString formatted(const QString &digits, const QString &mask)
{
    // '#' takes the next digit; anything else is written as it stands.
    QString out;
    int i = 0;
    for (const QChar m : mask) {
        if (m == u'#') {
            if (i >= digits.size())
                break;
            out += digits[i++];
        } else {
            out += m;
        }
    }
    return out;
}

// Used only for purposes other than 1. An unknown code is shown by its number.
QString purposeName(int purpose)
{
    switch (purpose) {
    case 2: return QStringLiteral("complementar");
    case 3: return QStringLiteral("de ajuste");
    case 4: return QStringLiteral("devolução de mercadoria");
    default: return QStringLiteral("finalidade %1").arg(purpose);
    }
}

// A product found by barcode, with the factor the barcode carries: 1 when the GTIN is the
// product's own code.
struct Found {
    supplierinvoices::ProductBrief product;
    Decimal factor;
};

// The product a valid GTIN names: as an extra barcode (with its factor), or as a product's code.
std::optional<Found> byGtin(const QString &gtin, const QHash<QString, barcodes::Barcode> &extra,
                            const QHash<QString, supplierinvoices::ProductBrief> &known)
{
    // Invalid GTINs, including "SEM GTIN" and blanks, never match.
    if (!IsValidGtin(gtin))
        return std::nullopt;
    // An extra barcode counts only when its product is among those read in. Otherwise the GTIN is
    // still tried as a code.
    if (const auto it = extra.constFind(gtin); it != extra.constEnd())
        if (const auto p = known.constFind(it->product); p != known.constEnd())
            return Found{*p, decimalOf(it->factor)};
    if (const auto p = known.constFind(gtin); p != known.constEnd())
        return Found{*p, Decimal::whole(1)};
    if (const auto p = known.constFind(products::NormaliseCode(gtin)); p != known.constEnd())
        return Found{*p, Decimal::whole(1)};
    return std::nullopt;
}

// Every code a match may name, so the products are read together rather than one by one.
QStringList candidateCodes(const Review &r, const QHash<QString, supplierinvoices::RememberedCode> &remembered,
                           const QHash<QString, barcodes::Barcode> &extra)
{
    // The list may repeat codes. Lines the user already chose are left out because MatchLines will
    // not touch them.
    QStringList codes;
    for (const ReviewLine &l : r.lines) {
        if (l.match == Match::Chosen)
            continue;
        const Item &item = r.itemOf(l);
        if (const auto it = remembered.constFind(SupplierCodeKey(item.code)); it != remembered.constEnd())
            codes << it->product;
        for (const QString &gtin : {item.ean, item.eanTrib}) {
            if (!IsValidGtin(gtin))
                continue;
            if (const auto it = extra.constFind(gtin); it != extra.constEnd())
                codes << it->product;
            // Both the GTIN as written and its normalised form go in, matching the two lookups in
            // byGtin.
            codes << gtin << products::NormaliseCode(gtin);
        }
    }
    return codes;
}

// Copies the product's code, name and price into the line. The base and factor are left for the
// caller to set.
void take(ReviewLine &line, const supplierinvoices::ProductBrief &p, Match how)
{
    line.product = p.code;
    line.productName = p.name;
    line.salePrice = p.price;
    line.match = how;
}

void take(ReviewLine &line, const products::Product &p, Match how)
{
    // Goes through ProductBrief so both overloads fill a line the same way.
    take(line, supplierinvoices::ProductBrief{p.code, p.name, p.price}, how);
}

} // namespace

bool IsValidGtin(const QString &code)
{
    // Only the four GTIN lengths pass. Every character must be a digit.
    const qsizetype n = code.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return false;
    int sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        if (c < u'0' || c > u'9')
            return false;
        // The check digit is left out of the sum and compared at the end.
        if (i == n - 1)
            break;
        // Weights 3 and 1 from the digit next to the check digit leftwards.
        const int digit = c.unicode() - u'0';
        // The digit next to the check digit weighs 3. For "12345670", the sum is
        // 1·3+2+3·3+4+5·3+6+7·3 = 60, so the check digit must be (10−0)%10 = 0.
        sum += ((n - 1 - i) % 2 == 1) ? digit * 3 : digit;
    }
    // An all-zero code would pass the check digit, so it is refused here.
    if (code.count(u'0') == n)
        return false;
    return (10 - sum % 10) % 10 == code[n - 1].unicode() - u'0';
}

// Eight or thirteen digits only. GTIN-12 and GTIN-14 codes are valid GTINs but never become a
// product's own code.
bool IsValidEan(const QString &code) { return (code.size() == 8 || code.size() == 13) && IsValidGtin(code); }

QString DigitsOnly(const QString &text)
{
    QString d;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            d += c;
    return d;
}

// A surrogate pair is read as one code point and its low half is skipped, so a character outside
// the BMP is dropped whole. C0 and C1 controls become blanks before simplified() squeezes and
// trims the blanks.
QString SystemText(const QString &text, int width)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(c, text[i + 1]) : c.unicode();
        if (pair)
            ++i;
        if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            kept += u' ';
        else if (!c.isSurrogate() && vx::InWindows1252(code))
            kept += c;
    }
    // The cut to width comes after squeezing, so collapsed blanks do not use up the width.
    return kept.simplified().left(width);
}

QString SupplierCodeKey(const QString &cProd) { return SystemText(cProd, 60); }

// Only the first ten characters, the ISO date, are read. The time and offset are ignored. Text
// that does not start with a valid date gives an invalid QDate.
QDate IssueDate(const QString &dhEmi) { return QDate::fromString(dhEmi.trimmed().left(10), Qt::ISODate); }

QString Observation(const QString &number, const QString &key)
{
    // The 5 is the length of "NF-e ". If History gives 11 characters for the number, 14 key digits
    // follow. When nothing is left, std::max keeps the cut at zero and only "NF-e " remains.
    const qsizetype room = 30 - documents::History(number, QString()).size() - 5;
    return QStringLiteral("NF-e ") + key.left(std::max<qsizetype>(0, room));
}

Checks CheckInvoice(const Invoice &invoice, const QString &companyCnpj, bool keyProcessed)
{
    Checks c;
    // A test-environment invoice is refused even when its key is also processed. Only one refusal
    // is kept.
    if (invoice.environment == 2)
        c.refusal = QStringLiteral("Esta NF-e foi emitida em ambiente de homologação (teste) e não tem valor fiscal; "
                                   "não pode ser importada.");
    else if (keyProcessed)
        c.refusal = QStringLiteral("A NF-e de chave %1 já foi processada numa entrada; não pode ser importada de novo.")
                        .arg(invoice.key);
    // Warnings are gathered whether or not there is a refusal, so the caller may show both.
    if (!invoice.hasProtocol)
        c.warnings << QStringLiteral("O arquivo não traz o protocolo de autorização da NF-e: confira na SEFAZ se ela foi autorizada.");
    else if (!invoice.authorised())
        c.warnings << QStringLiteral("O protocolo da NF-e tem a situação %1, que não é de nota autorizada.").arg(invoice.protocolStatus);
    const QString company = DigitsOnly(companyCnpj);
    const QString recipient = invoice.recipient.document();
    // The recipient is checked only when the company record has a CNPJ with digits. Punctuation on
    // either side does not matter.
    if (!company.isEmpty() && recipient != company)
        c.warnings << QStringLiteral("O destinatário da NF-e (%1) não é a empresa (CNPJ %2).")
                          .arg(recipient.isEmpty() ? QStringLiteral("sem CNPJ") : recipient, companyCnpj.trimmed());
    if (invoice.purpose != 1)
        c.warnings << QStringLiteral("A NF-e não é uma nota normal (%1).").arg(purposeName(invoice.purpose));
    if (invoice.direction == 0)
        c.warnings << QStringLiteral("A NF-e é uma nota de entrada do próprio emitente, não uma venda para a empresa.");
    return c;
}

// This is the factor per commercial unit. When the base is qTrib (matched by cEANTrib), the factor
// is restated over qCom. For example, qCom 2 boxes, qTrib 24, factor 1 gives 24×1÷2 = 12 per box.
// A zero qCom returns the stored factor.
Decimal Review::shownFactor(const ReviewLine &l) const
{
    const Decimal qCom = itemOf(l).quantity;
    if (l.base == qCom || qCom.isZero())
        return l.factor;
    return divideDecimal(l.base * l.factor, qCom);
}

qint64 Review::unitCostMilli(const ReviewLine &l) const
{
    // A zero or negative quantity gives cost 0 rather than a division by zero.
    const qint64 q = l.quantityMilli();
    if (q <= 0)
        return 0;
    // For example, a landed total of 100.00 over 8 units gives 12500, which is 12.500.
    return DivideToMilli(itemOf(l).landedTotal(), Decimal::fromMilli(q));
}

QString Review::blocker() const
{
    // A missing supplier comes before any line problem, so it is the first thing reported.
    if (!supplier)
        return QStringLiteral("O fornecedor %1 (%2) não está cadastrado: cadastre-o antes de confirmar.")
            .arg(invoice.issuer.name, invoice.issuer.document());
    int taken = 0;
    for (const ReviewLine &l : lines) {
        // Left-out lines are neither checked nor counted.
        if (l.leftOut)
            continue;
        ++taken;
        const Item &i = itemOf(l);
        // The first line without a product stops the check. Later lines are not looked at until it
        // is fixed.
        if (l.product.isEmpty())
            return QStringLiteral("O item %1 (%2) não tem produto: escolha um produto ou deixe o item fora.")
                .arg(i.number)
                .arg(i.description);
        if (l.quantityMilli() <= 0)
            return QStringLiteral("O item %1 (%2) fica sem quantidade: confira o fator.").arg(i.number).arg(i.description);
    }
    // Every line being left out also blocks.
    if (taken == 0)
        return QStringLiteral("Nenhum item da NF-e foi incluído.");
    return QString();
}

Decimal Review::landedTotal() const
{
    Decimal sum;
    // Only lines taken in count, in contrast to notGoods, which sums every item.
    for (const ReviewLine &l : lines)
        if (!l.leftOut)
            sum = sum + itemOf(l).landedTotal();
    return sum;
}

Decimal Review::notGoods() const
{
    Decimal sum;
    for (const Item &i : invoice.items)
        sum = sum + i.landedTotal();
    // vNF less all items' landed totals, left-out items included. What remains is freight or other
    // charges outside the items.
    return invoice.totalInvoice - sum;
}

Review PrepareReview(const Invoice &invoice)
{
    Review r;
    r.invoice = invoice;
    // Reads the company record and the processed keys before anything else.
    r.checks = CheckInvoice(invoice, company::ReadCompany().cnpj, supplierinvoices::IsProcessed(invoice.key));
    // A refused invoice gets no lines and no matching.
    if (!r.checks.refusal.isEmpty())
        return r;
    for (int i = 0; i < invoice.items.size(); ++i) {
        ReviewLine l;
        l.item = i;
        // Every line starts with qCom as base and factor 1.
        l.base = invoice.items[i].quantity;
        r.lines.append(l);
    }
    MatchLines(r);
    return r;
}

void MatchLines(Review &r, std::optional<int> supplier)
{
    // A given supplier replaces the lookup by the issuer's CNPJ/CPF.
    r.supplier = supplier ? supplier : supplierinvoices::SupplierByDocument(r.invoice.issuer.document());
    r.supplierName.clear();
    // Without a supplier, no remembered codes apply and matching rests on barcodes alone.
    const QHash<QString, supplierinvoices::RememberedCode> remembered =
        r.supplier ? supplierinvoices::RememberedFor(*r.supplier) : QHash<QString, supplierinvoices::RememberedCode>();
    const QHash<QString, barcodes::Barcode> extra = barcodes::All();
    const QHash<QString, supplierinvoices::ProductBrief> known =
        supplierinvoices::ProductsByCodes(candidateCodes(r, remembered, extra));
    for (ReviewLine &l : r.lines) {
        // Lines the user chose keep their product and factor through any rematch.
        if (l.match == Match::Chosen)
            continue;
        const Item &item = r.invoice.items[l.item];
        // A remembered code wins over barcodes. Its factor was stored per commercial unit, so the
        // base is qCom.
        if (const auto it = remembered.constFind(SupplierCodeKey(item.code)); it != remembered.constEnd())
            if (const auto p = known.constFind(it->product); p != known.constEnd()) {
                take(l, *p, Match::Remembered);
                l.base = item.quantity;
                l.factor = decimalOf(it->factor);
                continue;
            }
        // The commercial barcode counts qCom; the taxable one counts qTrib (its own unit).
        if (const auto f = byGtin(item.ean, extra, known)) {
            take(l, f->product, Match::Barcode);
            l.base = item.quantity;
            l.factor = f->factor;
            continue;
        }
        // A cEANTrib match counts the taxable unit. The base becomes qTrib, or qCom when qTrib is
        // zero.
        if (const auto f = byGtin(item.eanTrib, extra, known)) {
            take(l, f->product, Match::Barcode);
            l.base = item.quantityTrib.isZero() ? item.quantity : item.quantityTrib;
            l.factor = f->factor;
        }
    }
}

bool ChooseProduct(Review &r, int line, const QString &code)
{
    // The product is looked up before the line index is checked. Either failure returns false and
    // leaves the review as it was.
    const auto p = products::ProductByCode(products::NormaliseCode(code));
    if (!p || line < 0 || line >= r.lines.size())
        return false;
    ReviewLine &l = r.lines[line];
    // The shown factor is taken before the base goes back to qCom, so the line's quantity stays
    // the same. Base qTrib 24 with factor 1 and qCom 2 becomes base 2 with factor 12, still 24.
    const Decimal factor = r.shownFactor(l);
    take(l, *p, Match::Chosen);
    l.base = r.itemOf(l).quantity;
    l.factor = factor;
    // Choosing a product takes a left-out line back in.
    l.leftOut = false;
    return true;
}

bool SetFactor(Review &r, int line, Decimal factor)
{
    // Zero or negative factors are refused.
    if (line < 0 || line >= r.lines.size() || factor.units <= 0)
        return false;
    ReviewLine &l = r.lines[line];
    // The typed factor is per commercial unit, so the base goes back to qCom even when a cEANTrib
    // match had set it to qTrib.
    l.base = r.itemOf(l).quantity;
    l.factor = factor;
    return true;
}

void FillReceiptLines(const Review &r, vx::MemTable &lines)
{
    // Read once for all lines.
    const bool priceFollowsCost = documents::PriceFollowsCost();
    for (const ReviewLine &l : r.lines) {
        // Lines without a product are skipped here as well as left-out ones.
        if (l.leftOut || l.product.isEmpty())
            continue;
        const double cost = double(r.unitCostMilli(l)) / 1000.0;
        // When the price follows the cost, the sale price is the new unit cost. Otherwise it is
        // the product's current price.
        documents::AppendLine(lines, l.product, l.productName, double(l.quantityMilli()) / 1000.0, cost,
                              priceFollowsCost ? cost : l.salePrice);
    }
}

// Each text is made system text and cut to the register's width. Every field except CEP and CNPJ
// is upper-cased.
SupplierDraft DraftSupplier(const Party &e)
{
    SupplierDraft d;
    d.name = SystemText(e.name, 40).toUpper();
    QString address = e.street;
    if (!e.number.isEmpty())
        address += QStringLiteral(", ") + e.number;
    if (!e.district.isEmpty())
        address += QStringLiteral(" - ") + e.district;
    d.address = SystemText(address, 40).toUpper();
    d.city = SystemText(e.city, 20).toUpper();
    d.state = SystemText(e.state, 2).toUpper();
    const QString cep = DigitsOnly(e.cep);
    // An eight-digit CEP gets its hyphen, so "01310100" becomes "01310-100". Any other digit count
    // is kept, cut to 9.
    d.cep = cep.size() == 8 ? formatted(cep, QStringLiteral("#####-###")) : cep.left(9);
    // A CNPJ is used when present, else the CPF. Each is masked only at its full length and
    // otherwise cut to 20.
    if (!e.cnpj.isEmpty())
        d.cnpj = e.cnpj.size() == 14 ? formatted(e.cnpj, QStringLiteral("##.###.###/####-##")) : e.cnpj.left(20);
    else
        d.cnpj = e.cpf.size() == 11 ? formatted(e.cpf, QStringLiteral("###.###.###-##")) : e.cpf.left(20);
    d.stateRegistration = SystemText(e.stateRegistration, 18).toUpper();
    return d;
}

ProductDraft DraftProduct(const Item &item)
{
    ProductDraft d;
    // A valid cEANTrib is preferred over cEAN. When neither is a valid EAN, the code stays empty.
    if (IsValidEan(item.eanTrib))
        d.code = item.eanTrib;
    else if (IsValidEan(item.ean))
        d.code = item.ean;
    d.name = SystemText(item.description, 40).toUpper();
    // The extended name keeps 60 characters and its case.
    d.extended = SystemText(item.description, 60);
    d.unit = SystemText(item.unit, 2).toUpper();
    d.ncm = DigitsOnly(item.ncm).left(8);
    return d;
}

PendingInvoice PendingFrom(const Review &r)
{
    PendingInvoice p;
    p.key = r.invoice.key;
    p.number = r.invoice.number;
    p.supplier = r.supplier.value_or(0);
    // Each line taken in with a product gives one choice: the supplier's code as a key, the
    // product, and the factor per commercial unit as SetFactor and ChooseProduct keep it.
    for (const ReviewLine &l : r.lines)
        if (!l.leftOut && !l.product.isEmpty())
            p.choices.append({SupplierCodeKey(r.itemOf(l).code), l.product, r.shownFactor(l).toDouble()});
    return p;
}

} // namespace nfe
