/*
 * Reads an NF-e XML into an Invoice in a single pass and throws ReadError in Portuguese when it
 * cannot. Reader keeps a stack of open element names. Each element's path below infNFe, or below
 * protNFe, is looked up in a fixed table of fields. A leaf is read whole and stored in the
 * invoice, or in the last item opened by a det element. Decimal keeps amounts in a 128-bit count
 * of ten-thousand-millionths, as parse builds them. Its arithmetic rounds halves away from zero.
 */
#include "documents/NfeReader.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <optional>

namespace nfe {

namespace {

// The root and every element that is read must be in this namespace. Elements of any other
// namespace are skipped whole.
const QString kNamespace = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// For example, 25÷10 gives (50+10)÷20 = 3, and −25÷10 gives −3.
__int128 roundedDivide(__int128 a, __int128 b)
{
    // Halves away from zero, whatever the signs.
    const bool negative = (a < 0) != (b < 0);
    const __int128 ua = a < 0 ? -a : a, ub = b < 0 ? -b : b;
    const __int128 q = (ua * 2 + ub) / (ub * 2);
    return negative ? -q : q;
}

// QString::number has no __int128 overload, so the digits are built one at a time.
QString int128ToString(__int128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    const bool negative = v < 0;
    if (negative)
        v = -v;
    QString digits;
    while (v > 0) {
        digits.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return negative ? QStringLiteral("-") + digits : digits;
}

// Where a leaf of the invoice goes, by its path below infNFe (or below protNFe).
enum class Field {
    Number, Series, Issued, Environment, Purpose, Direction,
    IssuerCnpj, IssuerCpf, IssuerName, IssuerStreet, IssuerNumber, IssuerDistrict, IssuerCity, IssuerState, IssuerCep,
    IssuerIe, RecipientCnpj, RecipientCpf, RecipientName,
    Code, Ean, Description, Ncm, Unit, Quantity, UnitValue, Vprod, EanTrib, UnitTrib, QuantityTrib, Vfrete, Vseg, Vdesc,
    Voutro, Vipi, Vicmsst, Vfcpst,
    TotalProducts, TotalInvoice, ProtocolStatus
};

// The table is built once, on first call. The infNFe paths are relative to infNFe and
// infProt/cStat to protNFe. vICMSST and vFCPST are not listed; read() finds them through the ICMS
// group branch.
const QHash<QString, Field> &fieldsByPath()
{
    static const QHash<QString, Field> fields = [] {
        QHash<QString, Field> f;
        const auto put = [&f](const char *path, Field field) { f.insert(QString::fromLatin1(path), field); };
        put("ide/nNF", Field::Number);
        put("ide/serie", Field::Series);
        put("ide/dhEmi", Field::Issued);
        put("ide/tpAmb", Field::Environment);
        put("ide/finNFe", Field::Purpose);
        put("ide/tpNF", Field::Direction);
        put("emit/CNPJ", Field::IssuerCnpj);
        put("emit/CPF", Field::IssuerCpf);
        put("emit/xNome", Field::IssuerName);
        put("emit/enderEmit/xLgr", Field::IssuerStreet);
        put("emit/enderEmit/nro", Field::IssuerNumber);
        put("emit/enderEmit/xBairro", Field::IssuerDistrict);
        put("emit/enderEmit/xMun", Field::IssuerCity);
        put("emit/enderEmit/UF", Field::IssuerState);
        put("emit/enderEmit/CEP", Field::IssuerCep);
        put("emit/IE", Field::IssuerIe);
        put("dest/CNPJ", Field::RecipientCnpj);
        put("dest/CPF", Field::RecipientCpf);
        put("dest/xNome", Field::RecipientName);
        put("det/prod/cProd", Field::Code);
        put("det/prod/cEAN", Field::Ean);
        put("det/prod/xProd", Field::Description);
        put("det/prod/NCM", Field::Ncm);
        put("det/prod/uCom", Field::Unit);
        put("det/prod/qCom", Field::Quantity);
        put("det/prod/vUnCom", Field::UnitValue);
        put("det/prod/vProd", Field::Vprod);
        put("det/prod/cEANTrib", Field::EanTrib);
        put("det/prod/uTrib", Field::UnitTrib);
        put("det/prod/qTrib", Field::QuantityTrib);
        put("det/prod/vFrete", Field::Vfrete);
        put("det/prod/vSeg", Field::Vseg);
        put("det/prod/vDesc", Field::Vdesc);
        put("det/prod/vOutro", Field::Voutro);
        put("det/imposto/IPI/IPITrib/vIPI", Field::Vipi);
        put("total/ICMSTot/vProd", Field::TotalProducts);
        put("total/ICMSTot/vNF", Field::TotalInvoice);
        put("infProt/cStat", Field::ProtocolStatus);
        return f;
    }();
    return fields;
}

// Only these fields go through Decimal::parse in store, and a value it refuses throws.
bool isDecimalField(Field f)
{
    switch (f) {
    case Field::Quantity: case Field::UnitValue: case Field::Vprod: case Field::QuantityTrib: case Field::Vfrete:
    case Field::Vseg: case Field::Vdesc: case Field::Voutro: case Field::Vipi: case Field::Vicmsst: case Field::Vfcpst:
    case Field::TotalProducts: case Field::TotalInvoice:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void notAnInvoice()
{
    throw ReadError{QStringLiteral("O arquivo não é uma NF-e (nota fiscal eletrônica em XML)."), 0};
}

// Built over one document and read once. The path stack, the infNFe depth and the invoice all
// belong to that single read.
class Reader {
public:
    explicit Reader(const QByteArray &xml) : m_xml(xml) {}

    Invoice read()
    {
        bool rootSeen = false, infSeen = false;
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            // An XML error ends the loop. What it means is decided after the loop from whether the
            // root was seen.
            if (m_xml.hasError())
                break;
            if (m_xml.isEndElement()) {
                // Only containers are pushed. Leaves are read with readElementText and skipped
                // elements with skipCurrentElement, and both consume their own end tag.
                if (!m_path.isEmpty())
                    m_path.removeLast();
                continue;
            }
            if (!m_xml.isStartElement())
                continue;
            const QString name = m_xml.name().toString();
            if (!rootSeen) {
                rootSeen = true;
                // The first element decides everything: only nfeProc or NFe in the NF-e namespace
                // goes on.
                if (m_xml.namespaceUri() != kNamespace || (name != QStringLiteral("nfeProc") && name != QStringLiteral("NFe")))
                    notAnInvoice();
                m_path.append(name);
                continue;
            }
            // The signature and anything of another namespace say nothing about the goods.
            if (m_xml.namespaceUri() != kNamespace) {
                m_xml.skipCurrentElement();
                continue;
            }
            // infNFe counts only outside infNFe and protNFe. The key is its Id with a leading
            // "NFe" taken off.
            if (name == QStringLiteral("infNFe") && relative().isNull()) {
                infSeen = true;
                m_inInf = true;
                const QString id = m_xml.attributes().value(QStringLiteral("Id")).toString();
                m_invoice.key = id.startsWith(QStringLiteral("NFe")) ? id.mid(3) : id;
                m_invoice.version = m_xml.attributes().value(QStringLiteral("versao")).toString();
                m_path.append(name);
                // The depth includes infNFe itself, so m_path.mid(m_infDepth) is the path below
                // it.
                m_infDepth = m_path.size();
                continue;
            }
            if (name == QStringLiteral("protNFe"))
                m_invoice.hasProtocol = true;
            const QString rel = relative();
            // For example, inside det/prod the element cProd gives "det/prod/cProd".
            const QString path = rel.isEmpty() ? name : rel + u'/' + name;
            // Each det opens a new Item. The leaves that follow are stored in it until the next
            // det.
            if (path == QStringLiteral("det")) {
                Item item;
                item.number = m_xml.attributes().value(QStringLiteral("nItem")).toInt();
                m_invoice.items.append(item);
            }
            std::optional<Field> field;
            if (const auto it = fieldsByPath().constFind(path); it != fieldsByPath().constEnd())
                field = *it;
            else if (rel.startsWith(QStringLiteral("det/imposto/ICMS/")) && rel.count(u'/') == 3)
                // ICMS00, ICMS10, ICMSSN202…: the group's name tells the regime; the values are the same.
                field = name == QStringLiteral("vICMSST") ? std::optional(Field::Vicmsst)
                        : name == QStringLiteral("vFCPST") ? std::optional(Field::Vfcpst)
                                                            : std::nullopt;
            // Containers and unknown elements are pushed so their children get longer paths. Their
            // end tags pop them again.
            if (!field) {
                m_path.append(name);
                continue;
            }
            // The line is taken before the text is read, since reading moves past the element.
            const qint64 line = m_xml.lineNumber();
            // Any child elements inside a leaf are ignored, not treated as an error.
            const QString text = m_xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            if (m_xml.hasError())
                break;
            store(*field, text, name, line);
        }
        if (m_xml.hasError()) {
            // A broken file whose root never appeared is reported as not an invoice, not as
            // damaged.
            if (!rootSeen)
                notAnInvoice();
            throw ReadError{QStringLiteral("O arquivo da NF-e está danificado na linha %1 (XML inválido ou incompleto); "
                                           "nada foi importado.")
                                .arg(m_xml.lineNumber()),
                            m_xml.lineNumber()};
        }
        // A file with no infNFe or no det is not an invoice, even when its root was right.
        if (!rootSeen || !infSeen || m_invoice.items.isEmpty())
            notAnInvoice();
        // The version must be exactly "4.00" as written in versao.
        if (m_invoice.version != QStringLiteral("4.00"))
            throw ReadError{QStringLiteral("A NF-e é da versão %1; só a versão 4.00 é lida.").arg(m_invoice.version), 0};
        static const QRegularExpression digits44(QStringLiteral("^[0-9]{44}$"));
        // The key must be exactly 44 digits after "NFe" is taken off the Id.
        if (!digits44.match(m_invoice.key).hasMatch())
            throw ReadError{QStringLiteral("A chave de acesso da NF-e (\"%1\") não tem 44 dígitos; o arquivo não foi importado.")
                                .arg(m_invoice.key),
                            0};
        return m_invoice;
    }

private:
    // The path below infNFe, or below protNFe for the protocol; null outside both.
    QString relative() const
    {
        // m_inInf stays true after infNFe closes. Checking that the stack still reaches infNFe at
        // its depth stops protNFe, read later in nfeProc, from being taken as below infNFe. With
        // [nfeProc, protNFe] against an infNFe depth of 3, the protNFe branch applies.
        if (m_inInf && m_path.size() >= m_infDepth && m_path.value(m_infDepth - 1) == QStringLiteral("infNFe"))
            return m_path.mid(m_infDepth).join(u'/');
        const qsizetype prot = m_path.indexOf(QStringLiteral("protNFe"));
        if (prot >= 0)
            return m_path.mid(prot + 1).join(u'/');
        return QString();
    }

    void store(Field f, const QString &text, const QString &name, qint64 line)
    {
        Decimal d;
        // A bad number stops the whole read and names the element and its line.
        if (isDecimalField(f) && !Decimal::parse(text, d))
            throw ReadError{QStringLiteral("O valor \"%1\" de <%2> na linha %3 não é um número da NF-e; nada foi importado.")
                                .arg(text, name)
                                .arg(line),
                            line};
        // Item fields that come before any det have no item to go to and are dropped.
        Item *item = m_invoice.items.isEmpty() ? nullptr : &m_invoice.items.last();
        Party &e = m_invoice.issuer;
        switch (f) {
        case Field::Number: m_invoice.number = text; break;
        case Field::Series: m_invoice.series = text; break;
        case Field::Issued: m_invoice.issued = text; break;
        case Field::Environment: m_invoice.environment = text.toInt(); break;
        case Field::Purpose: m_invoice.purpose = text.toInt(); break;
        case Field::Direction: m_invoice.direction = text.toInt(); break;
        case Field::IssuerCnpj: e.cnpj = text; break;
        case Field::IssuerCpf: e.cpf = text; break;
        case Field::IssuerName: e.name = text; break;
        case Field::IssuerStreet: e.street = text; break;
        case Field::IssuerNumber: e.number = text; break;
        case Field::IssuerDistrict: e.district = text; break;
        case Field::IssuerCity: e.city = text; break;
        case Field::IssuerState: e.state = text; break;
        case Field::IssuerCep: e.cep = text; break;
        case Field::IssuerIe: e.stateRegistration = text; break;
        case Field::RecipientCnpj: m_invoice.recipient.cnpj = text; break;
        case Field::RecipientCpf: m_invoice.recipient.cpf = text; break;
        case Field::RecipientName: m_invoice.recipient.name = text; break;
        case Field::TotalProducts: m_invoice.totalProducts = d; break;
        case Field::TotalInvoice: m_invoice.totalInvoice = d; break;
        case Field::ProtocolStatus: m_invoice.protocolStatus = text; break;
        default:
            if (!item)
                return;
            switch (f) {
            case Field::Code: item->code = text; break;
            case Field::Ean: item->ean = text; break;
            case Field::Description: item->description = text; break;
            case Field::Ncm: item->ncm = text; break;
            case Field::Unit: item->unit = text; break;
            case Field::Quantity: item->quantity = d; break;
            case Field::UnitValue: item->unitValue = d; break;
            case Field::Vprod: item->vProd = d; break;
            case Field::EanTrib: item->eanTrib = text; break;
            case Field::UnitTrib: item->unitTrib = text; break;
            case Field::QuantityTrib: item->quantityTrib = d; break;
            case Field::Vfrete: item->vFrete = d; break;
            case Field::Vseg: item->vSeg = d; break;
            case Field::Vdesc: item->vDesc = d; break;
            case Field::Voutro: item->vOutro = d; break;
            case Field::Vipi: item->vIPI = d; break;
            case Field::Vicmsst: item->vICMSST = d; break;
            case Field::Vfcpst: item->vFCPST = d; break;
            default: break;
            }
        }
    }

    QXmlStreamReader m_xml;
    QStringList m_path;
    bool m_inInf = false;
    qsizetype m_infDepth = 0;
    Invoice m_invoice;
};

} // namespace

bool Decimal::parse(const QString &text, Decimal &out)
{
    const qsizetype dot = text.indexOf(u'.');
    const QStringView whole = dot < 0 ? QStringView(text) : QStringView(text).left(dot);
    const QStringView fraction = dot < 0 ? QStringView() : QStringView(text).mid(dot + 1);
    // Allowed: 1 to 18 whole digits, and if there is a dot, 1 to 10 fraction digits. Empty text,
    // ".5" and "5." fail. So do a sign, an exponent and a comma.
    if (whole.isEmpty() || whole.size() > 18 || fraction.size() > 10 || (dot >= 0 && fraction.isEmpty()))
        return false;
    __int128 units = 0;
    for (const QChar c : whole) {
        if (c < u'0' || c > u'9')
            return false;
        units = units * 10 + (c.unicode() - u'0');
    }
    // The fraction is padded with zeros to ten places, so "12.5" becomes 125000000000 units.
    for (int i = 0; i < 10; ++i) {
        int digit = 0;
        if (i < fraction.size()) {
            const QChar c = fraction[i];
            if (c < u'0' || c > u'9')
                return false;
            digit = c.unicode() - u'0';
        }
        units = units * 10 + digit;
    }
    out.units = units;
    return true;
}

// The product of the units carries the scale twice, so one kScale is divided out with rounding.
Decimal Decimal::operator*(Decimal o) const { return {roundedDivide(units * o.units, kScale)}; }

// For example, 12.3456 becomes 12346 thousandths, rounded half away from zero.
qint64 Decimal::milli() const { return qint64(roundedDivide(units, kScale / 1000)); }

// Converting through text avoids the rounding a division of the units by kScale would add.
double Decimal::toDouble() const
{
    // Whole part and fraction apart, so the double is the nearest to the decimal text.
    return toString().toDouble();
}

QString Decimal::toString() const
{
    const bool neg = units < 0;
    const __int128 a = neg ? -units : units;
    QString whole = int128ToString(a / kScale);
    // The fraction is padded to ten digits and its trailing zeros are cut. 12.5 prints as "12.5"
    // and a whole number has no dot.
    QString frac = int128ToString(a % kScale).rightJustified(10, u'0');
    while (frac.endsWith(u'0'))
        frac.chop(1);
    QString s = frac.isEmpty() ? whole : whole + u'.' + frac;
    return neg ? QStringLiteral("-") + s : s;
}

// Gives a÷b in thousandths, rounded half away from zero. For example, 100 ÷ 8 gives 12500.
qint64 DivideToMilli(Decimal a, Decimal b) { return qint64(roundedDivide(a.units * 1000, b.units)); }

Invoice ReadInvoice(const QByteArray &xml) { return Reader(xml).read(); }

Invoice ReadInvoiceFile(const QString &path)
{
    QFile f(path);
    // An unopenable file throws with Qt's error text, before any XML is read.
    if (!f.open(QIODevice::ReadOnly))
        throw ReadError{QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, f.errorString()), 0};
    return ReadInvoice(f.readAll());
}

} // namespace nfe
