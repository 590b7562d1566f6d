#pragma once
// reports: what the stock position reports share (inventory, minimum stock, counting sheet,
// quick position, product listing, price table, expiry): the filter screen's buttons and bar,
// the products read into memory with their group in one form, and the column and group bands.
#include "base/MemTable.h"
#include "platform/report/MemTableSource.h"
#include "platform/report/Report.h"
#include "reports/ReportFrame.h"
#include "data/builders/PositionBuilders.h"

#include <QDialog>
#include <QSet>

#include <functional>
#include <optional>

class QProgressBar;
class QPushButton;

namespace reports {

// The chosen item of a radio group (its option buttons in layout order); -1 when none is.
int RadioIndex(const QWidget *group);

// Base of the stock position filter screens.
class PositionScreen : public QDialog {
    Q_OBJECT
public:

protected:
    explicit PositionScreen(QWidget *parent) : QDialog(parent) {}
    // After setupUi: finds the buttons and the bar (when the screen has one), closes on return,
    // puts the return hint on its button and makes Enter move to the next control.
    void bindFrame(const char *printButton, const char *returnButton);
    // The bar (when the screen has one) moving as a builder's rows go by.
    Progress progress() const;
    Waiting waiting() const;

    QPushButton *m_print = nullptr;
    QPushButton *m_return = nullptr;
    QProgressBar *m_progress = nullptr;
};

// Keeps a button disabled while an action runs and enables it again however the action ends
// (a database error included), so the screen is never left without it.
class DisabledWhileRunning {
public:
    explicit DisabledWhileRunning(QWidget *button);
    ~DisabledWhileRunning();
    DisabledWhileRunning(const DisabledWhileRunning &) = delete;
    DisabledWhileRunning &operator=(const DisabledWhileRunning &) = delete;

private:
    QWidget *m_button;
};

// ---- products ---------------------------------------------------------------------------------

// The group a selection list chose: none when it chose every group.
inline std::optional<QString> ChosenGroup(const QString &selectedCode)
{
    return IsAllCode(selectedCode) ? std::nullopt : std::optional<QString>(selectedCode);
}

// ---- bands ------------------------------------------------------------------------------------

// A number of the row: 0 when it is empty or does not convert.
double RowNumber(const vx::report::RowView &row, const QString &column);

struct PositionColumn {
    QString header;
    double x = 0;
    double width = 0;
    vx::report::Align align = vx::report::Align::Left;
    QString field;                                    // a column printed with its display text,
    vx::report::DataText::Expression value = nullptr; // or a value of the row
};

// Column headers, in bold, with a rule under them; the detail band with one item per column.
vx::report::Band *AddColumns(vx::report::Report &report, const QVector<PositionColumn> &columns,
                             double detailHeight = 4.2);

// A number of the row formatted with a report mask.
vx::report::DataText::Expression Formatted(const QString &column, const QString &mask);

// Group header of the reports grouped by product group: `caption` and the record's own group
// code; with `name`, the group's name looked up beside it.
vx::report::Band *AddGroupHeader(vx::report::Report &report, const QString &breakColumn, const QString &caption,
                                 const QString &codeColumn, std::optional<MissingGroupName> name = std::nullopt);

// Group and grand totals of a value of each detail line: the group footer prints `groupCaption`
// and the group's total, the summary "TOTAL GERAL" and the grand total, each set to 0 once
// printed. Captions at `captionX`, the rule over the totals from `ruleX`.
struct ValueTotals {
    QString footerName, summaryName;   // the bands' names
    QString groupCaption;
    double captionX = 0, ruleX = 0;
};
void AddValueTotals(vx::report::Report &report, vx::report::Band *groupHeader, vx::report::Band *detail,
                    std::function<double(const vx::report::RowView &)> value, const ValueTotals &setup);

// The report forms over an in-memory table.
class PositionReportForm : public ReportForm {
public:
    PositionReportForm(vx::MemTable &rows, QWidget *parent);

protected:
    vx::report::MemTableSource m_source;
};

} // namespace reports
