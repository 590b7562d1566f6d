/*
 * Provides the dialog that report screens build on, plus helpers for report bands, columns and
 * numbers read from rows. PeriodFilterScreen stacks a coloured title panel over a form layout.
 * Subclasses call the add functions in the order the rows should appear, and addButtons wires the
 * print button to BitBtn2Click and the return button to close. The date boxes, print button and
 * progress bar live in members that periodDates, moveProgress and the subclasses read, so each
 * must be added before it is used. AddBodyBands and AddColumns build the header, detail and
 * summary bands that report forms fill in their before-print hooks.
 */
#include "reports/PeriodFilterScreen.h"

#include "base/Locale.h"
#include "platform/MaskEdit.h"
#include "base/MemTable.h"
#include "platform/Wiring.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace vx::report;

namespace reports {

PeriodFilterScreen::PeriodFilterScreen(const QString &caption, const QString &panel, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(caption);
    // m_column is the outer stack: rows added to m_form stay together under the title, and widgets
    // added to m_column go below them.
    m_column = new QVBoxLayout(this);
    auto *title = new QLabel(panel, this);
    title->setObjectName(QStringLiteral("Panel1"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("background: #2B579A; color: white; font: bold 15pt \"Arial\"; padding: 6px;"));
    m_column->addWidget(title);
    m_form = new QFormLayout;
    m_column->addLayout(m_form);
}

void PeriodFilterScreen::addPeriod(const QString &first, const QString &second, const QString &hint)
{
    m_date1 = new vx::MaskEdit(this);
    m_date1->setObjectName(QStringLiteral("MaskEdit1"));
    m_date2 = new vx::MaskEdit(this);
    m_date2->setObjectName(QStringLiteral("MaskEdit2"));
    auto *row = new QHBoxLayout;
    auto *label1 = new QLabel(first, this);
    // label1 takes the form's label column, and label2 sits between the two boxes.
    label1->setBuddy(m_date1);
    auto *label2 = new QLabel(second, this);
    label2->setBuddy(m_date2);
    for (vx::MaskEdit *box : {m_date1, m_date2}) {
        box->setToolTip(hint);
        // Both date boxes share the hint and a 90-pixel maximum width.
        box->setMaximumWidth(90);
    }
    row->addWidget(m_date1);
    row->addWidget(label2);
    row->addWidget(m_date2);
    row->addStretch();
    m_form->addRow(label1, row);
}

QComboBox *PeriodFilterScreen::addList(const QString &caption, const SelectionList &list)
{
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("ComboBox1"));
    m_list->setMinimumWidth(300);
    FillSelectionList(*m_list, list);
    auto *label = new QLabel(caption, this);
    // The caption names the box typed in, so it is found by its caption.
    label->setBuddy(m_list->lineEdit() ? static_cast<QWidget *>(m_list->lineEdit()) : m_list);
    m_list->lineEdit()->setAccessibleName(caption);
    m_form->addRow(label, m_list);
    return m_list;
}

QLineEdit *PeriodFilterScreen::addEdit(const char *name, const QString &caption, const QString &text,
                                       const QString &note)
{
    auto *edit = new QLineEdit(text, this);
    edit->setObjectName(QString::fromLatin1(name));
    auto *label = new QLabel(caption, this);
    label->setBuddy(edit);
    // With a note, the box and the note share one row beside the caption.
    if (note.isEmpty()) {
        m_form->addRow(label, edit);
    } else {
        auto *row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(new QLabel(note, this));
        m_form->addRow(label, row);
    }
    return edit;
}

QVector<QRadioButton *> PeriodFilterScreen::addOptions(const char *name, const QString &title,
                                                       const QStringList &options, int checked)
{
    auto *group = new QGroupBox(title, this);
    group->setObjectName(QString::fromLatin1(name));
    auto *row = new QHBoxLayout(group);
    QVector<QRadioButton *> buttons;
    for (int i = 0; i < options.size(); ++i) {
        auto *b = new QRadioButton(options[i], group);
        // Buttons are named after the group with their index, e.g. "RadioGroup1_0",
        // "RadioGroup1_1".
        b->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
        // A checked index outside the options, such as -1, leaves every button unchecked.
        b->setChecked(i == checked);
        row->addWidget(b);
        buttons.append(b);
    }
    // The group goes into the outer column, below the form rows.
    m_column->addWidget(group);
    return buttons;
}

QLabel *PeriodFilterScreen::addNotice(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("Label4"));
    label->setStyleSheet(QStringLiteral("color: #B00000;"));
    m_column->addWidget(label);
    return label;
}

QLabel *PeriodFilterScreen::addPanelLabel(const QString &text)
{
    // The label and the panel's text make one block: the panel moves into a box with no gaps.
    auto *panel = findChild<QLabel *>(QStringLiteral("Panel1"));
    auto *block = new QWidget(this);
    auto *stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto *label = new QLabel(text, block);
    label->setObjectName(QStringLiteral("PanelLabel"));
    label->setStyleSheet(
        QStringLiteral("background: #2B579A; color: white; font: bold 9pt \"Arial\"; padding: 4px 6px 0 6px;"));
    stack->addWidget(label);
    // The panel's position is read before it is removed, so the block takes its place. If the
    // panel is not in the column (-1), the block goes to the top.
    const int at = m_column->indexOf(panel);
    m_column->removeWidget(panel);
    // The panel is reparented into the block so the block's zero-margin layout holds it.
    panel->setParent(block);
    stack->addWidget(panel);
    m_column->insertWidget(at < 0 ? 0 : at, block);
    return label;
}

void PeriodFilterScreen::addProgress()
{
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setAccessibleName(QStringLiteral("Progresso"));
    // The bar starts empty on a 0 to 100 range. A caller can switch it to a busy bar with range 0
    // to 0 and back.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_column->addWidget(m_progress);
}

void PeriodFilterScreen::addButtons(const char *print, const char *ret, const QString &returnCaption,
                                    const QString &returnHint)
{
    auto *row = new QHBoxLayout;
    m_print = new QPushButton(QStringLiteral("&Imprimir"), this);
    m_print->setObjectName(QString::fromLatin1(print));
    m_return = new QPushButton(returnCaption, this);
    m_return->setObjectName(QString::fromLatin1(ret));
    m_return->setToolTip(returnHint);
    for (QPushButton *b : {m_print, m_return}) {
        // With autoDefault off, Enter in a box does not press either button.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    m_column->addLayout(row);
    vx::WiringBase wire(this);
    // Print calls the subclass's BitBtn2Click, and the return button closes the screen.
    wire.click(print, [this] { BitBtn2Click(); });
    wire.click(ret, [this] { close(); });
}

std::optional<QVector<QDate>> PeriodFilterScreen::periodDates(bool endFirst, DateErrors style)
{
    // Index 0 is always the start date and index 1 the end date. With endFirst the end box is
    // checked first and the pair is swapped back.
    if (!endFirst)
        return CheckDates({m_date1, m_date2}, style, m_date1);
    auto dates = CheckDates({m_date2, m_date1}, style, m_date1);
    if (dates)
        std::swap((*dates)[0], (*dates)[1]);
    return dates;
}

void PeriodFilterScreen::moveProgress(int record, int count)
{
    // Moving the bar repaints it: only when its position changes, not on every row.
    const std::optional<int> position = ProgressPosition(record, count);
    if (!m_progress || !position ||
        std::clamp(*position, m_progress->minimum(), m_progress->maximum()) == m_progress->value())
        return;
    StepProgress(m_progress, record, count);
}

void PeriodFilterScreen::wireEnter(std::initializer_list<const char *> order, bool consume)
{
    vx::WiringBase wire(this);
    // With consume, Enter in each named widget runs an empty handler instead of the chain.
    if (!consume) {
        wire.enterChain(order);
        return;
    }
    for (const char *box : order)
        wire.enter(box, [] {});
}

BodyBands AddBodyBands(Report &report, const QString &breakColumn, double headerHeight, double detailHeight,
                       double footerHeight, double summaryHeight, double detailPointSize)
{
    const double width = report.page().printableWidthMm();
    TextStyle bold = BodyFont();
    bold.bold = true;
    BodyBands b;
    b.header = report.addBand(BandKind::ColumnHeader, headerHeight, QStringLiteral("ColumnHeaderBand1"));
    b.header->setFont(bold);
    // The rule sits 0.5 mm above the header band's bottom, 0.3 mm thick, across the printable
    // width.
    b.header->addHLine(0, headerHeight - 0.5, width, 0.3);
    // A group header, and later a footer, is added only when a break column is given. Otherwise
    // b.group and b.footer stay unset.
    if (!breakColumn.isEmpty())
        b.group = report.addGroupHeader(breakColumn, 6, QStringLiteral("QRGroup1"));
    // The default font is switched to detailPointSize only while the detail band is added, then
    // restored for the bands added after it.
    report.setDefaultFont(BodyFont(detailPointSize));
    b.detail = report.addBand(BandKind::Detail, detailHeight, QStringLiteral("QRBand3"));
    report.setDefaultFont(BodyFont());
    if (b.group)
        b.footer = report.addGroupFooter(b.group, footerHeight, QStringLiteral("QRBand4"));
    b.summary = report.addBand(BandKind::Summary, summaryHeight, QStringLiteral("QRBand5"));
    b.summary->addHLine(0, 0.5, width, 0.3);
    b.summary->setFont(bold);
    return b;
}

QVector<Label *> AddColumns(Band *header, Band *detail, const QVector<ReportColumn> &columns, double y)
{
    QVector<Label *> labels;
    for (const ReportColumn &c : columns) {
        // Header labels are named "H" plus the column name so they differ from the detail labels.
        // A column with an empty header gets no header label.
        if (header && !c.header.isEmpty())
            header->addLabel(QStringLiteral("H") + c.name, c.header, c.x, y, c.width, c.align);
        // With a detail band the result holds one label per column, in column order, which the
        // forms index as d[0], d[1] and so on. Without one it is empty.
        if (detail)
            labels.append(detail->addLabel(c.name, QString(), c.x, y, c.width, c.align));
    }
    return labels;
}

double NumberOf(const QVariant &value)
{
    // A missing or null field counts as 0.
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (ok)
        return v;
    double parsed = 0;
    // A value QVariant cannot convert is parsed as text with vx::TryStrToFloat. If that fails too,
    // the result is 0.
    return vx::TryStrToFloat(value.toString(), parsed) ? parsed : 0;
}

} // namespace reports
