#pragma once
// PeriodFilterScreen: the filter screen the period and movement reports share (title panel,
// period boxes, a selection list or option group, progress bar, "&Imprimir" and return), and
// the column layout of their report forms.
#include "reports/ReportFrame.h"
#include "data/builders/LedgerBuilders.h"

#include <QDialog>
#include <QStringList>
#include <QVector>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
namespace vx {
class MemTable;
}

namespace reports {

class PeriodFilterScreen : public QDialog {
    Q_OBJECT
public:
    virtual void BitBtn2Click() = 0; // "&Imprimir"

protected:
    PeriodFilterScreen(const QString &caption, const QString &panel, QWidget *parent);

    // "Periodo" [MaskEdit1] "a " [MaskEdit2]; the hint goes on both boxes.
    void addPeriod(const QString &first, const QString &second, const QString &hint = {});
    QComboBox *addList(const QString &caption, const SelectionList &list);
    QLineEdit *addEdit(const char *name, const QString &caption, const QString &text = {}, const QString &note = {});
    // An option group; the button `checked` is preset.
    QVector<QRadioButton *> addOptions(const char *name, const QString &title, const QStringList &options, int checked);
    QLabel *addNotice(const QString &text);
    // A label on the title panel, above its text.
    QLabel *addPanelLabel(const QString &text);
    void addProgress();
    // The command row; `print` and `ret` are the buttons' object names. Print runs BitBtn2Click,
    // return closes the screen.
    void addButtons(const char *print, const char *ret, const QString &returnCaption,
                    const QString &returnHint = ReturnButtonHint());
    // Enter in each box moves to the next of `order`; with `consume` it does nothing at all.
    void wireEnter(std::initializer_list<const char *> order, bool consume = false);
    QFormLayout *form() const { return m_form; }
    QVBoxLayout *column() const { return m_column; }

    // The dates of the two period boxes, checked as the screen's messages say.
    std::optional<QVector<QDate>> periodDates(bool endFirst, DateErrors style);
    void moveProgress(int record, int count);

    vx::MaskEdit *m_date1 = nullptr;
    vx::MaskEdit *m_date2 = nullptr;
    QComboBox *m_list = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_return = nullptr;

private:
    QVBoxLayout *m_column = nullptr;
    QFormLayout *m_form = nullptr;
};

// A column of a report form: header text, position and width in mm from the left margin.
struct ReportColumn {
    QString name; // label name on the detail band
    QString header;
    double x;
    double width;
    vx::report::Align align = vx::report::Align::Left;
};

// The bands of a report's body: the column header (bold, ruled under), a group on `breakColumn`
// with its footer (none when it is empty), the detail in the given point size, and the summary
// (ruled above, bold). Heights in mm.
struct BodyBands {
    vx::report::Band *header = nullptr, *group = nullptr, *detail = nullptr, *footer = nullptr, *summary = nullptr;
};
BodyBands AddBodyBands(vx::report::Report &report, const QString &breakColumn, double headerHeight, double detailHeight,
                       double footerHeight, double summaryHeight, double detailPointSize = 8);

// Header labels on one band and empty labels, named after the columns, on another; the hooks
// fill the latter. Returns the detail labels in column order.
QVector<vx::report::Label *> AddColumns(vx::report::Band *header, vx::report::Band *detail,
                                        const QVector<ReportColumn> &columns, double y = 1.0);

// A column read as a number: 0 when it is empty or does not convert.
double NumberOf(const QVariant &value);

} // namespace reports
