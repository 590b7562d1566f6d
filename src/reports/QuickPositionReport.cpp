#include "reports/QuickPositionReport.h"

#include "core/DataScope.h"
#include "platform/Locale.h"
#include "platform/Wiring.h"
#include "stock/PositionRules.h"

#include "ui_QuickPositionReport.h"

#include <QProgressBar>

#include <cmath>
#include <memory>

using namespace vx::report;
using namespace reports;

TFormRapQui::TFormRapQui(vx::MemTable &rows, const QString &priceHeader, QWidget *parent)
    : PositionReportForm(rows, parent)
{
    const QString title = QStringLiteral("Controle de Estoque - Estoque ");
    m_report.setTitle(title);
    m_report.page().margins.setBottom(20);
    AddStandardPageHeader(m_report, title, m_company, HeaderDate::DateTime);
    const double width = m_report.page().printableWidthMm();

    const bool atCost = priceHeader == u"CUSTO";
    const QString unitMask = atCost ? QStringLiteral("####0.00") : QStringLiteral("###0.00");
    const QString unitColumn = atCost ? QStringLiteral("Custo") : QStringLiteral("Valor");
    // Each row prints, multiplies and totals its unit value: it is formatted once.
    const auto lastUnit = std::make_shared<std::pair<double, QString>>(std::nan(""), QString());
    const auto unitText = [unitMask, unitColumn, lastUnit](const RowView &row) {
        const double unit = RowNumber(row, unitColumn);
        if (unit != lastUnit->first)
            *lastUnit = {unit, FormatReportNumber(unitMask, unit)};
        return lastUnit->second;
    };
    // The total multiplies the unit value as printed: totals add values rounded to cents.
    const auto total = [unitText](const RowView &row) {
        return RowNumber(row, QStringLiteral("EstGeral")) * vx::StrToFloatDef(unitText(row), 0);
    };

    AddGroupHeader(m_report, QStringLiteral("Classe"), QStringLiteral("GRUPO/FAMILIA: "), QStringLiteral("Classe"),
                   MissingGroupName::Empty);
    Band *group = m_report.band(QStringLiteral("QRGroup1"));
    Band *detail = AddColumns(m_report, {
        {QStringLiteral("CODIGO"), 0, 22, Align::Left, QStringLiteral("Codigo")},
        {QStringLiteral("PRODUTO"), 25, 75, Align::Left, QStringLiteral("Nome")},
        {QStringLiteral("FORNECEDOR"), 102, 20, Align::Left, QStringLiteral("fornecedor")},
        {QStringLiteral("ATUAL"), 124, 20, Align::Right, {}, Formatted(QStringLiteral("EstGeral"), QStringLiteral("####0.00"))},
        {priceHeader, 146, 20, Align::Right, {}, [unitText](const RowView &row) { return QVariant(unitText(row)); }},
        {QStringLiteral("TOTAL"), 168, width - 168, Align::Right, {},
         [total](const RowView &row) { return QVariant(FormatReportNumber(QStringLiteral("##,##0.00"), total(row))); }},
    });
    AddValueTotals(m_report, group, detail, total,
                   {QStringLiteral("QRBand4"), QStringLiteral("QRBand5"), QStringLiteral("TOTAL "), 124, 146});
}

TFormImpRap::TFormImpRap(QWidget *parent) : PositionScreen(parent), ui(std::make_unique<Ui::TFormImpRap>())
{
    ui->setupUi(this);
    bindFrame("BitBtn1", "BitBtn2");
    FillSelectionList(*ui->ComboBox1, kGroupsFourDigits);
    vx::Wiring<TFormImpRap> wire(this);
    wire.click("BitBtn1", &TFormImpRap::BitBtn1Click);
}

TFormImpRap::~TFormImpRap() = default;

void TFormImpRap::DefineTable(vx::MemTable &table)
{
    table.clearFilter();
    table.clear();
    table.defineColumns({{QStringLiteral("CODIGO"), QMetaType::QString, {}, {}},
                         {QStringLiteral("NOME"), QMetaType::QString, {}, {}},
                         {QStringLiteral("ESTGERAL"), QMetaType::Double, {}, {}},
                         {QStringLiteral("CUSTO"), QMetaType::Double, {}, {}},
                         {QStringLiteral("CLASSE"), QMetaType::Int, {}, {}},
                         {QStringLiteral("FORNECEDOR"), QMetaType::Int, {}, {}},
                         {QStringLiteral("VALOR"), QMetaType::Double, {}, {}},
                         {QStringLiteral("IMPFISCAL"), QMetaType::QString, {}, {}}});
}

void TFormImpRap::BitBtn1Click()
{
    DisabledWhileRunning running(m_print);
    // The sums are read on another attachment while the products load here.
    std::future<QHash<QString, double>> sums = position::QuickBalancesAside();
    position::ResetWorkColumns();
    const QString group = reports::SelectedCode(*ui->ComboBox1, kGroupsFourDigits);
    position::LoadProductRows(m_products, position::ProductSelection().ofGroup(ChosenGroup(group)).reading(
                                              {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("CUSTO"),
                                               QStringLiteral("CLASSE"), QStringLiteral("FORNECEDOR"),
                                               QStringLiteral("VALOR"), QStringLiteral("IMPFISCAL")}));
    DefineTable(m_table);
    const QHash<QString, double> balances = AwaitRepainting(sums);
    const bool inStockOnly = RadioIndex(ui->RadioGroup4) == 1;

    const auto whole = [](const QVariant &v) -> QVariant {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        return ok ? QVariant(n) : QVariant();
    };
    const auto column = [this](const char *name) { return m_products.columnIndex(QString::fromLatin1(name)); };
    const int codeCol = column("CODIGO"), nameCol = column("NOME"), costCol = column("CUSTO"),
              priceCol = column("VALOR"), groupCol = column("CLASSE"), supplierCol = column("FORNECEDOR"),
              fiscalCol = column("IMPFISCAL");
    const auto cell = [this](int row, int col) { return col < 0 ? QVariant() : m_products.storageValue(row, col); };
    // Rows in the order of DefineTable's columns.
    QVector<QVector<QVariant>> rows;
    const int count = m_products.count();
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        StepProgress(m_progress, i, count);
        const int at = m_products.storageIndex(i);
        const QString code = cell(at, codeCol).toString();
        const QString name = cell(at, nameCol).toString();
        if (code.trimmed().isEmpty() || name.trimmed().isEmpty())
            continue;
        const double balance = balances.value(code, 0.0);
        // "Somente com estoque": what is on the shelves, a positive balance.
        if (inStockOnly && balance <= 0)
            continue;
        const QVariant groupNumber = whole(cell(at, groupCol));
        rows.push_back({code, name, balance, cell(at, costCol), groupNumber.isValid() ? groupNumber : QVariant(0),
                        whole(cell(at, supplierCol)), cell(at, priceCol), cell(at, fiscalCol)});
    }
    m_table.sortBy(QStringLiteral("classe;nome"));   // before the rows: one sort
    m_table.loadRows(std::move(rows));
    m_products.clear();

    TFormRapQui form(m_table, RadioIndex(ui->RadioGroup3) == 1 ? QStringLiteral("VENDA") : QStringLiteral("CUSTO"),
                     this);
    form.Run(ChosenOutput(ui->RadioGroup1Item0));
}
