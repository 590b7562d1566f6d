/*
 * Shared building blocks of the stock position reports: the filter-screen frame and the bands of
 * the report forms. A position screen binds its print, return and progress widgets by name. It
 * hands builders progress and waiting callbacks that repaint without taking user input. Report
 * forms add a column header and a detail band from one column table, an optional group header with
 * the group code and name, and group and grand totals fed from each detail row before it prints.
 */
#include "reports/StockPositionReport.h"

#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "platform/Wiring.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace vx::report;

namespace reports {

// Returns the index of the checked radio button, in the order findChildren returns them, or -1
// when none is checked.
int RadioIndex(const QWidget *group)
{
    const QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    return -1;
}

void PositionScreen::bindFrame(const char *printButton, const char *returnButton)
{
    m_print = findChild<QPushButton *>(QString::fromLatin1(printButton));
    m_return = findChild<QPushButton *>(QString::fromLatin1(returnButton));
    m_progress = findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    if (m_progress)
        m_progress->setRange(0, 100);
    SetHint(ReturnButtonHint(), {m_return});
    // The lists are editable: their caption names the box the user types in.
    for (QLabel *caption : findChildren<QLabel *>())
        if (auto *list = qobject_cast<QComboBox *>(caption->buddy())) {
            list->setEditable(true);
            // Pointing the caption at the line edit sends its shortcut to the editable text.
            // setEditable must come first, because it creates that line edit.
            caption->setBuddy(list->lineEdit());
        }
    vx::Wiring<PositionScreen> wire(this);
    wire.click(returnButton, [this] { close(); });
    vx::installEnterAsTab(this);
}

Progress PositionScreen::progress() const
{
    // The bar pointer is captured by value, and a screen without a progress bar gives a callback
    // that StepProgress ignores.
    return [bar = m_progress](int done, int count) { StepProgress(bar, done, count); };
}

Waiting PositionScreen::waiting() const
{
    // User input stays queued while the program repaints.
    return [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
}

// Disables the button for the guard's lifetime and enables it again on destruction, even when the
// run throws; a null button is skipped.
DisabledWhileRunning::DisabledWhileRunning(QWidget *button) : m_button(button)
{
    if (m_button)
        m_button->setEnabled(false);
}

DisabledWhileRunning::~DisabledWhileRunning()
{
    if (m_button)
        m_button->setEnabled(true);
}

// ---- bands ------------------------------------------------------------------------------------

double RowNumber(const RowView &row, const QString &column) { return CellNumber(row.value(column)); }

DataText::Expression Formatted(const QString &column, const QString &mask)
{
    // The column and mask are copied into the expression, which formats the cell each time a row
    // prints.
    return [column, mask](const RowView &row) { return QVariant(FormatReportNumber(mask, RowNumber(row, column))); };
}

Band *AddColumns(Report &report, const QVector<PositionColumn> &columns, double detailHeight)
{
    Band *header = report.addBand(BandKind::ColumnHeader, 5.5, QStringLiteral("ColumnHeaderBand1"));
    Band *detail = report.addBand(BandKind::Detail, detailHeight, QStringLiteral("QRBand3"));
    TextStyle bold = report.defaultFont();
    bold.bold = true;
    header->setFont(bold);
    // A computed value wins over a field, and a column with neither has only its header caption.
    for (const PositionColumn &c : columns) {
        header->addLabel(QStringLiteral("Cab") + c.header, c.header, c.x, 0.5, c.width, c.align);
        if (c.value)
            detail->addExpression(c.header, c.value, c.x, 0.3, c.width, c.align);
        else if (!c.field.isEmpty())
            detail->addData(c.field, c.x, 0.3, c.width, c.align);
    }
    // The rule at 5, with the 0.3 weight, closes the 5.5-high header band.
    header->addHLine(0, 5.0, report.page().printableWidthMm(), 0.3);
    return detail;
}

Band *AddGroupHeader(Report &report, const QString &breakColumn, const QString &caption, const QString &codeColumn,
                     std::optional<MissingGroupName> name)
{
    Band *group = report.addGroupHeader(breakColumn, 6.0, QStringLiteral("QRGroup1"));
    TextStyle bold = report.defaultFont();
    bold.bold = true;
    group->setFont(bold);
    Label *text = group->addLabel(QStringLiteral("Grupo"), caption, 0, 1.5);
    Label *groupName = name ? group->addLabel(QStringLiteral("NomeGrupo"), QString(), 50, 1.5) : nullptr;
    // Runs before each group header prints. The code is trimmed and appended to the caption, and,
    // when a name style was given, it is looked up.
    group->setBeforePrint([text, groupName, caption, codeColumn, name](BandContext &ctx) {
        const QString code = ctx.displayText(codeColumn).trimmed();
        text->setText(caption + code);
        if (groupName)
            groupName->setText(GroupName(code, *name));
    });
    return group;
}

void AddValueTotals(Report &report, Band *groupHeader, Band *detail, std::function<double(const RowView &)> value,
                    const ValueTotals &setup)
{
    const double width = report.page().printableWidthMm();
    Band *footer = report.addGroupFooter(groupHeader, 6, setup.footerName);
    Band *summary = report.addBand(BandKind::Summary, 7, setup.summaryName);
    Total *groupTotal = report.addTotal(QStringLiteral("TotalGrupo"), footer);
    Total *grandTotal = report.addTotal(QStringLiteral("TotalGeral"), summary);
    // Each detail row adds its value to both totals before it prints, so the totals hold what the
    // printed rows carried.
    detail->setBeforePrint([value, groupTotal, grandTotal](BandContext &ctx) {
        const double v = value(ctx.row());
        groupTotal->add(v);
        grandTotal->add(v);
    });
    TextStyle bold = BodyFont();
    bold.bold = true;
    for (auto [band, caption, total] : {std::tuple{footer, setup.groupCaption, groupTotal},
                                        std::tuple{summary, QStringLiteral("TOTAL GERAL"), grandTotal}}) {
        band->setFont(bold);
        band->addHLine(setup.ruleX, 0.5, width - setup.ruleX);
        band->addLabel(QStringLiteral("Cap") + total->name(), caption, setup.captionX, 1.5);
        // The totals print right-aligned from 150 to the right margin, with two decimals.
        band->addTotal(total, 150, 1.5, width - 150, Align::Right, QStringLiteral("##,##0.00"));
    }
    // Both totals are zeroed before each layout, so laying the same report out twice does not add
    // the rows again.
    report.setBeforeLayout([groupTotal, grandTotal] {
        groupTotal->reset();
        grandTotal->reset();
    });
}

PositionReportForm::PositionReportForm(vx::MemTable &rows, QWidget *parent) : ReportForm(parent), m_source(rows)
{
    m_report.setDataSource(&m_source);
    // Its rows are all in memory: the first page can be shown at once.
    m_previewStart = PreviewStart::FirstPage;
}

} // namespace reports
