/*
 * Shared helpers of the stock reports' filter screens and report forms. Selection lists fill
 * editable drop-downs with formatted codes and names from the group and party stores, and the code
 * is later read back from the start of the text shown. Date boxes are converted with a chosen
 * message style on failure, progress bars are driven from a record index, and group headers look
 * names up by code. The report form base sets a Letter page and the body font, loads the company
 * record, and previews or prints through showReport.
 */
#include "reports/ReportFrame.h"

#include "data/CompanyStore.h"
#include "platform/MessageScreen.h"
#include "core/SqlHelpers.h"
#include "data/GroupStore.h"
#include "data/PartyStore.h"
#include "base/Errors.h"
#include "base/Locale.h"
#include "platform/MaskEdit.h"
#include "platform/Seams.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProgressBar>
#include <QRadioButton>

#include <algorithm>

using namespace vx::report;

namespace reports {

// ---- selection lists --------------------------------------------------------------------------

namespace {
// Maps each list source to its store query; a value outside the enumeration gives an empty list.
QList<QPair<QVariant, QString>> entriesOf(ListSource source)
{
    switch (source) {
    case ListSource::GroupsByCode:
        return groups::Entries(groups::Groups(), groups::EntryOrder::Code);
    case ListSource::GroupsAsStored:
        return groups::Entries(groups::Groups(), groups::EntryOrder::Stored);
    case ListSource::GroupsByName:
        return groups::Entries(groups::Groups(), groups::EntryOrder::Name);
    case ListSource::SuppliersByName:
        return parties::NamesByName(parties::Kind::Supplier);
    case ListSource::ClientsByName:
        return parties::NamesByName(parties::Kind::Client);
    case ListSource::CostCentres:
        return groups::Entries(groups::CostCentres(), groups::EntryOrder::Stored);
    }
    return {};
}
} // namespace

void FillSelectionList(QComboBox &box, const SelectionList &list)
{
    box.clear();
    box.setEditable(true);
    QStringList entries;
    if (!list.allEntry.isEmpty())
        entries.append(list.allEntry);
    for (const auto &[code, fullName] : entriesOf(list.source)) {
        // A nameLength of 20, as the client list uses, cuts each name to its first 20 characters;
        // 0 keeps it whole.
        const QString name = list.nameLength > 0 ? fullName.left(list.nameLength) : fullName;
        // The formatted code must be as long as codeMask, since SelectedCode takes back exactly
        // that many characters.
        entries.append(vx::FormatFloat(list.codeMask, code.toDouble()) + list.separator + name);
    }
    box.addItems(entries);
    // With no all-entry and no rows the box is left with nothing selected.
    box.setCurrentIndex(entries.isEmpty() ? -1 : 0);
}

QString SelectedCode(const QComboBox &box, const SelectionList &list)
{
    return box.currentText().left(list.codeMask.size());
}

bool IsAllCode(const QString &code)
{
    // An empty code is never all, while "0000" is, whatever its length.
    return !code.isEmpty() && std::all_of(code.begin(), code.end(), [](QChar c) { return c == u'0'; });
}

// ---- dates ------------------------------------------------------------------------------------

std::optional<QVector<QDate>> CheckDates(const QVector<const vx::MaskEdit *> &boxes, DateErrors style,
                                         QWidget *focusOnError)
{
    QVector<QDate> dates;
    for (const vx::MaskEdit *box : boxes) {
        try {
            dates.append(vx::StrToDate(box->maskedText()));
            continue;
        } catch (const vx::ConversionError &e) {
            // This text is built for every failure but shown only by the two styles that carry the
            // conversion message.
            const QString withReason = QStringLiteral("Erro em uma das datas") + e.message();
            switch (style) {
            case DateErrors::InformeData:
                ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Informe a data"), QStringLiteral("1"));
                break;
            case DateErrors::DataErrada:
                ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Data informada errada.."),
                               QStringLiteral("1"));
                break;
            case DateErrors::NoticeWithConversion:
                ShowMessageBox(QStringLiteral("Atenção"), withReason, QStringLiteral("1"));
                break;
            case DateErrors::PlainBoxWithConversion:
                ShowMessageBox(QGuiApplication::applicationDisplayName(), withReason, QStringLiteral("1"));
                break;
            case DateErrors::Silent:
                break;
            }
            // Only those two styles move the focus, and only when a widget was given.
            if (focusOnError
                && (style == DateErrors::NoticeWithConversion || style == DateErrors::PlainBoxWithConversion))
                focusOnError->setFocus();
            return std::nullopt;
        }
    }
    return dates;
}

// ---- progress ---------------------------------------------------------------------------------

std::optional<int> ProgressPosition(int record, int count)
{
    // Computed in 64 bits so record × 10000 cannot overflow. With count 101 the divisor is 10000:
    // record 50 gives 50, and record 100, the last, gives 100. Count 1 gives a divisor of 0 and no
    // position.
    const qint64 divisor = (qint64(count) - 1) * 100;
    if (divisor == 0)
        return std::nullopt;
    return int(qint64(record) * 10000 / divisor);
}

void MoveProgress(QProgressBar *bar, int record, int count)
{
    const std::optional<int> pos = ProgressPosition(record, count);
    if (!bar || !pos)
        return;
    // Clamping keeps the bar in range, so a record past the end, or a count of zero with its
    // negative divisor, cannot push it outside.
    bar->setValue(std::clamp(*pos, bar->minimum(), bar->maximum()));
    bar->repaint();
}

void StepProgress(QProgressBar *bar, int record, int count)
{
    const std::optional<int> pos = ProgressPosition(record, count);
    if (!bar || !pos)
        return;
    const int value = std::clamp(*pos, bar->minimum(), bar->maximum());
    // An unchanged value returns before any painting, so on a 0–100 bar a run paints at most once
    // per distinct value, whatever its row count.
    if (value == bar->value())
        return;
    bar->setValue(value);
    // Painting costs far more than a row: the screen catches up some 25 times a second, and at
    // the end, rather than at every step of a short run.
    static QElapsedTimer painted;
    // The timer is static and shared by every bar. The first call, 40 ms since the last paint, or
    // reaching the maximum each let the paint through.
    if (painted.isValid() && painted.elapsed() < 40 && value != bar->maximum())
        return;
    bar->repaint();
    // User input stays queued, so clicks made during a build are not acted on mid-build.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    painted.restart();
}

// ---- group headers ----------------------------------------------------------------------------

QString GroupName(const QString &code, MissingGroupName missing)
{
    const QString trimmed = code.trimmed();
    // An empty code prints "-" only for this style; the other styles return their not-found text
    // without a lookup.
    if (trimmed.isEmpty() && missing == MissingGroupName::DashForEmptyCode)
        return QStringLiteral("-");
    const QString notFound = missing == MissingGroupName::NaoEncontrado ? QStringLiteral("Nao encontrado...") : QString();
    if (trimmed.isEmpty())
        return notFound;
    // A code the group store does not find gives the same text as an empty code.
    return groups::GroupNameByCode(trimmed).value_or(notFound);
}

// ---- hints ------------------------------------------------------------------------------------

QString PrintButtonHint()
{
    return QStringLiteral("Imprimir Relatorio\nCaso haja problema com a impressão\ntalves seja necessario configurar a "
                          "impressora\nno menu \"Configuração da impressora\"");
}

QString PeriodFieldsHint()
{
    return QStringLiteral("Informar o periodo em que o sistema deva\nGerar o balancete, pode ser de qualquer\nperiodo");
}

QString ReturnButtonHint() { return QStringLiteral("Retornar ao menu principal"); }

QString MovementCardReturnHint() { return QStringLiteral("Retorna ao menu Principal"); }

void SetHint(const QString &hint, std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        if (w)
            w->setToolTip(hint);
}

// ---- numbers ----------------------------------------------------------------------------------

QString FormatReportNumber(const QString &mask, double value)
{
    return PadNumberLeft(mask, 12, value).trimmed();
}

// ---- report form ------------------------------------------------------------------------------

CompanyRecord CompanyRecord::Load()
{
    const company::Record r = company::ReadCompany();
    return {r.name, r.address, r.city, r.state, r.cnpj};
}

TextStyle BodyFont(double pointSize)
{
    TextStyle s;
    s.family = QStringLiteral("Arial");
    s.pointSize = pointSize;
    return s;
}

PageHeader AddStandardPageHeader(Report &report, const QString &title, const CompanyRecord &company, HeaderDate date,
                                 bool fullCompanyBlock, double extraHeightMm)
{
    // With the full block, bottom is 8 + 4 × 4 + 1 = 25 mm; with only EMPRESA it is 8 + 4 + 1 = 13
    // mm. extraHeightMm is added below it, and bottom is returned without it.
    constexpr double kLine = 4.0;
    constexpr double kValueX = 22.0;
    const double width = report.page().printableWidthMm();
    const double blockTop = 8.0;
    const int lines = fullCompanyBlock ? 4 : 1;
    const double bottom = blockTop + lines * kLine + 1.0;

    PageHeader h;
    h.band = report.addBand(BandKind::PageHeader, bottom + extraHeightMm, QStringLiteral("QRBand2"));
    TextStyle titleFont = BodyFont(13);
    titleFont.bold = true;
    // The bold 13 pt font applies to the title label only, and the body font is restored before
    // the company rows are added.
    h.band->setFont(titleFont);
    h.title = h.band->addLabel(QStringLiteral("Titulo"), title, 0, 0);
    h.band->setFont(BodyFont());

    struct Row {
        QString caption;
        QString value;
    };
    QVector<Row> rows{{QStringLiteral("EMPRESA"), company.empresa}};
    if (fullCompanyBlock)
        rows += {{QStringLiteral("ENDEREÇO"), company.endereco},
                 {QStringLiteral("CIDADE"), company.cidade},
                 {QStringLiteral("CNPJ"), company.cnpj}};
    for (int i = 0; i < rows.size(); ++i) {
        const double y = blockTop + i * kLine;
        h.band->addLabel(QStringLiteral("Cap") + rows[i].caption, rows[i].caption, 0, y);
        h.band->addLabel(QStringLiteral("Val") + rows[i].caption, rows[i].value, kValueX, y);
    }
    if (fullCompanyBlock) {
        // ESTADO shares the CIDADE line, row 2, at y = 16 mm.
        const double y = blockTop + 2 * kLine;
        h.band->addLabel(QStringLiteral("CapESTADO"), QStringLiteral("ESTADO"), 95, y);
        h.band->addLabel(QStringLiteral("ValESTADO"), company.estado, 112, y);
    }
    if (date != HeaderDate::None) {
        // BareDate skips the caption and, not being DateTime, prints the date alone. The date sits
        // on the EMPRESA line.
        if (date != HeaderDate::BareDate)
            h.band->addLabel(QStringLiteral("CapDATA"), QStringLiteral("DATA"), width - 38, blockTop);
        h.date = h.band->addSystem(date == HeaderDate::DateTime ? SystemKind::DateTime : SystemKind::Date, width - 29,
                                   blockTop);
    }
    // The rule moves down by the extra height, so it stays at the band's bottom edge.
    h.band->addHLine(0, bottom - 0.5 + extraHeightMm, width);
    h.bottom = bottom;
    return h;
}

ReportForm::ReportForm(QWidget *parent) : m_parent(parent)
{
    // Letter is only the default; subclasses such as the register listing set another page
    // afterwards.
    m_report.setPage(PageSetup::letter());
    m_report.setDefaultFont(BodyFont());
    m_company = CompanyRecord::Load();
}

ReportForm::~ReportForm() = default;

Document ReportForm::Run(Output output)
{
    // m_previewStart lets subclasses whose data is already in memory start the preview on the
    // first page.
    return showReport(m_report, output, m_parent, m_previewStart);
}

Output ChosenOutput(const QRadioButton *printerChoice)
{
    return printerChoice && printerChoice->isChecked() ? Output::Printer : Output::Preview;
}

} // namespace reports
