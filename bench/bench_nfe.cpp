// A supplier's NF-e of 990 items (the most the format allows) against a shop of 20,000 products:
// reading the file, matching every item and showing the review must take <= 2 x (a bare pass of
// the XML stream reader over the same file + 990 bare product reads by code), both measured in
// this run. A third of the items is matched by a remembered supplier code, a third by an extra
// (box) barcode, a third by a product whose code is its barcode.
// Processing the imported receipt has a figure of its own: recording the key and the choices, then
// the 990 lines written as the receipt screen writes them (each line its own durable unit, with the
// screen's journal) must take <= 2.5 x the same 990 rows inserted bare into ESTFIC, each committed
// on its own, measured just before and just after it: the receipt's own target.
// Usage: bench_nfe [products]
#include "support/BenchShop.h"
#include "core/DataScope.h"
#include "data/Schema.h"
#include "documents/NfeImportRules.h"
#include "documents/NfeReader.h"
#include "documents/NfeReviewScreen.h"
#include "documents/StockDocumentRules.h"
#include "data/SupplierCodeStore.h"
#include "base/MemTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdio>
#include <vector>

namespace {

constexpr int kItems = 990;
const QString kSupplierCnpj = QStringLiteral("78901234000156");

// The body must be all digits. Weights alternate 3 and 1 starting from the rightmost body digit,
// and the check digit is (10 - sum mod 10) mod 10. For "12": 1×1 + 2×3 = 7, which gives the check
// digit 3 and the result "123".
QString withCheckDigit(const QString &body)
{
    int sum = 0;
    const qsizetype n = body.size() + 1;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const int d = body[i].unicode() - u'0';
        sum += ((n - 1 - i) % 2 == 1) ? d * 3 : d;
    }
    return body + QString::number((10 - sum % 10) % 10);
}

// One invoice item: the code the supplier sends, the barcode it sends, and the shop product code
// it must be matched to.
struct BenchItem {
    QString supplierCode, ean, product;
};

// The invoice's items and the shop's side of each match.
std::vector<BenchItem> makeItems(fb::Connection &db, int products)
{
    std::vector<BenchItem> items;
    // Items cycle through three kinds by i mod 3, so 330 items fall in each kind.
    for (int i = 0; i < kItems; ++i) {
        BenchItem it;
        it.supplierCode = QStringLiteral("FOR-%1").arg(i, 5, 10, QChar(u'0'));
        it.ean = QStringLiteral("SEM GTIN");
        switch (i % 3) {
        case 0:   // remembered
            it.product = QStringLiteral("%1").arg(i * 17 % products + 1, 6, 10, QChar(u'0'));
            // The remembered codes are stored for supplier 1, which is the supplier seeded in
            // main, with factor 1.
            Exec(QStringLiteral("insert into fornecedor_codigo (fornecedor, codigo, produto, fator) values (1, ?, ?, 1)"),
                 {it.supplierCode, it.product}, &db);
            break;
        case 1:   // a box barcode of a product
            it.product = QStringLiteral("%1").arg(i * 23 % products + 1, 6, 10, QChar(u'0'));
            // The prefix "1789" plus nine digits plus the check digit makes a 14-digit box
            // barcode, stored with factor 12 against an existing product.
            it.ean = withCheckDigit(QStringLiteral("1789%1").arg(i, 9, 10, QChar(u'0')));
            Exec(QStringLiteral("insert into produto_codbarras (codbarras, produto, fator) values (?, ?, 12)"), {it.ean, it.product}, &db);
            break;
        default:  // the product's own code is its barcode
            // The prefix "789" plus nine digits plus the check digit makes 13 digits. A new
            // product is created with that code, so the barcode matches the product code directly.
            it.ean = withCheckDigit(QStringLiteral("789%1").arg(i, 9, 10, QChar(u'0')));
            it.product = it.ean;
            Exec(QStringLiteral("insert into produtos (id, codigo, nome, unidade, custo, valor, medio) "
                                "values (gen_id(PRODUTO,1), ?, 'PRODUTO COM EAN', 'UN', 1, 2, 1)"),
                 {it.product}, &db);
            break;
        }
        items.push_back(it);
    }
    return items;
}

QByteArray invoiceXml(const std::vector<BenchItem> &items)
{
    QByteArray x;
    // The header is fixed. The emitter's CNPJ digits match the supplier seeded in main, and the
    // recipient's CNPJ digits match the company record.
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
         "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe35251278901234000156550010000099991999900099\" "
         "versao=\"4.00\"><ide><cUF>35</cUF><nNF>9999</nNF><serie>1</serie><dhEmi>2025-12-20T10:15:00-03:00</dhEmi>"
         "<tpNF>1</tpNF><tpAmb>1</tpAmb><finNFe>1</finNFe></ide><emit><CNPJ>78901234000156</CNPJ>"
         "<xNome>LATICINIOS FICTICIOS LTDA</xNome><enderEmit><xLgr>RUA A</xLgr><nro>1</nro><xMun>AMPARO</xMun><UF>SP</UF>"
         "<CEP>13900000</CEP></enderEmit><IE>1</IE></emit><dest><CNPJ>12345678000190</CNPJ><xNome>LOJA</xNome></dest>\n";
    qint64 total = 0;
    for (int i = 0; i < int(items.size()); ++i) {
        const BenchItem &it = items[i];
        // Converted once, because each item writes its barcode into two elements.
        const QByteArray ean = it.ean.toLatin1();
        x += "<det nItem=\"" + QByteArray::number(i + 1) + "\"><prod><cProd>" + it.supplierCode.toLatin1() + "</cProd><cEAN>" + ean +
             "</cEAN><xProd>PRODUTO DO FORNECEDOR NUMERO " + QByteArray::number(i) +
             "</xProd><NCM>04015010</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>10.5000000000</vUnCom>"
             "<vProd>21.00</vProd><cEANTrib>" + ean + "</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib><vUnTrib>10.5000</vUnTrib>"
             "<vFrete>1.00</vFrete><indTot>1</indTot></prod><imposto><ICMS><ICMS10><orig>0</orig><CST>10</CST>"
             "<vBC>21.00</vBC><pICMS>18.00</pICMS><vICMS>3.78</vICMS><vBCST>30.00</vBCST><pICMSST>18.00</pICMSST>"
             "<vICMSST>1.62</vICMSST></ICMS10></ICMS><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>21.00</vBC>"
             "<pIPI>10.0000</pIPI><vIPI>2.10</vIPI></IPITrib></IPI><PIS><PISAliq><CST>01</CST><vBC>21.00</vBC><pPIS>1.65</pPIS>"
             "<vPIS>0.35</vPIS></PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vBC>21.00</vBC><pCOFINS>7.60</pCOFINS>"
             "<vCOFINS>1.60</vCOFINS></COFINSAliq></COFINS></imposto></det>\n";
        // The total is kept in cents: 990 × 2572 = 2,546,280 cents, which is printed as
        // "25462.80". The products total is 21 × 990 = 20790, printed as "20790.00".
        total += 2572;
    }
    x += "<total><ICMSTot><vProd>" + QByteArray::number(21 * kItems) + ".00</vProd><vNF>" + QByteArray::number(total / 100) + "." +
         QByteArray::number(total % 100).rightJustified(2, '0') +
         "</vNF></ICMSTot></total></infNFe></NFe><protNFe versao=\"4.00\"><infProt><cStat>100</cStat></infProt></protNFe></nfeProc>\n";
    return x;
}

} // namespace

int main(int argc, char **argv)
{
    const bench::Process process(argc, argv);
    // Only the product count is used; this benchmark builds no ledger.
    const int products = process.size().first;

    bench::Shop db;
    UpgradeSchema();
    bench::run(db.connection(), QStringLiteral("execute block as declare i integer = 1; begin "
                                               "while (i <= %1) do begin "
                                               "insert into produtos (id, codigo, nome, unidade, fornecedor, custo, valor, medio) "
                                               "values (gen_id(PRODUTO,1), lpad(cast(:i as varchar(10)), 6, '0'), 'PRODUTO ' || :i, "
                                               "'UN', 1, 10, 15, 10); i = i + 1; end end")
                                    .arg(products));
    // This is supplier code 1, referred to by the remembered codes and the bare receipt inserts.
    // Its CNPJ has the same digits as the invoice emitter, written with punctuation.
    Exec(QStringLiteral("insert into fornecedor (id, codigo, nome, cnpj) values (gen_id(FORNE,1), 1, 'LATICINIOS', "
                        "'78.901.234/0001-56')"));
    Exec(QStringLiteral("update empresa set cnpj = '12.345.678/0001-90'"));
    const std::vector<BenchItem> items = makeItems(db.connection(), products);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nfe.xml"));
    {
        QFile f(path);
        // A file that cannot be written ends the run with code 2 before anything is timed.
        if (!f.open(QIODevice::WriteOnly) || f.write(invoiceXml(items)) < 0)
            return 2;
    }
    std::printf("shop: %d products; invoice: %d items, %lld bytes\n", products, kItems, qlonglong(QFile(path).size()));

    // A first import checks what is measured: every item matched, nothing refused.
    {
        // An import that fails to match every item, or that is refused or blocked, ends the run,
        // so the timings below always measure a full successful import.
        const nfe::Review r = nfe::PrepareReview(nfe::ReadInvoiceFile(path));
        int matched = 0;
        for (const nfe::ReviewLine &l : r.lines)
            matched += l.product.isEmpty() ? 0 : 1;
        if (!r.checks.refusal.isEmpty() || matched != kItems || !r.blocker().isEmpty()) {
            std::fprintf(stderr, "the invoice did not match: %d of %d items; %s\n", matched, kItems,
                         qPrintable(r.checks.refusal + r.blocker()));
            return 2;
        }
    }

    std::vector<double> ratios, cpuRatios;
    bench::Timing baseline, import;
    // Each round times the baseline first and then the import, and forms their ratio, so both
    // figures come from the same moment of the machine.
    for (int round = 0; round < 5; ++round) {
        double bw = 0, bc = 0;
        {
            QElapsedTimer t;
            const double c0 = bench::cpuMs();
            t.start();
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            // A pass over the whole file that only counts start elements: the least a reader of
            // this file must do.
            QXmlStreamReader xml(f.readAll());
            qint64 elements = 0;
            while (!xml.atEnd())
                if (xml.readNext() == QXmlStreamReader::StartElement)
                    ++elements;
            double sink = 0;
            for (const BenchItem &it : items) {
                // One point read per item, by the product code the item must match.
                QueryScope q(QStringLiteral("select codigo, nome, valor from produtos where codigo = ?"), {it.product});
                if (q.next())
                    sink += q.number(QStringLiteral("VALOR"));
            }
            bw = t.nsecsElapsed() / 1e6;
            bc = bench::cpuMs() - c0;
            baseline.add(bw, bc);
            // No elements or a zero price sum means the baseline did no real work, so the run
            // stops. Every seeded price is above zero.
            if (elements == 0 || sink == 0)
                return 2;
        }
        double iw = 0, ic = 0;
        {
            QElapsedTimer t;
            const double c0 = bench::cpuMs();
            t.start();
            // The timed span covers reading, matching, building the review screen, and one round
            // of event processing so that it is shown.
            const nfe::Review r = nfe::PrepareReview(nfe::ReadInvoiceFile(path));
            TFormImportaNFe screen(r);
            screen.show();
            QApplication::processEvents();
            iw = t.nsecsElapsed() / 1e6;
            ic = bench::cpuMs() - c0;
            import.add(iw, ic);
        }
        // For example, an import of 300 ms against a baseline of 200 ms gives 1.5. The CPU ratio
        // is 0 when the baseline used no measurable CPU.
        ratios.push_back(iw / bw);
        cpuRatios.push_back(bc > 0 ? ic / bc : 0);
        std::printf("  round %d: read+match+show %8.1f ms (cpu %7.1f ms); bare XML pass + %d reads %8.1f ms (cpu %7.1f ms); %5.2f x\n",
                    round + 1, iw, ic, kItems, bw, bc, ratios.back());
    }
    const double ratio = bench::Timing::median(ratios);
    std::printf("bare XML pass + %d product reads by code   median %8.1f ms (cpu %.1f ms)\n", kItems,
                bench::Timing::median(baseline.wall), bench::Timing::median(baseline.cpu));
    std::printf("NF-e read, matched and shown for review    median %8.1f ms (cpu %.1f ms)\n", bench::Timing::median(import.wall),
                bench::Timing::median(import.cpu));
    std::printf("review / baseline (median of paired ratios) %5.2f x wall, %5.2f x cpu; target <= 2 x wall  %s\n", ratio,
                bench::Timing::median(cpuRatios), ratio <= 2.0 ? "ok" : "MISSED");

    // Processing. The disk is shared and its commit time swings within seconds, so each receipt is
    // set against the bare inserts run just before and just after it. Each round processes the same
    // invoice under a key of its own (a key is processed once).
    const nfe::Review review = nfe::PrepareReview(nfe::ReadInvoiceFile(path));
    vx::MemTable receiptLines;
    documents::DefineLines(receiptLines);
    nfe::FillReceiptLines(review, receiptLines);
    struct BareRow { QString code; double quantity, cost; };
    std::vector<BareRow> bareRows;
    // The bare rows take the same code, quantity and cost as the receipt's lines, so both sides
    // write equal data.
    for (int r = 0; r < receiptLines.count(); ++r)
        bareRows.push_back({receiptLines.value(r, QStringLiteral("CODIGO")).toString(),
                            receiptLines.value(r, QStringLiteral("QUANTIDADE")).toDouble(),
                            receiptLines.value(r, QStringLiteral("VALOR")).toDouble()});
    const QString history = documents::History(review.invoice.number, nfe::Observation(review.invoice.number, review.invoice.key));
    bench::Timing bare, processing;
    // Each call appends one wall figure and one CPU figure to bare, and the ratios below read the
    // latest of them.
    const auto bareRun = [&] {
        bench::measure(bare, [&] {
            for (const BareRow &b : bareRows)
                Exec(QStringLiteral("insert into estfic (id, codigo, data, historico, entrada, valor, nfiscal, fornecedor) "
                                    "values (gen_id(ESTFIC,1), ?, '12/20/2025', ?, ?, ?, 8888, 1)"),
                     {b.code, history, b.quantity, b.cost});
        });
    };
    std::vector<double> processRatios, processCpuRatios;
    // This first run gives the "before" figure for the first receipt.
    bareRun();
    for (int round = 0; round < 3; ++round) {
        vx::MemTable lines;
        documents::DefineLines(lines);
        nfe::FillReceiptLines(review, lines);
        nfe::PendingInvoice pending = nfe::PendingFrom(review);
        // The last two characters of the key are replaced by the round number, so round 1 ends in
        // "01" and no key is processed twice.
        pending.key = pending.key.left(pending.key.size() - 2) + QStringLiteral("%1").arg(round, 2, 10, QChar(u'0'));
        documents::Header h;
        h.document = review.invoice.number.toInt();
        h.date = nfe::IssueDate(review.invoice.issued);
        h.observation = nfe::Observation(review.invoice.number, pending.key);
        h.party = pending.supplier;
        QVector<documents::Refusal> refused;
        bench::measure(processing, [&] {
            // Recording the key and the choices counts toward the processing time; a refusal ends
            // the run.
            if (!nfe::RecordBeforeProcessing(pending))
                std::exit(2);
            refused = documents::Process(documents::Direction::Entry, h, review.invoice.number, lines, nullptr,
                                         documents::JournalPath(documents::Direction::Entry));
        });
        // A successful receipt must leave no refusals and an empty line table; anything else ends
        // the run with code 2.
        if (!refused.isEmpty() || !lines.isEmpty()) {
            std::fprintf(stderr, "the receipt was not written whole: %s\n", refused.isEmpty() ? "" : qPrintable(refused.first().message));
            return 2;
        }
        // For example, bare runs of 800 ms before and 1000 ms after average to 900 ms, and a
        // receipt of 1800 ms then gives 2.0.
        const double beforeWall = bare.wall.back(), beforeCpu = bare.cpu.back();
        bareRun();
        const double aroundWall = (beforeWall + bare.wall.back()) / 2, aroundCpu = (beforeCpu + bare.cpu.back()) / 2;
        processRatios.push_back(processing.wall.back() / aroundWall);
        processCpuRatios.push_back(aroundCpu > 0 ? processing.cpu.back() / aroundCpu : 0);
        std::printf("  receipt %d: %8.1f ms (cpu %7.1f ms); %zu bare inserts around it %8.1f ms (cpu %7.1f ms); %5.2f x\n", round + 1,
                    processing.wall.back(), processing.cpu.back(), bareRows.size(), aroundWall, aroundCpu, processRatios.back());
    }
    const double processRatio = bench::Timing::median(processRatios);
    std::printf("%zu bare insert+commits into ESTFIC           median %8.1f ms (cpu %.1f ms)\n", bareRows.size(),
                bench::Timing::median(bare.wall), bench::Timing::median(bare.cpu));
    std::printf("imported receipt processed                  median %8.1f ms (cpu %.1f ms)\n", bench::Timing::median(processing.wall),
                bench::Timing::median(processing.cpu));
    std::printf("processing / bare inserts (median of paired ratios) %5.2f x wall, %5.2f x cpu; target <= 2.5 x wall  %s\n",
                processRatio, bench::Timing::median(processCpuRatios), processRatio <= 2.5 ? "ok" : "MISSED");
    // Exit code 0 only when both the review ratio and the processing ratio meet their targets.
    return ratio <= 2.0 && processRatio <= 2.5 ? 0 : 1;
}
