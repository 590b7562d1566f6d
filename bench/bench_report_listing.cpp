// Lays out a 5,000-row register listing (three lines a record, like the client listing) and
// writes it to PDF. Target: at most 1 s for both. Prints the wall and processor times and the peak
// memory, first for the pages made and written one at a time (kept packed), then for the whole
// page model laid out before writing.
#include "platform/report/PagedDocument.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace vx::report;

namespace {

// Rows are made up on the fly, so the peak memory is the engine's own.
class GeneratedRows : public ReportDataSource {
public:
    explicit GeneratedRows(int n) : m_n(n) {}
    // The engine walks the source with first, eof and next, and the cursor is only a row index:
    // eof holds after n calls to next, and an n of zero or less gives an empty listing at once.
    void first() override { m_i = 0; }
    bool eof() const override { return m_i >= m_n; }
    void next() override { ++m_i; }
    QVariant value(const QString &c) const override
    {
        // Each value depends only on the column name and the one-based record number k. At cursor
        // index 41, k is 42, so Cep gives 12245-042 and Fone gives (12) 3456-0042. Any other
        // column yields an invalid QVariant.
        const int k = m_i + 1;
        if (c == QLatin1String("Codigo")) return k;
        if (c == QLatin1String("Nome")) return QStringLiteral("Cliente de Teste Número %1 Ltda").arg(k);
        if (c == QLatin1String("Endereco")) return QStringLiteral("Rua das Acácias, %1 - Conceição").arg(k % 977);
        if (c == QLatin1String("Cidade")) return QStringLiteral("São José dos Campos");
        if (c == QLatin1String("Estado")) return QStringLiteral("SP");
        if (c == QLatin1String("Cep")) return QStringLiteral("12245-%1").arg(k % 1000, 3, 10, QLatin1Char('0'));
        if (c == QLatin1String("CNPJ")) return QStringLiteral("12.345.678/0001-%1").arg(k % 100, 2, 10, QLatin1Char('0'));
        if (c == QLatin1String("Estadual")) return QStringLiteral("123.456.789.%1").arg(k % 1000, 3, 10, QLatin1Char('0'));
        if (c == QLatin1String("Fone")) return QStringLiteral("(12) 3456-%1").arg(k % 10000, 4, 10, QLatin1Char('0'));
        if (c == QLatin1String("Fax")) return QStringLiteral("(12) 3456-0000");
        return {};
    }

private:
    int m_n;
    int m_i = 0;
};

// ru_maxrss is the largest resident size the process has reached so far, in KiB on Linux. It never
// falls, so a later phase shows up only if it climbs above every earlier one.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Processor time: the machine is shared, so wall time alone overstates a busy moment.
double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // User plus system time, with seconds scaled up to milliseconds and microseconds scaled down.
    // For example, 1 s user and 250000 µs system give 1250 ms.
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets QApplication start without a display. A QT_QPA_PLATFORM already
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first argument is the row count. A non-numeric argument makes toInt return 0, which
    // gives an empty listing.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;

    Report report;
    report.setTitle(QStringLiteral("Listegem de Clientes"));
    report.setPage(PageSetup::a4());
    Band *header = report.addBand(BandKind::PageHeader, 22);
    header->setFont({QStringLiteral("Arial"), 13, true});
    header->addLabel(QStringLiteral("titulo"), QStringLiteral("Listegem de Clientes"), 0, 0);
    header->setFont({});
    header->addLabel(QStringLiteral("e"), QStringLiteral("EMPRESA"), 0, 8);
    header->addLabel(QStringLiteral("empresa"), QStringLiteral("Comércio de Peças Vardenix Ltda"), 20, 8);
    header->addSystem(SystemKind::Date, 150, 8, 40, Align::Right, QStringLiteral("DATA "));
    header->addSystem(SystemKind::PageNumber, 150, 13, 40, Align::Right, QStringLiteral("Página "));
    Band *columns = report.addBand(BandKind::ColumnHeader, 14);
    Band *detail = report.addBand(BandKind::Detail, 14);
    // Vertical offsets of a record's three text lines inside the 14-high bands. The rule drawn at
    // 13 sits under the third line in both the column header and each detail record.
    const double line[] = {0, 4, 8};
    columns->addLabel(QStringLiteral("h1"), QStringLiteral("CODIGO"), 0, line[0], 15, Align::Right);
    columns->addLabel(QStringLiteral("h2"), QStringLiteral("NOME DO CLIENTE"), 18, line[0]);
    columns->addLabel(QStringLiteral("h3"), QStringLiteral("ENDEREÇO"), 100, line[0]);
    columns->addLabel(QStringLiteral("h4"), QStringLiteral("CIDADE"), 18, line[1]);
    columns->addLabel(QStringLiteral("h5"), QStringLiteral("ESTADO"), 70, line[1]);
    columns->addLabel(QStringLiteral("h6"), QStringLiteral("CEP"), 85, line[1]);
    columns->addLabel(QStringLiteral("h7"), QStringLiteral("CNPJ"), 105, line[1]);
    columns->addLabel(QStringLiteral("h8"), QStringLiteral("I.ESTADUAL"), 145, line[1]);
    columns->addLabel(QStringLiteral("h9"), QStringLiteral("TELEFONE"), 18, line[2]);
    columns->addLabel(QStringLiteral("h10"), QStringLiteral("FAX"), 70, line[2]);
    columns->addHLine(0, 13, 190);
    detail->addData(QStringLiteral("Codigo"), 0, line[0], 15, Align::Right);
    detail->addData(QStringLiteral("Nome"), 18, line[0], 80);
    detail->addData(QStringLiteral("Endereco"), 100, line[0], 90);
    detail->addData(QStringLiteral("Cidade"), 18, line[1], 50);
    detail->addData(QStringLiteral("Estado"), 70, line[1], 12);
    detail->addData(QStringLiteral("Cep"), 85, line[1], 18);
    detail->addData(QStringLiteral("CNPJ"), 105, line[1], 38);
    detail->addData(QStringLiteral("Estadual"), 145, line[1], 40);
    detail->addData(QStringLiteral("Fone"), 18, line[2], 50);
    detail->addData(QStringLiteral("Fax"), 70, line[2], 50);
    detail->addHLine(0, 13, 190);

    // The report keeps only a pointer to this source, so the source has to outlive both layouts
    // below.
    GeneratedRows source(rows);
    report.setDataSource(&source);
    // Files in the temporary directory go when it is destroyed at exit. paged.pdf is always
    // written there, and listing.pdf is too unless the second argument names a path.
    QTemporaryDir dir;
    const QString pdf = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("listing.pdf"));

    // Page by page first: the peak memory only grows, so this figure is read before the other.
    const long beforePaged = peakKb();
    const double cpuBeforePaged = cpuMs();
    QElapsedTimer pagedTimer;
    pagedTimer.start();
    bool pagedOk = false;
    {
        // The block ends PagedDocument's life before the clock is read, so its teardown counts in
        // the paged figures.
        PagedDocument paged(report);
        pagedOk = writePdf(paged, dir.filePath(QStringLiteral("paged.pdf")));
    }
    const qint64 pagedMs = pagedTimer.elapsed();
    const double pagedCpu = cpuMs() - cpuBeforePaged;
    const long afterPaged = peakKb();

    // This reading already includes the paged run's peak, so the whole-model peak shows up only if
    // it goes higher.
    const long before = peakKb();
    const double cpuBefore = cpuMs();
    QElapsedTimer timer;
    timer.start();
    const Document doc = report.layout();
    // The layout time is read here, and the PDF time is worked out as the total minus this value.
    const qint64 layoutMs = timer.elapsed();
    const bool ok = writePdf(doc, pdf);
    const qint64 totalMs = timer.elapsed();
    const double cpu = cpuMs() - cpuBefore;
    const long after = peakKb();

    std::printf("rows %d, pages %lld\n", rows, static_cast<long long>(doc.pages.size()));
    std::printf("layout %lld ms, pdf %lld ms, total %lld ms (target <= 1000 ms)%s\n", static_cast<long long>(layoutMs),
                static_cast<long long>(totalMs - layoutMs), static_cast<long long>(totalMs),
                ok ? "" : "  PDF WRITE FAILED");
    // A ratio above 1 means more than one thread did work. For example, 1200 ms cpu over 800 ms
    // wall prints 1.50.
    std::printf("processor time %.0f ms (%.2f x wall)\n", cpu, totalMs > 0 ? cpu / double(totalMs) : 0.0);
    std::printf("peak memory %ld KiB (%ld KiB before the report)\n", after, before);
    // The ratios compare the paged run with the whole-model run. A zero divisor prints 0.00
    // instead of dividing.
    std::printf("page by page: layout and pdf %lld ms wall, %.0f ms cpu (%.2f x the whole model's wall, %.2f x its "
                "cpu); peak memory %ld KiB (%ld KiB before)%s\n",
                static_cast<long long>(pagedMs), pagedCpu, totalMs > 0 ? double(pagedMs) / double(totalMs) : 0.0,
                cpu > 0 ? pagedCpu / cpu : 0.0, afterPaged, beforePaged, pagedOk ? "" : "  PDF WRITE FAILED");
    // Both ways of producing the PDF must finish within 1000 ms. The exit code is 1 if either
    // write failed or either time ran over.
    const bool met = totalMs <= 1000 && pagedMs <= 1000;
    std::printf("%s\n", met ? "target met" : "TARGET MISSED");
    return ok && pagedOk && met ? 0 : 1;
}
