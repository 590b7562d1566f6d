#pragma once
// reports: the frame every stock report shares (selection lists, dates, progress, page header).
// Also the date checks and their messages, number formatting, the standard page header with the
// company block, the group name of group headers, the hints of the filter screens, the report
// form that previews or prints, and the output choice.
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

#include <chrono>
#include <future>
#include <optional>

class QComboBox;
class QAbstractButton;
class QProgressBar;
class QRadioButton;
class QWidget;
namespace vx {
class MaskEdit;
}

namespace reports {

// ---- selection lists --------------------------------------------------------------------------

// Where a selection list's entries come from, and in which order.
enum class ListSource { GroupsByCode, GroupsAsStored, GroupsByName, SuppliersByName, ClientsByName, CostCentres };

// A drop-down of "code, separator, name" entries; the report takes the code back as the first
// characters of the text shown. An all-zero code means "all".
struct SelectionList {
    ListSource source;
    QString allEntry;     // first entry; empty when the list has none
    QString codeMask;     // "000000": also the number of characters taken back
    QString separator;
    int nameLength = 0;   // 0: the whole name
};

inline const SelectionList kGroups{ListSource::GroupsByCode, QStringLiteral("000000 - Todos"), QStringLiteral("000000"),
                                   QStringLiteral(" - ")};
// Minimum stock and counting sheet read the groups unordered.
inline const SelectionList kGroupsUnordered{ListSource::GroupsAsStored, QStringLiteral("000000 - Todos"),
                                            QStringLiteral("000000"), QStringLiteral(" - ")};
// Product listing.
inline const SelectionList kGroupsByName{ListSource::GroupsByName, QStringLiteral("000000 - Todos"),
                                         QStringLiteral("000000"), QStringLiteral(" - ")};
// Monthly balance.
inline const SelectionList kGroupsCompact{ListSource::GroupsByCode, QStringLiteral("000000-Todos"),
                                          QStringLiteral("000000"), QStringLiteral("-")};
// Quick stock report: four-digit codes.
inline const SelectionList kGroupsFourDigits{ListSource::GroupsByCode, QStringLiteral("0000 - Todos"),
                                             QStringLiteral("0000"), QStringLiteral(" - ")};
inline const SelectionList kSuppliers{ListSource::SuppliersByName, QStringLiteral("00000 - Todos"),
                                      QStringLiteral("00000"), QStringLiteral(" - ")};
inline const SelectionList kClients{ListSource::ClientsByName, QString(), QStringLiteral("000000"),
                                    QStringLiteral("  -  "), 20};
inline const SelectionList kCostCentres{ListSource::CostCentres, QString(), QStringLiteral("000000"),
                                        QStringLiteral("  -  ")};

// Fills an editable drop-down and selects its first entry. Database errors reach the caller.
void FillSelectionList(QComboBox &box, const SelectionList &list);
// The code at the start of the text shown (as many characters as the code mask has).
QString SelectedCode(const QComboBox &box, const SelectionList &list);
bool IsAllCode(const QString &code);

// ---- dates --------------------------------------------------------------------------------

// How a filter screen tells the user about a date that does not convert.
enum class DateErrors {
    InformeData,             // "Atenção" / "Informe a data" (inventory)
    DataErrada,              // "Atenção" / "Data informada errada.." (monthly balance)
    NoticeWithConversion,    // "Atenção" / "Erro em uma das datas" + the conversion message; focus back
    PlainBoxWithConversion,  // the same text in a plain message box; focus back (entries)
    Silent,                  // nothing is shown
};

// Converts the boxes in the order given. On the first that fails the user is told as `style`
// says and nothing is returned; the styles that move the focus put it on `focusOnError`.
std::optional<QVector<QDate>> CheckDates(const QVector<const vx::MaskEdit *> &boxes, DateErrors style,
                                         QWidget *focusOnError = nullptr);

// ---- progress -----------------------------------------------------------------------------

// (record × 10000) ÷ ((count − 1) × 100) in whole numbers; nothing when it cannot be computed
// (a single row divides by zero).
std::optional<int> ProgressPosition(int record, int count);
// Moves and repaints the bar; a position that cannot be computed is ignored.
void MoveProgress(QProgressBar *bar, int record, int count);

// Moves the bar as MoveProgress does, but only when its position changes, and then lets the
// program repaint (user input stays queued), so a long build never leaves a blank window. Some
// 25 repaints a second at most, and never more than a hundred whatever the row count.
void StepProgress(QProgressBar *bar, int record, int count);
// Waits for a read running on another attachment while the program goes on repainting.
template <class T>
T AwaitRepainting(std::future<T> &pending)
{
    while (pending.wait_for(std::chrono::milliseconds(40)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return pending.get();
}

// ---- group headers ------------------------------------------------------------------------

// What a group header prints when the group's name cannot be found.
enum class MissingGroupName {
    Empty,        // nothing (most reports, the price table)
    DashForEmptyCode,   // "-" when the record has no group code; otherwise as Empty (product listing)
    NaoEncontrado,      // "Nao encontrado..." (cost-centre balance)
};

// The name of the group `code` (as the record holds it). A code that is no number is a group
// that is not found, never an error that stops the report.
QString GroupName(const QString &code, MissingGroupName missing = MissingGroupName::Empty);

// ---- hints of the filter screens ----------------------------------------------------------

// On the print buttons of the product listing, the period reports and the movement card.
QString PrintButtonHint();
// On both period fields of the period reports.
QString PeriodFieldsHint();
// On the return buttons.
QString ReturnButtonHint();
// On the movement card's return button.
QString MovementCardReturnHint();
// Puts a hint on each widget given (null ones are skipped).
void SetHint(const QString &hint, std::initializer_list<QWidget *> widgets);

// ---- numbers ------------------------------------------------------------------------------

// Every number a band prints: PadNumberLeft with the mask and a width of 12, trimmed.
QString FormatReportNumber(const QString &mask, double value);

// ---- the report form ----------------------------------------------------------------------

struct CompanyRecord {
    QString empresa, endereco, cidade, estado, cnpj;
    // The company record; empty texts when there is no row.
    static CompanyRecord Load();
};

// BareDate: the date alone at the top right, without the "DATA" caption.
enum class HeaderDate { None, Date, DateTime, BareDate };

struct PageHeader {
    vx::report::Band *band = nullptr;
    vx::report::Label *title = nullptr;
    vx::report::SystemText *date = nullptr;
    double bottom = 0;   // mm below the band top where a report's own header lines may go
};

// The header most reports print on every page: the title in bold about 13 pt; "EMPRESA",
// "ENDEREÇO", "CIDADE", "ESTADO", "CNPJ" with the company record (or only "EMPRESA" when
// `fullCompanyBlock` is false); "DATA" with the date or date and time at the right.
PageHeader AddStandardPageHeader(vx::report::Report &report, const QString &title, const CompanyRecord &company,
                                 HeaderDate date, bool fullCompanyBlock = true, double extraHeightMm = 0);

// Body font of the reports (about 8 pt Arial) and the printable width of Letter/A4 with 10 mm margins.
vx::report::TextStyle BodyFont(double pointSize = 8);

// Base of the report forms: created by the filter screen, which then previews or prints it and
// frees it. Creating it opens the company record.
class ReportForm {
public:
    explicit ReportForm(QWidget *parent);
    virtual ~ReportForm();
    ReportForm(const ReportForm &) = delete;
    ReportForm &operator=(const ReportForm &) = delete;

    vx::report::Report &report() { return m_report; }
    const CompanyRecord &company() const { return m_company; }

    // Lays the report out and shows it in the preview (modal) or sends it to the printer.
    vx::report::Document Run(vx::report::Output output);
    vx::report::Document Preview() { return Run(vx::report::Output::Preview); }
    vx::report::Document Print() { return Run(vx::report::Output::Printer); }

protected:
    QWidget *m_parent;
    vx::report::Report m_report;
    CompanyRecord m_company;
    vx::report::PreviewStart m_previewStart = vx::report::PreviewStart::AllPages;
};

// "Impressora" prints directly; "Video/Impressora" (or no choice) previews.
vx::report::Output ChosenOutput(const QRadioButton *printerChoice);

} // namespace reports
