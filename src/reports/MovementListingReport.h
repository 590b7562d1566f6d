#pragma once
// TFormEntrada, "Listagem de Entrada no estoque", and TFormRelSai, "Relatorio de Saida", with
// their report forms TFormEntQui and TFormSaiQui: the entry and exit lines of a period, of all
// invoices or of one.
#include "base/MemTable.h"
#include "platform/report/MemTableSource.h"
#include "reports/PeriodFilterScreen.h"
#include "data/builders/LedgerBuilders.h"

#include <vector>

class QLineEdit;

namespace reports {

// Texts a long report prints over and over (dates, prices), made once and shared.
class RepeatedTexts {
public:
    const QString &date(const QDate &d);
    const QString &number(const QString &mask, double value);

private:
    QHash<QDate, QString> m_dates;
    QHash<QString, QHash<double, QString>> m_numbers;
};

class ExitLineSource : public vx::report::ReportDataSource {
public:
    explicit ExitLineSource(const std::vector<ExitLine> &lines) : m_lines(lines) {}
    void first() override { m_at = 0; }
    bool eof() const override { return m_at >= m_lines.size(); }
    void next() override { ++m_at; }
    QVariant value(const QString &column) const override;
    QStringList columnNames() const override;
    size_t size() const { return m_lines.size(); }

private:
    const std::vector<ExitLine> &m_lines;
    size_t m_at = 0;
};

} // namespace reports

class TFormEntQui : public reports::ReportForm {
public:
    TFormEntQui(vx::MemTable &table, const QString &period, QWidget *parent);

private:
    vx::report::MemTableSource m_source;
    double m_total = 0;
};

class TFormSaiQui : public reports::ReportForm {
public:
    // `progress` is told of every detail row laid out (record, count).
    TFormSaiQui(const std::vector<reports::ExitLine> &lines, const QString &period, QWidget *parent,
                std::function<void(int, int)> progress = {});

private:
    reports::ExitLineSource m_source;
    reports::RepeatedTexts m_texts;
    double m_quantity = 0, m_cost = 0, m_sale = 0;
};

namespace reports {

// The entry and exit screens: an invoice number ("0" for all), the period, print and return.
class InvoicePeriodScreen : public PeriodFilterScreen {
    Q_OBJECT
protected:
    InvoicePeriodScreen(const QString &caption, const QString &panelLabel, const QString &panel,
                        const QString &periodCaption, bool progress, QWidget *parent);
    QLineEdit *m_invoice = nullptr;
};

} // namespace reports

class TFormEntrada : public reports::InvoicePeriodScreen {
    Q_OBJECT
public:
    explicit TFormEntrada(QWidget *parent = nullptr);
    void BitBtn2Click() override;
    vx::MemTable &table() { return m_table; }

private:
    vx::MemTable m_table;
};

class TFormRelSai : public reports::InvoicePeriodScreen {
    Q_OBJECT
public:
    explicit TFormRelSai(QWidget *parent = nullptr);
    void BitBtn2Click() override;
};
