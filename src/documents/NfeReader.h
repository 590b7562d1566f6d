#pragma once
// nfe::ReadInvoice, nfe::Decimal: reading a supplier's NF-e 4.00 XML file into values, exactly.
// Qt Core only: no database, no widgets.
#include <QByteArray>
#include <QString>
#include <QVector>

namespace nfe {

// A number of the file, held exactly as its decimal text says: units of 10^-10 (the file gives
// at most 10 decimals). Never through binary floating point, so sums of cents stay cents.
struct Decimal {
    static constexpr qint64 kScale = 10000000000LL;   // 10^10
    __int128 units = 0;

    static Decimal fromMilli(qint64 milli) { return {__int128(milli) * (kScale / 1000)}; }
    static Decimal whole(qint64 n) { return {__int128(n) * kScale}; }
    // "12", "0.5", "1234.5678901234": digits with an optional "." and up to 10 decimals.
    // False for anything else.
    static bool parse(const QString &text, Decimal &out);

    Decimal operator+(Decimal o) const { return {units + o.units}; }
    Decimal operator-(Decimal o) const { return {units - o.units}; }
    Decimal operator*(Decimal o) const;   // rounded to 10 decimals, halves away from zero
    bool operator==(const Decimal &o) const = default;
    bool isZero() const { return units == 0; }
    bool negative() const { return units < 0; }

    // Rounded to 3 decimals (halves away from zero), as thousandths.
    qint64 milli() const;
    double toDouble() const;   // for the receipt's DOUBLE columns, once, at the end
    // Plain text with "." and no needless trailing zeros: "12", "0.5", "-3.25".
    QString toString() const;
};

// a / b at 3 decimals, halves away from zero; b must not be zero.
qint64 DivideToMilli(Decimal a, Decimal b);

// One item (det) of the invoice.
struct Item {
    int number = 0;            // nItem
    QString code;              // cProd, the supplier's own code
    QString ean;               // cEAN as written ("SEM GTIN", blank or digits)
    QString eanTrib;           // cEANTrib
    QString description;       // xProd
    QString ncm;               // NCM
    QString unit;              // uCom
    QString unitTrib;          // uTrib
    Decimal quantity;          // qCom
    Decimal unitValue;         // vUnCom
    Decimal quantityTrib;      // qTrib
    Decimal vProd, vDesc, vFrete, vSeg, vOutro, vIPI, vICMSST, vFCPST;

    // What the line cost the shop: vProd − vDesc + vFrete + vSeg + vOutro + vIPI + vICMSST + vFCPST.
    Decimal landedTotal() const { return vProd - vDesc + vFrete + vSeg + vOutro + vIPI + vICMSST + vFCPST; }
};

struct Party {
    QString cnpj, cpf;         // digits as written
    QString name;              // xNome
    QString street, number, district, city, state, cep;   // xLgr, nro, xBairro, xMun, UF, CEP
    QString stateRegistration; // IE
    QString document() const { return cnpj.isEmpty() ? cpf : cnpj; }
};

struct Invoice {
    QString key;               // the 44 digits of infNFe's Id
    QString version;           // infNFe's versao
    QString number;            // nNF
    QString series;            // serie
    QString issued;            // dhEmi as written
    int environment = 0;       // tpAmb: 1 production, 2 test
    int purpose = 0;           // finNFe: 1 normal
    int direction = 0;         // tpNF: 0 entry (the issuer's), 1 exit
    Party issuer;              // emit
    Party recipient;           // dest
    QVector<Item> items;
    Decimal totalProducts;     // total/ICMSTot/vProd
    Decimal totalInvoice;      // total/ICMSTot/vNF
    bool hasProtocol = false;  // protNFe present
    QString protocolStatus;    // protNFe/infProt/cStat

    bool authorised() const
    {
        return hasProtocol && (protocolStatus == QStringLiteral("100") || protocolStatus == QStringLiteral("150"));
    }
};

// What went wrong reading a file, in Portuguese for the user.
struct ReadError {
    QString message;
    qint64 line = 0;           // 0 when no line is meant
};

// Reads the whole file before anything is used. Root nfeProc or a bare NFe, in the NF-e
// namespace; groups this reader does not know (newer taxes) are passed over. Throws ReadError
// for a file that is no NF-e, is damaged, or holds a number that is not decimal text.
Invoice ReadInvoice(const QByteArray &xml);
Invoice ReadInvoiceFile(const QString &path);

} // namespace nfe
