/*
 * Stock-count screen. A head area chooses or opens a count. A reading tab records scanner or typed
 * readings, corrects them and imports collector files. A review tab shows, prints and posts the
 * differences. Every stock query and write goes through the stockcount store; the screen keeps
 * only the chosen count number in m_count, set by ComboContagemChange. Each action returns at once
 * while m_count is zero or less. Opening a count reloads the combo and selects it, which resets
 * the labels, lists and review. The printed review reads the same model that the review tab fills.
 */
#include "counting/StockCountScreen.h"

#include "core/DataScope.h"
#include "core/Session.h"
#include "core/SqlHelpers.h"
#include "data/StockCountStore.h"
#include "data/builders/StockCountBuilders.h"
#include "base/Locale.h"
#include "platform/MaskEdit.h"
#include "platform/MessageScreen.h"
#include "platform/ScreenRegistry.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "reports/ReportFrame.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace vx::report;
using namespace reports;

namespace {

const QString kAtencao = QStringLiteral("Atenção");
// Number of rows kept in the last-readings list, both when it is loaded from the store and after
// each new reading is put on top.
constexpr int kShownLines = 15;

// Quantities show up to three decimals with thousands grouping, the format of every quantity on
// this screen.
QString quantityText(double q) { return vx::FormatFloat(QStringLiteral("##,##0.###"), q); }

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // A scanner ends each code with Enter: no button may take it.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Read-only list with single whole-row selection; setRow fills its cells.
QTableWidget *grid(QWidget *parent, const char *name, const QStringList &headers)
{
    auto *g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(headers);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Fills one row cell by cell. A valid key is stored under Qt::UserRole on the first cell, and
// CorrigirClick reads the reading's id back from there.
void setRow(QTableWidget *g, int row, const QStringList &cells, const QVariant &key = {})
{
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        if (c == 0 && key.isValid())
            item->setData(Qt::UserRole, key);
        g->setItem(row, c, item);
    }
}

QString countCaption(const stockcount::Count &c)
{
    return QStringLiteral("n. %1 - %2 - %3")
        .arg(c.number)
        .arg(vx::DateToStr(c.date), c.group.isEmpty() ? QStringLiteral("Todos os produtos") : QStringLiteral("Grupo ") + c.group);
}

} // namespace

// ---------------------------------------------------------------- printed review

TFormContagemQui::TFormContagemQui(vx::MemTable &rows, const QString &subtitle, QWidget *parent)
    : PositionReportForm(rows, parent)
{
    const QString title = QStringLiteral("Revisão da Contagem de Estoque");
    m_report.setTitle(title);
    // The subtitle label goes just below the standard header, at header.bottom.
    const PageHeader header = AddStandardPageHeader(m_report, title, m_company, HeaderDate::DateTime, true, 5);
    header.band->addLabel(QStringLiteral("Subtitulo"), subtitle, 0, header.bottom, 0, Align::Left);
    m_report.setDefaultFont(BodyFont(7));
    AddColumns(m_report, {
        {QStringLiteral("CODIGO"), 0, 20, Align::Left, QStringLiteral("CODIGO")},
        {QStringLiteral("PRODUTO"), 21, 62, Align::Left, QStringLiteral("NOME")},
        {QStringLiteral("UND"), 84, 8, Align::Left, QStringLiteral("UNIDADE")},
        {QStringLiteral("SALDO NA DATA"), 93, 20, Align::Right, {}, Formatted(QStringLiteral("SALDO"), QStringLiteral("##,##0.0##"))},
        {QStringLiteral("CONTADO"), 114, 18, Align::Right, {},
         [](const RowView &row) -> QVariant {
             // A null CONTADO means the product had no reading, so it is printed as 'não contado'
             // rather than as zero.
             const QVariant v = row.value(QStringLiteral("CONTADO"));
             return v.isNull() ? QStringLiteral("não contado") : QVariant(FormatReportNumber(QStringLiteral("##,##0.0##"), v.toDouble()));
         }},
        {QStringLiteral("DIFERENÇA"), 133, 18, Align::Right, {}, Formatted(QStringLiteral("DIFERENCA"), QStringLiteral("##,##0.0##"))},
        {QStringLiteral("MÉDIO"), 152, 16, Align::Right, {}, Formatted(QStringLiteral("MEDIO"), QStringLiteral("##,##0.00"))},
        {QStringLiteral("VALOR"), 169, 21, Align::Right, {}, Formatted(QStringLiteral("VALOR"), QStringLiteral("##,##0.00"))},
    });
    // Totals are summed over the rows handed in, not recomputed from the store. Any row whose
    // DIFERENCA is not zero counts as differing.
    double total = 0;
    int differing = 0;
    for (int r = 0; r < rows.count(); ++r) {
        total += CellNumber(rows.value(r, QStringLiteral("VALOR")));
        if (CellNumber(rows.value(r, QStringLiteral("DIFERENCA"))) != 0)
            ++differing;
    }
    Band *summary = m_report.addBand(BandKind::Summary, 8, QStringLiteral("Resumo"));
    summary->addHLine(0, 1, m_report.page().printableWidthMm());
    summary->addLabel(QStringLiteral("Produtos"), QStringLiteral("%1 produtos listados, %2 com diferença").arg(rows.count()).arg(differing),
                      0, 2.5, 0, Align::Left);
    summary->addLabel(QStringLiteral("Total"), QStringLiteral("VALOR TOTAL DAS DIFERENÇAS: ") + FormatReportNumber(QStringLiteral("##,##0.00"), total),
                      190, 2.5, 0, Align::Right);
}

// ---------------------------------------------------------------- the screen

TFormContagem::TFormContagem(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormContagem"));
    setWindowTitle(QStringLiteral("Contagem de Estoque"));
    auto *root = new QVBoxLayout(this);

    auto *head = new QGroupBox(QStringLiteral("Contagem"), this);
    auto *headLayout = new QHBoxLayout(head);
    m_counts = new QComboBox(head);
    m_counts->setObjectName(QStringLiteral("ComboContagem"));
    m_counts->setMinimumWidth(260);
    auto *countsLabel = new QLabel(QStringLiteral("Contagem &aberta:"), head);
    countsLabel->setBuddy(m_counts);
    // The date starts at today; it is read only when a new count is opened.
    m_date = new vx::MaskEdit(head);
    m_date->setObjectName(QStringLiteral("MaskEditData"));
    m_date->setMaskedText(vx::DateToStr(vx::today()));
    auto *dateLabel = new QLabel(QStringLiteral("&Data:"), head);
    dateLabel->setBuddy(m_date);
    m_group = new QComboBox(head);
    m_group->setObjectName(QStringLiteral("ComboGrupo"));
    m_group->setEditable(true);
    auto *groupLabel = new QLabel(QStringLiteral("&Grupo:"), head);
    // The buddy is the combo's line edit, so the &Grupo accelerator puts the cursor in the
    // editable text.
    groupLabel->setBuddy(m_group->lineEdit());
    m_group->lineEdit()->setAccessibleName(QStringLiteral("Grupo"));
    headLayout->addWidget(countsLabel);
    headLayout->addWidget(m_counts, 1);
    headLayout->addSpacing(20);
    headLayout->addWidget(dateLabel);
    headLayout->addWidget(m_date);
    headLayout->addWidget(groupLabel);
    headLayout->addWidget(m_group, 1);
    headLayout->addWidget(button(head, "BtnNova", QStringLiteral("&Nova Contagem")));
    root->addWidget(head);
    m_countInfo = new QLabel(this);
    m_countInfo->setObjectName(QStringLiteral("LabelContagem"));
    root->addWidget(m_countInfo);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("Abas"));
    root->addWidget(m_tabs, 1);

    // Reading.
    auto *read = new QWidget(m_tabs);
    auto *readLayout = new QVBoxLayout(read);
    // The reading text is parsed by stockcount::Record, not here. The box takes up to 80
    // characters.
    auto *readingLabel = new QLabel(QStringLiteral("&Leitura (código, código de barras, ou quantidade*código) e Enter:"), read);
    m_reading = new QLineEdit(read);
    m_reading->setObjectName(QStringLiteral("EditLeitura"));
    m_reading->setMaxLength(80);
    QFont big = m_reading->font();
    big.setPointSize(16);
    m_reading->setFont(big);
    readingLabel->setBuddy(m_reading);
    readLayout->addWidget(readingLabel);
    readLayout->addWidget(m_reading);
    m_product = new QLabel(QStringLiteral("-"), read);
    m_product->setObjectName(QStringLiteral("LabelProduto"));
    QFont huge = m_product->font();
    huge.setPointSize(22);
    huge.setBold(true);
    m_product->setFont(huge);
    m_product->setAutoFillBackground(true);
    m_running = new QLabel(QString(), read);
    m_running->setObjectName(QStringLiteral("LabelContado"));
    m_running->setFont(huge);
    m_running->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *bigRow = new QHBoxLayout;
    bigRow->addWidget(m_product, 1);
    bigRow->addWidget(m_running);
    readLayout->addLayout(bigRow);
    m_notice = new QLabel(read);
    m_notice->setObjectName(QStringLiteral("LabelAviso"));
    readLayout->addWidget(m_notice);
    auto *lists = new QHBoxLayout;
    auto *linesBox = new QVBoxLayout;
    linesBox->addWidget(new QLabel(QStringLiteral("Últimas leituras:"), read));
    m_lines = grid(read, "GridLinhas", {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Qtd."),
                                        QStringLiteral("Lido"), QStringLiteral("Estação")});
    linesBox->addWidget(m_lines);
    auto *fix = new QHBoxLayout;
    m_correction = new QLineEdit(read);
    m_correction->setObjectName(QStringLiteral("EditCorrecao"));
    auto *fixLabel = new QLabel(QStringLiteral("&Quantidade certa da linha escolhida:"), read);
    fixLabel->setBuddy(m_correction);
    fix->addWidget(fixLabel);
    fix->addWidget(m_correction);
    fix->addWidget(button(read, "BtnCorrigir", QStringLiteral("&Corrigir Linha")));
    linesBox->addLayout(fix);
    lists->addLayout(linesBox, 3);
    auto *unknownBox = new QVBoxLayout;
    unknownBox->addWidget(new QLabel(QStringLiteral("Códigos desconhecidos (não são lançados):"), read));
    m_unknown = grid(read, "GridDesconhecidos", {QStringLiteral("Lido"), QStringLiteral("Qtd."), QStringLiteral("Motivo"),
                                                 QStringLiteral("Estação")});
    unknownBox->addWidget(m_unknown);
    unknownBox->addWidget(button(read, "BtnImportar", QStringLiteral("&Importar arquivo do coletor")));
    lists->addLayout(unknownBox, 2);
    readLayout->addLayout(lists, 1);
    m_tabs->addTab(read, QStringLiteral("Leitura"));

    // Review.
    auto *rev = new QWidget(m_tabs);
    auto *revLayout = new QVBoxLayout(rev);
    auto *uncounted = new QGroupBox(QStringLiteral("Produtos do escopo que não foram contados"), rev);
    auto *uncountedLayout = new QHBoxLayout(uncounted);
    m_keep = new QRadioButton(QStringLiteral("&Manter o saldo (não lançar)"), uncounted);
    m_keep->setObjectName(QStringLiteral("RadioManter"));
    // Keeping the balance is the default rule for products in scope that were not counted.
    m_keep->setChecked(true);
    m_zero = new QRadioButton(QStringLiteral("Contar como &zero (saída de todo o saldo)"), uncounted);
    m_zero->setObjectName(QStringLiteral("RadioZerar"));
    uncountedLayout->addWidget(m_keep);
    uncountedLayout->addWidget(m_zero);
    revLayout->addWidget(uncounted);
    auto *filters = new QHBoxLayout;
    m_differencesOnly = new QCheckBox(QStringLiteral("Somente com &diferença"), rev);
    m_differencesOnly->setObjectName(QStringLiteral("CheckDiferencas"));
    m_notCountedOnly = new QCheckBox(QStringLiteral("Somente não &contados"), rev);
    m_notCountedOnly->setObjectName(QStringLiteral("CheckNaoContados"));
    filters->addWidget(m_differencesOnly);
    filters->addWidget(m_notCountedOnly);
    filters->addStretch(1);
    filters->addWidget(button(rev, "BtnRevisar", QStringLiteral("&Atualizar Revisão")));
    revLayout->addLayout(filters);
    // The review columns are defined before the model is attached to the view.
    DefineCountReviewColumns(m_review);
    m_reviewGrid = new QTableView(rev);
    m_reviewGrid->setObjectName(QStringLiteral("GridRevisao"));
    m_reviewGrid->setModel(&m_review);
    m_reviewGrid->verticalHeader()->hide();
    m_reviewGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_reviewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    revLayout->addWidget(m_reviewGrid, 1);
    m_reviewTotals = new QLabel(rev);
    m_reviewTotals->setObjectName(QStringLiteral("LabelTotais"));
    revLayout->addWidget(m_reviewTotals);
    auto *revButtons = new QHBoxLayout;
    revButtons->addStretch(1);
    revButtons->addWidget(button(rev, "BtnImprimir", QStringLiteral("&Imprimir Revisão")));
    // Kept as a member so ComboContagemChange can enable it only while a count is open.
    m_post = button(rev, "BtnLancar", QStringLiteral("&Lançar diferenças"));
    revButtons->addWidget(m_post);
    revLayout->addLayout(revButtons);
    m_tabs->addTab(rev, QStringLiteral("Revisão"));

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    QPushButton *leave = button(this, "BtnSair", QStringLiteral("&Sair"));
    bottom->addWidget(leave);
    root->addLayout(bottom);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 680);

    // The object names given to button() above are the keys these calls use, so the two must
    // match.
    vx::Wiring<TFormContagem> wire(this);
    wire.click("BtnNova", &TFormContagem::NovaContagemClick);
    wire.click("BtnCorrigir", &TFormContagem::CorrigirClick);
    wire.click("BtnImportar", &TFormContagem::ImportarClick);
    wire.click("BtnRevisar", &TFormContagem::RevisarClick);
    wire.click("BtnImprimir", &TFormContagem::ImprimirClick);
    wire.click("BtnLancar", &TFormContagem::LancarClick);
    connect(m_reading, &QLineEdit::returnPressed, this, [this] { vx::runGuarded([this] { EditLeituraEnter(); }); });
    // QComboBox::activated fires only on a user choice, not on setCurrentIndex, so loadCounts
    // calls ComboContagemChange itself.
    connect(m_counts, &QComboBox::activated, this, [this] { vx::runGuarded([this] { ComboContagemChange(); }); });
    for (QCheckBox *c : {m_differencesOnly, m_notCountedOnly})
        connect(c, &QCheckBox::toggled, this, [this] { vx::runGuarded([this] { showReview(); }); });
    // Switching radios toggles both buttons; acting only on the one turned on rebuilds the review
    // once.
    for (QRadioButton *r : {m_keep, m_zero})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                vx::runGuarded([this] { RevisarClick(); });
        });

    // The tables must exist before the groups and the open counts are read.
    vx::runGuarded([this] {
        stockcount::EnsureTables();
        FillSelectionList(*m_group, kGroupsUnordered);
        loadCounts(0);
    });
}

TFormContagem::~TFormContagem() = default;

void TFormContagem::loadCounts(int select)
{
    m_counts->clear();
    for (const stockcount::Count &c : stockcount::OpenCounts())
        m_counts->addItem(countCaption(c), c.number);
    // findData returns -1 when the number is absent, and max turns that into the first item. With
    // no open counts the index is -1, which leaves m_count at 0.
    const int at = select > 0 ? m_counts->findData(select) : 0;
    m_counts->setCurrentIndex(m_counts->count() ? std::max(at, 0) : -1);
    ComboContagemChange();
}

void TFormContagem::ComboContagemChange()
{
    // The count number travels as the item's data, not in its caption.
    m_count = m_counts->currentIndex() >= 0 ? m_counts->currentData().toInt() : 0;
    const bool open = m_count > 0;
    m_reading->setEnabled(open);
    m_post->setEnabled(open);
    m_countInfo->setText(open ? QStringLiteral("Contando na contagem %1: os movimentos até o fim do dia da contagem vêm antes dela.")
                                    .arg(m_counts->currentText())
                              : QStringLiteral("Nenhuma contagem aberta: escolha a data e o grupo e clique em \"Nova Contagem\"."));
    m_product->setText(QStringLiteral("-"));
    m_running->clear();
    m_notice->clear();
    // The review is emptied so it never shows another count's figures; only Revisar, the filters
    // or the radios rebuild it.
    m_review.clear();
    m_reviewTotals->clear();
    refreshLines();
    refreshUnknown();
    if (open)
        m_reading->setFocus();
}

void TFormContagem::NovaContagemClick()
{
    QDate date;
    if (!vx::TryStrToDate(m_date->maskedText(), date)) {
        ShowMessageBox(kAtencao, QStringLiteral("Informe a data da contagem."), QStringLiteral("1"));
        m_date->setFocus();
        return;
    }
    const QString group = reports::SelectedCode(*m_group, kGroupsUnordered);
    // Open returns the new count's number, which loadCounts then selects. A group code that means
    // all products is stored as an empty group.
    const int number = stockcount::Open(date, IsAllCode(group) ? QString() : group);
    loadCounts(number);
}

void TFormContagem::EditLeituraEnter()
{
    const QString typed = m_reading->text();
    // The box is emptied before recording, so the next scan starts clean even when this one is
    // refused or throws.
    m_reading->clear();
    if (typed.trimmed().isEmpty() || m_count <= 0)
        return;
    stockcount::Scan s;
    try {
        s = stockcount::Record(m_count, typed);
    } catch (const StatedRefusal &e) {
        // Said beside the box: the scanner goes on typing and nothing may take its keys.
        flashUnknown(e.message());
        return;
    }
    // Unknown codes go to their own list and add nothing to the count.
    if (s.outcome == stockcount::Scan::Outcome::Unknown) {
        flashUnknown(QStringLiteral("%1: %2").arg(s.reason, s.typed));
        refreshUnknown();
        return;
    }
    // Clears any red left by flashUnknown in case its timer has not yet fired.
    m_product->setStyleSheet(QString());
    m_reading->setStyleSheet(QString());
    m_product->setText(s.name);
    m_running->setText(quantityText(s.running));
    m_notice->setText(QStringLiteral("%1 +%2").arg(s.code, quantityText(s.quantity)));
    // The new line goes on top at once; the other workstations' lines come with the next reload.
    m_lines->insertRow(0);
    setRow(m_lines, 0, {s.code, s.name, quantityText(s.quantity), s.typed, s.workstation}, s.id);
    // Only kShownLines rows are kept, so the oldest row at the bottom is dropped.
    while (m_lines->rowCount() > kShownLines)
        m_lines->removeRow(m_lines->rowCount() - 1);
}

void TFormContagem::flashUnknown(const QString &text)
{
    QApplication::beep();
    m_notice->setText(text);
    m_product->setText(QStringLiteral("CÓDIGO NÃO ENCONTRADO"));
    m_running->clear();
    const QString red = QStringLiteral("background: #d02020; color: white;");
    m_product->setStyleSheet(red);
    m_reading->setStyleSheet(red);
    // The timer is bound to this dialog, so it does not fire after the dialog is destroyed. The
    // red lasts 700 ms.
    QTimer::singleShot(700, this, [this] {
        m_product->setStyleSheet(QString());
        m_reading->setStyleSheet(QString());
    });
}

void TFormContagem::refreshLines()
{
    // The list is emptied first, so with no count it stays empty.
    m_lines->setRowCount(0);
    if (m_count <= 0)
        return;
    const QVector<stockcount::Line> lines = stockcount::LastLines(m_count, kShownLines);
    m_lines->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const stockcount::Line &l = lines[r];
        setRow(m_lines, r, {l.code, l.name, quantityText(l.quantity), l.typed, l.workstation}, l.id);
    }
}

void TFormContagem::refreshUnknown()
{
    m_unknown->setRowCount(0);
    if (m_count <= 0)
        return;
    const QVector<stockcount::Unknown> list = stockcount::UnknownReadings(m_count);
    m_unknown->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r)
        setRow(m_unknown, r, {list[r].typed, quantityText(list[r].quantity), list[r].reason, list[r].workstation});
}

void TFormContagem::CorrigirClick()
{
    const int row = m_lines->currentRow();
    // A chosen row with a first cell is needed, because that cell holds the reading's id.
    if (m_count <= 0 || row < 0 || !m_lines->item(row, 0)) {
        ShowMessageBox(kAtencao, QStringLiteral("Escolha na lista a leitura a corrigir."), QStringLiteral("1"));
        return;
    }
    QString typed = m_correction->text().trimmed();
    // A typed dot becomes a comma before parsing; for example, 2.5 becomes 2,5. Zero is accepted
    // and negatives are refused.
    typed.replace(u'.', u',');
    double quantity = 0;
    if (!vx::TryStrToFloat(typed, quantity) || quantity < 0) {
        ShowMessageBox(kAtencao, QStringLiteral("Informe a quantidade certa da leitura (0 ou mais)."), QStringLiteral("1"));
        m_correction->setFocus();
        return;
    }
    const qint64 id = m_lines->item(row, 0)->data(Qt::UserRole).toLongLong();
    try {
        stockcount::CorrectLine(m_count, id, quantity);
    } catch (const StatedRefusal &e) {
        ShowMessageBox(kAtencao, e.message(), QStringLiteral("1"));
        return;
    }
    m_correction->clear();
    // The list is reloaded from the store, so it shows the corrected quantity rather than the one
    // in the list.
    refreshLines();
    m_reading->setFocus();
}

void TFormContagem::ImportarClick()
{
    if (m_count <= 0)
        return;
    QString path;
    {
        // The dialog lives in its own block, so it is gone before the import runs.
        QFileDialog choose(this, QStringLiteral("Importar arquivo do coletor"));
        choose.setFileMode(QFileDialog::ExistingFile);
        choose.setNameFilters({QStringLiteral("Arquivos do coletor (*.txt *.TXT *.csv *.CSV)"), QStringLiteral("Todos os arquivos (*)")});
        // Cancelling, or choosing no file, imports nothing.
        if (OpenModalScreen(choose) != QDialog::Accepted || choose.selectedFiles().isEmpty())
            return;
        path = choose.selectedFiles().first();
    }
    stockcount::ImportReport report;
    try {
        report = stockcount::ImportCollectorFile(m_count, path);
    } catch (const StatedRefusal &e) {
        ShowMessageBox(kAtencao, e.message(), QStringLiteral("1"));
        return;
    }
    refreshLines();
    refreshUnknown();
    QString text = QStringLiteral("Arquivo do coletor: %1 leituras registradas, %2 na lista de códigos desconhecidos.")
                       .arg(report.counted)
                       .arg(report.unknown);
    // At most 30 unreadable lines are listed. For example, 45 errors show the first 30 followed by
    // '...'.
    if (!report.errors.isEmpty())
        text += QStringLiteral("\n\n%1 linhas não puderam ser lidas e ficaram de fora:\n").arg(report.errors.size())
                + QStringList(report.errors.mid(0, 30)).join(u'\n')
                + (report.errors.size() > 30 ? QStringLiteral("\n...") : QString());
    ShowMessageBox(kAtencao, text, QStringLiteral("1"));
}

void TFormContagem::RevisarClick()
{
    if (m_count <= 0)
        return;
    showReview();
}

void TFormContagem::showReview()
{
    if (m_count <= 0)
        return;
    // The uncounted rule follows the radio buttons, so the review and the posting use the same
    // choice.
    const stockcount::Review r =
        stockcount::BuildReview(m_count, m_zero->isChecked() ? stockcount::Uncounted::Zero : stockcount::Uncounted::Keep, nullptr, true);
    // The filters act only on the model's rows. The totals line below uses the whole review r, so
    // it counts every product in scope.
    FillCountReview(m_review, r, {m_differencesOnly->isChecked(), m_notCountedOnly->isChecked()});
    m_reviewGrid->resizeColumnsToContents();
    m_reviewTotals->setText(QStringLiteral("%1 produtos no escopo, %2 contados, %3 com diferença; valor das diferenças (custo médio): %4")
                                .arg(r.lines.size())
                                .arg(r.countedProducts)
                                .arg(r.differing)
                                .arg(vx::FormatFloat(QStringLiteral("##,##0.00"), r.totalValue)));
}

void TFormContagem::ImprimirClick()
{
    if (m_count <= 0)
        return;
    // Rebuilt first, so the printout matches the current rule and filters.
    showReview();
    // When both filters are checked, the subtitle names only the differences filter.
    const QString subtitle = QStringLiteral("Contagem %1%2%3")
                                 .arg(m_counts->currentText(),
                                      m_zero->isChecked() ? QStringLiteral(" - não contados como zero") : QStringLiteral(" - não contados mantêm o saldo"),
                                      m_differencesOnly->isChecked() ? QStringLiteral(" - somente com diferença")
                                      : m_notCountedOnly->isChecked() ? QStringLiteral(" - somente não contados")
                                                                      : QString());
    TFormContagemQui form(m_review, subtitle, this);
    form.Preview();
}

bool TFormContagem::mayPost()
{
    // The ledger correction's right (bit 2); without it a master user authorises this posting.
    if (TestRightBit(OperatorRights, 2) == QStringLiteral("S"))
        return true;
    // Master flag and rights are saved and then cleared, so only a master who signs in through
    // TFormAcessos during this call sets 'S'. A master operator without bit 2 also has to sign in.
    const QString master = CurrentUserMaster;
    const int authorised = AuthorizedRights;
    CurrentUserMaster = QStringLiteral("N");
    AuthorizedRights = 0;
    OpenModalScreen(QStringLiteral("TFormAcessos"), this);
    const bool ok = CurrentUserMaster == QStringLiteral("S");
    // The authorisation is for this posting only: the operator's own values come back.
    CurrentUserMaster = master;
    AuthorizedRights = authorised;
    if (!ok)
        ShowMessageBox(kAtencao, QStringLiteral("Lançamento não autorizado: é preciso a senha de um usuário master."), QStringLiteral("1"));
    return ok;
}

void TFormContagem::LancarClick()
{
    if (m_count <= 0)
        return;
    const stockcount::Uncounted rule = m_zero->isChecked() ? stockcount::Uncounted::Zero : stockcount::Uncounted::Keep;
    // A fresh review feeds the question, so its figures are current even when the review tab is
    // stale.
    const stockcount::Review r = stockcount::BuildReview(m_count, rule, nullptr, true);
    const QString question =
        QStringLiteral("Lançar as diferenças da contagem %1?\n\n%2 produtos com diferença, valor %3 (custo médio).\n"
                       "Produtos não contados: %4.\n\nOs lançamentos ficam com a data da contagem (%5); os movimentos "
                       "posteriores são mantidos.")
            .arg(m_counts->currentText())
            .arg(r.differing)
            .arg(vx::FormatFloat(QStringLiteral("##,##0.00"), r.totalValue),
                 rule == stockcount::Uncounted::Zero ? QStringLiteral("CONTADOS COMO ZERO (saída de todo o saldo)")
                                                     : QStringLiteral("mantêm o saldo"),
                 vx::DateToStr(r.count.date));
    // Message type '2' asks a yes/no question; only 'S' goes on. Authorisation is asked only after
    // the operator confirms.
    if (ShowMessageBox(kAtencao, question, QStringLiteral("2")) != QStringLiteral("S"))
        return;
    if (!mayPost())
        return;
    stockcount::Posted posted;
    try {
        posted = stockcount::Post(m_count, rule);
    } catch (const StatedRefusal &e) {
        ShowMessageBox(kAtencao, e.message(), QStringLiteral("1"));
        // After a refusal the open counts are reloaded and the first one is selected.
        loadCounts(0);
        return;
    }
    ShowMessageBox(kAtencao, QStringLiteral("Contagem lançada: %1 lançamentos, valor %2.")
                                 .arg(posted.lines)
                                 .arg(vx::FormatFloat(QStringLiteral("##,##0.00"), posted.value)),
                   QStringLiteral("1"));
    // After posting, the open counts are reloaded and the first one is selected.
    loadCounts(0);
}
