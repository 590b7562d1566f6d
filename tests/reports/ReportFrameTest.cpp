// The pieces every report shares: selection lists, date checks, ledger balances, progress,
// number formatting, the standard page header and the output choice.
#include "support/TestSupport.h"

#include "base/Errors.h"
#include "platform/MaskEdit.h"
#include "reports/ReportFrame.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

#include <thread>

using namespace reports;
using namespace vx::report;

namespace {

class ReportFrame : public vxtest::DbTest {};

QStringList entriesOf(const QComboBox &box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out.append(box.itemText(i));
    return out;
}

} // namespace

TEST_F(ReportFrame, SelectionListsShowCodeSeparatorAndName)
{
    // Group codes run against id order (id 1 has code 12, id 2 has code 3), so the group lists
    // below must come out with ARRUELAS (000003) before PARAFUSOS (000012).
    exec(QStringLiteral("insert into tipos (id, codigo, nome) values (1, 12, 'PARAFUSOS')"));
    exec(QStringLiteral("insert into tipos (id, codigo, nome) values (2, 3, 'ARRUELAS')"));
    // Supplier codes run opposite to the names, so the expected order, ALFA (00045) before ZETA
    // (00007), shows that the supplier list is sorted by name and not by code.
    exec(QStringLiteral("insert into fornecedor (id, codigo, nome) values (1, 7, 'ZETA LTDA')"));
    exec(QStringLiteral("insert into fornecedor (id, codigo, nome) values (2, 45, 'ALFA S.A.')"));
    exec(QStringLiteral("insert into clientes (id, codigo, nome) values (1, 2, 'CONSTRUTORA SÃO JOÃO DO NORTE LTDA')"));
    exec(QStringLiteral("insert into genero (id, codigo, genero) values (1, 5, 'OBRA CENTRO')"));

    struct Case {
        const SelectionList *list;
        QStringList entries;
    };
    // Each case pairs a list definition with its exact entries. The first entry is the one
    // selected at start, and its code part is what SelectedCode must return.
    const Case cases[] = {
        {&kGroups, {u"000000 - Todos"_qs, u"000003 - ARRUELAS"_qs, u"000012 - PARAFUSOS"_qs}},
        {&kGroupsByName, {u"000000 - Todos"_qs, u"000003 - ARRUELAS"_qs, u"000012 - PARAFUSOS"_qs}},
        {&kGroupsCompact, {u"000000-Todos"_qs, u"000003-ARRUELAS"_qs, u"000012-PARAFUSOS"_qs}},
        {&kGroupsFourDigits, {u"0000 - Todos"_qs, u"0003 - ARRUELAS"_qs, u"0012 - PARAFUSOS"_qs}},
        {&kSuppliers, {u"00000 - Todos"_qs, u"00045 - ALFA S.A."_qs, u"00007 - ZETA LTDA"_qs}},
        {&kClients, {u"000002  -  CONSTRUTORA SÃO JOÃO"_qs}},
        {&kCostCentres, {u"000005  -  OBRA CENTRO"_qs}},
    };
    for (const Case &c : cases) {
        QComboBox box;
        FillSelectionList(box, *c.list);
        EXPECT_EQ(entriesOf(box), c.entries) << c.entries.first().toStdString();
        EXPECT_TRUE(box.isEditable());
        EXPECT_EQ(box.currentIndex(), 0);
        EXPECT_EQ(reports::SelectedCode(box, *c.list), c.entries.first().left(c.list->codeMask.size()));
        // The list was read: no transaction stays open behind the screen.
        EXPECT_EQ(openTransactions(), 1);
    }

    QComboBox box;
    FillSelectionList(box, kGroups);
    // Index 2 is the third entry, "000012 - PARAFUSOS", and its first six characters are the code.
    box.setCurrentIndex(2);
    EXPECT_EQ(reports::SelectedCode(box, kGroups), u"000012"_qs);
    EXPECT_FALSE(IsAllCode(reports::SelectedCode(box, kGroups)));
    box.setCurrentIndex(0);
    EXPECT_TRUE(IsAllCode(reports::SelectedCode(box, kGroups)));
    // The box is editable: the report takes whatever text it shows.
    box.setEditText(u"000003"_qs);
    // Text holding only the code comes back unchanged, with nothing cut or padded.
    EXPECT_EQ(reports::SelectedCode(box, kGroups), u"000003"_qs);
}

TEST_F(ReportFrame, DateErrorsAreToldAsEachScreenTellsThem)
{
    struct Case {
        DateErrors style;
        QString title;
        QString text;
        bool focusMoves;
    };
    // The conversion message quotes the blank mask of the cleared field, "  /  /  ", so it shows
    // what the user sees in that field.
    const QString conversion = u"Erro em uma das datas'  /  /  ' não é uma data válida"_qs;
    // Each style fixes the title, the text and whether focus goes back to the field passed as the
    // third argument. Silent shows nothing at all.
    const Case cases[] = {
        {DateErrors::InformeData, u"Atenção"_qs, u"Informe a data"_qs, false},
        {DateErrors::DataErrada, u"Atenção"_qs, u"Data informada errada.."_qs, false},
        {DateErrors::NoticeWithConversion, u"Atenção"_qs, conversion, true},
        {DateErrors::PlainBoxWithConversion, QGuiApplication::applicationDisplayName(), conversion, true},
        {DateErrors::Silent, QString(), QString(), false},
    };
    for (const Case &c : cases) {
        messages.clear();
        QWidget screen;
        auto *first = new vx::MaskEdit(&screen);
        auto *second = new vx::MaskEdit(&screen);
        auto *other = new QLineEdit(&screen);
        // The screen is shown and activated so that hasFocus is meaningful at the end of each
        // case.
        vxtest::showAndActivate(&screen);
        first->setMaskedText(u"01/12/25"_qs);
        second->setMaskedText(u"31/12/25"_qs);
        // When every field parses, CheckDates returns the dates in field order, with the two-digit
        // year read as 2025, and shows no message. When any field fails, it returns an empty
        // optional.
        const auto ok = CheckDates({first, second}, c.style, first);
        ASSERT_TRUE(ok);
        EXPECT_EQ(*ok, (QVector<QDate>{QDate(2025, 12, 1), QDate(2025, 12, 31)}));
        EXPECT_TRUE(messages.calls.empty());

        // Focus is first put on a third widget, so any focus found on the first date field
        // afterwards can only have come from CheckDates.
        other->setFocus();
        second->clearDate();
        EXPECT_FALSE(CheckDates({first, second}, c.style, first));
        if (c.text.isEmpty()) {
            EXPECT_TRUE(messages.calls.empty());
        } else {
            ASSERT_EQ(messages.calls.size(), 1u);
            EXPECT_EQ(messages.calls[0].title, c.title);
            EXPECT_EQ(messages.calls[0].text, c.text);
            EXPECT_EQ(messages.calls[0].mode, u"1"_qs);
            EXPECT_EQ(messages.dialogs, QStringList{u"TFormMensagem"_qs}) << "every notice in the one message dialog";
        }
        // Only the two styles that show the conversion text move focus back to the first field;
        // the others leave it on the line edit.
        EXPECT_EQ(first->hasFocus(), c.focusMoves);
    }
}


TEST(ReportFrameRules, ProgressPositionInWholeNumbers)
{
    struct Case {
        int record, count;
        std::optional<int> position;
    };
    // The position is record * 100 / (count - 1) in whole numbers. For example, 1 of 5 gives 100/4
    // = 25, 2 of 3 gives 200/2 = 100, and 7 of 300 gives 700/299 = 2 once the fraction is dropped.
    // A count of 1 would divide by zero.
    const Case cases[] = {
        {1, 1, std::nullopt},   // a single row divides by zero: ignored
        {0, 5, 0},
        {1, 5, 25},
        {2, 3, 100},
        {3, 3, 150},            // past the end: the bar stops at its maximum
        {7, 300, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProgressPosition(c.record, c.count), c.position) << c.record << "/" << c.count;

    QProgressBar bar;
    bar.setRange(0, 100);
    // MoveProgress sets the bar to that position. With a count of 1 it leaves the bar as it was,
    // and 3 of 3 leaves the bar at its maximum of 100 rather than 150.
    MoveProgress(&bar, 1, 5);
    EXPECT_EQ(bar.value(), 25);
    MoveProgress(&bar, 1, 1);
    EXPECT_EQ(bar.value(), 25);
    MoveProgress(&bar, 3, 3);
    EXPECT_EQ(bar.value(), 100);
    // StepProgress also sets the bar from 100 back down to the computed 25. A count of 1 changes
    // nothing, and a null bar must be accepted without a crash.
    StepProgress(&bar, 1, 5);
    EXPECT_EQ(bar.value(), 25);
    StepProgress(&bar, 0, 1);
    EXPECT_EQ(bar.value(), 25);
    StepProgress(nullptr, 1, 5);
}

// While a read runs aside the program goes on with its events (a repaint is one), and the read's
// result, or what it threw, reaches the caller.
TEST(ReportFrameRules, AwaitingAReadAsideKeepsTheProgramRepainting)
{
    // The timer counts the events handled while the wait lasts. At 10 ms ticks over a 300 ms task
    // there is room for many, and at least 3 are required.
    int handled = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&handled] { ++handled; });
    ticker.start(10);
    std::future<int> slow = std::async(std::launch::async, [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return 7;
    });
    EXPECT_EQ(AwaitRepainting(slow), 7);
    EXPECT_GE(handled, 3);

    // An exception thrown inside the task is rethrown by AwaitRepainting in the caller with its
    // own type, so callers can catch vx::DbError as usual.
    std::future<int> failing = std::async(std::launch::async, []() -> int { throw vx::DbError(QStringLiteral("recusado")); });
    EXPECT_THROW(AwaitRepainting(failing), vx::DbError);
}

TEST(ReportFrameRules, NumbersAreFormattedWithTheMaskAlone)
{
    // The mask is written with a grouping comma and a decimal point, but the text comes out with a
    // dot for thousands and a comma for decimals. The zeros after the point set the decimal
    // places: -12345.67 with one place rounds to "-12.345,7", and a mask with no comma gives no
    // grouping.
    const struct {
        const char16_t *mask;
        double value;
        const char16_t *text;
    } cases[] = {
        {u"##,##0.00", 1234.5, u"1.234,50"},
        {u"##,##0.000", 0.5, u"0,500"},
        {u"##,##0.0", -12345.67, u"-12.345,7"},
        {u"0.00", 5, u"5,00"},
        {u"####0.00", 1234.5, u"1234,50"},
        {u"##,##0.00", 123456789.0, u"123.456.789,00"},   // wider than 12: nothing cut
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatReportNumber(QString::fromUtf16(c.mask), c.value), QString::fromUtf16(c.text));
}

TEST(ReportFrameRules, OutputChoice)
{
    QRadioButton printer;
    // An unchecked button means preview, and a null button also means preview. Only a checked
    // button chooses the printer.
    EXPECT_EQ(ChosenOutput(&printer), Output::Preview);
    printer.setChecked(true);
    EXPECT_EQ(ChosenOutput(&printer), Output::Printer);
    EXPECT_EQ(ChosenOutput(nullptr), Output::Preview);
}

TEST_F(ReportFrame, StandardPageHeaderCarriesTheCompanyBlock)
{
    // The single company row is rewritten so that every field of the header's company block has a
    // known value.
    exec(QStringLiteral("update empresa set empresa = 'COMÉRCIO VARDENIX LTDA', endereco = 'RUA DAS ACÁCIAS, 10', "
                        "cidade = 'SÃO PAULO', estado = 'SP', cnpj = '12.345.678/0001-90'"));
    // Building the form reads the company record. The transaction count stays at 1, so the read
    // leaves nothing open behind it.
    ReportForm form(nullptr);
    EXPECT_EQ(form.company().empresa, u"COMÉRCIO VARDENIX LTDA"_qs);
    EXPECT_EQ(openTransactions(), 1);

    const PageHeader full = AddStandardPageHeader(form.report(), u"Controle de Estoque - Balanço"_qs, form.company(),
                                                  HeaderDate::DateTime);
    Document doc = form.report().layout();
    ASSERT_EQ(doc.pages.size(), 1);
    // Band 0 holds the title, then label and value pairs in order: company, date with time,
    // address, city, state and CNPJ.
    EXPECT_EQ(doc.pages[0].bandTexts(0),
              (QStringList{u"Controle de Estoque - Balanço"_qs, u"EMPRESA"_qs, u"COMÉRCIO VARDENIX LTDA"_qs,
                           u"DATA"_qs, u"24/12/25 14:03:07"_qs, u"ENDEREÇO"_qs, u"RUA DAS ACÁCIAS, 10"_qs,
                           u"CIDADE"_qs, u"SÃO PAULO"_qs, u"ESTADO"_qs, u"SP"_qs, u"CNPJ"_qs,
                           u"12.345.678/0001-90"_qs}));
    // Element 0 is the title, in bold at 13 points. Element 1, the first label, is at 8 points.
    const Element &title = doc.pages[0].elements[0];
    EXPECT_TRUE(title.font.bold);
    EXPECT_DOUBLE_EQ(title.font.pointSize, 13);
    EXPECT_DOUBLE_EQ(doc.pages[0].elements[1].font.pointSize, 8);
    // AddStandardPageHeader returns where the header ends; for the full header this must lie past
    // 20.
    EXPECT_GT(full.bottom, 20);

    Report small;
    // With the last argument false and HeaderDate::Date, only the title, the company and the date
    // are laid out, and the date carries no time.
    AddStandardPageHeader(small, u"Listegem de Clientes"_qs, form.company(), HeaderDate::Date, false);
    EXPECT_EQ(small.layout().allTexts(), (QStringList{u"Listegem de Clientes"_qs, u"EMPRESA"_qs,
                                                      u"COMÉRCIO VARDENIX LTDA"_qs, u"DATA"_qs, u"24/12/25"_qs}));
}

TEST_F(ReportFrame, GroupHeadersLookTheGroupNameUp)
{
    exec(QStringLiteral("insert into tipos (id, codigo, nome) values (1, 5, 'FERRAGENS')"));
    struct Case {
        QString code;
        MissingGroupName missing;
        QString name;
    };
    const QString notFound = u"Nao encontrado..."_qs;
    // A code finds its group padded or not: "5", "000005" and "0005" all give FERRAGENS. When
    // nothing matches, the MissingGroupName choice decides: Empty and DashForEmptyCode give an
    // empty string, NaoEncontrado gives "Nao encontrado...". DashForEmptyCode gives "-" only when
    // the code itself is blank, as "  " shows.
    const Case cases[] = {
        {u"5"_qs, MissingGroupName::Empty, u"FERRAGENS"_qs},
        {u"000005"_qs, MissingGroupName::Empty, u"FERRAGENS"_qs},   // the padded form names the same group
        {u"0005"_qs, MissingGroupName::NaoEncontrado, u"FERRAGENS"_qs},
        {u"5"_qs, MissingGroupName::DashForEmptyCode, u"FERRAGENS"_qs},
        {u"9"_qs, MissingGroupName::Empty, QString()},
        {u"9"_qs, MissingGroupName::DashForEmptyCode, QString()},
        {u"9"_qs, MissingGroupName::NaoEncontrado, notFound},
        {QString(), MissingGroupName::Empty, QString()},
        {u"  "_qs, MissingGroupName::DashForEmptyCode, u"-"_qs},
        {QString(), MissingGroupName::NaoEncontrado, notFound},
        // Old rows may hold codes the group column cannot take: not found, and the report goes on.
        {u"A1"_qs, MissingGroupName::Empty, QString()},
        {u"A1"_qs, MissingGroupName::NaoEncontrado, notFound},
        {u"5'--"_qs, MissingGroupName::NaoEncontrado, notFound},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GroupName(c.code, c.missing), c.name) << c.code.toStdString();
        EXPECT_EQ(openTransactions(), 1);
    }
    // No case raises an error, and the table still holds one row after the code containing a
    // quote, so no lookup changed the data.
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(scalar(u"select count(*) from tipos"_qs).toInt(), 1);
}

TEST(ReportFrameRules, HintsOfTheFilterScreens)
{
    EXPECT_EQ(PrintButtonHint(), u"Imprimir Relatorio\nCaso haja problema com a impressão\ntalves seja necessario "
                                 u"configurar a impressora\nno menu \"Configuração da impressora\""_qs);
    EXPECT_EQ(PeriodFieldsHint(),
              u"Informar o periodo em que o sistema deva\nGerar o balancete, pode ser de qualquer\nperiodo"_qs);
    EXPECT_EQ(ReturnButtonHint(), u"Retornar ao menu principal"_qs);
    EXPECT_EQ(MovementCardReturnHint(), u"Retorna ao menu Principal"_qs);
    QWidget a, b;
    // SetHint puts the same tooltip on each widget given and passes over the null entry.
    SetHint(PeriodFieldsHint(), {&a, nullptr, &b});
    EXPECT_EQ(a.toolTip(), PeriodFieldsHint());
    EXPECT_EQ(b.toolTip(), PeriodFieldsHint());
}
