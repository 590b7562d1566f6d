// A supplier's NF-e brought into the goods receipt through its review screen, driven as a user does.
#include "core/Session.h"
#include "documents/NfeReviewScreen.h"
#include "documents/StockDocumentScreen.h"
#include "platform/MaskEdit.h"
#include "base/MemTable.h"
#include "platform/ScreenRegistry.h"
#include "registers/ProductScreen.h"
#include "registers/SupplierScreen.h"
#include "support/ScreenDriver.h"
#include "NfeSupport.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

using namespace partiestest;
using vxtest::child;
using vxtest::pressKey;

namespace {

// Drives the real receipt screen; the dialogs it opens are answered by handlers registered per
// class name, and its messages are recorded and answered.
class NfeReviewScreenTest : public nfetest::NfeFixture {
protected:
    void SetUp() override
    {
        NfeFixture::SetUp();
        // 127 sets the seven low right bits; the rights test below clears two of them. ADMIN is
        // the user the new supplier's row is expected to show.
        OperatorRights = 127;
        CurrentUserName = QStringLiteral("ADMIN");
        // The highest ledger id before the test: rows above it are the ones this test posted,
        // whatever the demo data holds.
        m_lastLedgerId = scalar(QStringLiteral("select coalesce(max(id), 0) from estfic")).toLongLong();
        // The registers the review opens by name, as the program registers them.
        vx::registerScreen(QStringLiteral("TFormForne"), [](QWidget *p) -> std::unique_ptr<QDialog> { return std::make_unique<TFormForne>(p); });
        vx::registerScreen(QStringLiteral("TFormProd"), [](QWidget *p) -> std::unique_ptr<QDialog> { return std::make_unique<TFormProd>(p); });
    }
    void TearDown() override
    {
        vx::clearScreens();
        NfeFixture::TearDown();
    }
    qint64 m_lastLedgerId = 0;
    // A register the review opened: on screen as the user sees it, its boxes as filled in; then
    // `press` is clicked (none: left open) and the screen's result returned.
    std::function<int(QDialog &)> inRegister(std::map<QString, QString> *boxes, const QString &press)
    {
        // Every box named DBEdit… or Edit1 is read before anything is pressed, so the map shows
        // what the register opened with. boxes is captured as a pointer and must outlive the
        // handler; with press empty the dialog stays open for the caller to close.
        return [boxes, press](QDialog &d) {
            vxtest::showAndActivate(&d);
            settle();
            for (QLineEdit *e : d.findChildren<QLineEdit *>())
                if (e->objectName().startsWith(QStringLiteral("DBEdit")) || e->objectName() == QStringLiteral("Edit1"))
                    (*boxes)[e->objectName()] = e->text();
            if (!press.isEmpty())
                buttonFor(&d, press)->click();
            settle();
            return d.result();
        };
    }
    std::unique_ptr<TFormNFEntrada> openReceipt()
    {
        // Shown and activated before use so typed keys and clicks reach it; the screen lives as
        // long as the returned pointer.
        auto s = std::make_unique<TFormNFEntrada>();
        vxtest::showAndActivate(s.get());
        settle();
        return s;
    }
    // From now on a screen of this class is answered by this handler alone.
    void answer(const QString &className, std::function<int(QDialog &)> handler)
    {
        // Clearing first replaces any handler an earlier step of the same test registered for this
        // class.
        modals.handlers[className].clear();
        modals.on(className, std::move(handler));
    }
    // The file dialog picks `file` of the case folder.
    void pickFile(const QString &file)
    {
        // Accepts with the case file selected, so the receipt reads that file without a real
        // dialog.
        answer(QStringLiteral("QFileDialog"), [file](QDialog &d) {
            auto &files = static_cast<QFileDialog &>(d);
            files.selectFile(nfetest::kCasesDir + u'/' + file);
            EXPECT_EQ(files.selectedFiles(), QStringList{nfetest::kCasesDir + u'/' + file});
            return int(QDialog::Accepted);
        });
    }
    static QLineEdit *box(QWidget &s, const char *name) { return child<QLineEdit>(&s, name); }
    static void enter(QWidget &s, const char *name, const QString &text)
    {
        // Typed, then Return, as a user leaves a box.
        typeInto(box(s, name), text);
        pressKey(box(s, name), Qt::Key_Return);
    }
    // What a receipt left in the database: its ledger rows and the costs of its products.
    QList<QVariantList> outcome(const QStringList &codes)
    {
        // Only this test's ledger rows for invoice 1001, in posting order, then the average, cost
        // and price of each product in the order of codes; three codes give six rows when each
        // line posts one ledger row.
        QList<QVariantList> out = rows(QStringLiteral("select codigo, entrada, valor, nfiscal, fornecedor, pedido, upper(historico), data "
                                                      "from estfic where nfiscal = 1001 and id > ? order by id"),
                                       {m_lastLedgerId});
        for (const QString &c : codes)
            out << rows(QStringLiteral("select codigo, medio, custo, valor from produtos where codigo = ?"), {c});
        return out;
    }
};

TEST_F(NfeReviewScreenTest, AnImportedInvoicePostsWhatTheSameLinesTypedByHandPost)
{
    const QStringList codes{QStringLiteral("7899900001018"), QStringLiteral("000015"), QStringLiteral("000017")};
    // Saved so the by-hand receipt's effect on average, cost and price can be undone before the
    // import posts the same lines.
    const QList<QVariantList> before =
        rows(QStringLiteral("select codigo, medio, custo, valor from produtos where codigo in (?, ?, ?)"), {codes[0], codes[1], codes[2]});
    const QString observation = QStringLiteral("NF-e 3525127890123");

    // By hand first: the three lines with the quantities and landed costs the invoice gives.
    {
        auto s = openReceipt();
        // The header by hand: invoice number 1001, the date, the observation and supplier 3, the
        // values the import is later expected to fill in.
        enter(*s, "Edit7", QStringLiteral("1001"));
        vxtest::typeText(box(*s, "MaskEdit1"), QStringLiteral("201225"));
        pressKey(box(*s, "MaskEdit1"), Qt::Key_Return);
        enter(*s, "Edit2", observation);
        enter(*s, "Edit6", QStringLiteral("3"));
        // Code, quantity and unit cost with a decimal comma: 30 × 3,528, 36 × 4,236 and 10 ×
        // 9,084, the quantities and costs the review shows for discount-freight.xml; "15" is
        // 000015 typed short.
        const char *lines[][3] = {{"7899900001018", "30", "3,528"}, {"15", "36", "4,236"}, {"17", "10", "9,084"}};
        for (const auto &l : lines) {
            enter(*s, "Edit1", QString::fromLatin1(l[0]));
            enter(*s, "Edit3", QString::fromLatin1(l[1]));
            typeInto(box(*s, "Edit5"), QString::fromLatin1(l[2]));
            buttonFor(s.get(), QStringLiteral("&Confirme"))->click();
            settle();
        }
        ASSERT_EQ(s->lines().count(), 3);
        buttonFor(s.get(), QStringLiteral("&Processar entrada"))->click();
        settle();
        // Any message means the by-hand receipt was refused, and the comparison below would be
        // meaningless.
        ASSERT_TRUE(messages.calls.empty()) << messages.texts().join(u'\n').toStdString();
    }
    const QList<QVariantList> byHand = outcome(codes);
    ASSERT_EQ(byHand.size(), 6);
    // Undoes the by-hand receipt, deleting its ledger rows and restoring the product values, so
    // the import starts from the same state.
    exec(QStringLiteral("delete from estfic where id > ?"), {m_lastLedgerId});
    for (const QVariantList &p : before)
        exec(QStringLiteral("update produtos set medio = ?, custo = ?, valor = ? where codigo = ?"), {p[1], p[2], p[3], p[0]});

    // Then from the file.
    auto s = openReceipt();
    pickFile(QStringLiteral("discount-freight.xml"));
    QStringList shown;
    // Records product, factor, my quantity, my cost and total of each grid row as shown, then
    // confirms.
    answer(QStringLiteral("TFormImportaNFe"), [&](QDialog &d) {
        auto *grid = child<QTableWidget>(&d, "GridItens");
        for (int r = 0; r < grid->rowCount(); ++r)
            shown << QStringLiteral("%1|%2|%3|%4|%5").arg(grid->item(r, TFormImportaNFe::ColProduct)->text(),
                                                         grid->item(r, TFormImportaNFe::ColFactor)->text(),
                                                         grid->item(r, TFormImportaNFe::ColMyQuantity)->text(),
                                                         grid->item(r, TFormImportaNFe::ColMyCost)->text(),
                                                         grid->item(r, TFormImportaNFe::ColTotal)->text());
        buttonFor(&d, QStringLiteral("&Confirmar"))->click();
        return d.result();
    });
    buttonFor(s.get(), QStringLiteral("Importar NF-e (XML)"))->click();
    settle();
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().join(u'\n').toStdString();
    // 000015 has factor 12, so its quantity is shown as 36 at 4,236 and its total as 152,49, the
    // landed total to the cent, though 36 × 4,236 is 152,496.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("7899900001018|1|30,000|3,528|105,84"), QStringLiteral("000015|12|36,000|4,236|152,49"),
                                  QStringLiteral("000017|1|10,000|9,084|90,84")}));
    ASSERT_EQ(s->lines().count(), 3);
    // The header is filled from the invoice: number, supplier 3, observation and issue date.
    EXPECT_EQ(box(*s, "Edit7")->text(), QStringLiteral("1001"));
    EXPECT_EQ(box(*s, "Edit6")->text(), QStringLiteral("3"));
    EXPECT_EQ(box(*s, "Edit2")->text(), observation);
    EXPECT_EQ(child<vx::MaskEdit>(s.get(), "MaskEdit1")->maskedText(), QStringLiteral("20/12/25"));
    // Nothing written until the receipt is processed.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfe_processada")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from fornecedor_codigo where fornecedor = 3")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from estfic where id > ?"), {m_lastLedgerId}).toInt(), 0);

    buttonFor(s.get(), QStringLiteral("&Processar entrada"))->click();
    settle();
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().join(u'\n').toStdString();
    // Posted from the file, the ledger rows and product values equal the by-hand ones exactly.
    EXPECT_EQ(outcome(codes), byHand);
    EXPECT_EQ(scalar(QStringLiteral("select fornecedor from nfe_processada where chave = "
                                    "'35251278901234000156550010000010011100100010'")).toInt(), 3);
    // All three chosen lines are remembered for supplier 3, each supplier code with its product
    // and factor.
    EXPECT_EQ(rows(QStringLiteral("select codigo, produto, fator from fornecedor_codigo where fornecedor = 3 order by codigo")),
              (QList<QVariantList>{{QStringLiteral("SA-1001"), QStringLiteral("7899900001018"), 1.0},
                                   {QStringLiteral("SA-1002"), QStringLiteral("000015"), 12.0},
                                   {QStringLiteral("SA-2002"), QStringLiteral("000017"), 1.0}}));

    // The same file again is refused and adds nothing.
    messages.clear();
    // With the key now processed, importing the same file again gives the single already-processed
    // message and no lines.
    buttonFor(s.get(), QStringLiteral("Importar NF-e (XML)"))->click();
    settle();
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].text.contains(QStringLiteral("já foi processada"))) << messages.calls[0].text.toStdString();
    EXPECT_TRUE(s->lines().isEmpty());
}

TEST_F(NfeReviewScreenTest, LinesWithoutProductAndAnUnknownSupplierAreSettledOnTheReview)
{
    auto s = openReceipt();
    // First an unknown supplier invoicing another shop: a warning, then the supplier registered
    // in its register, pre-filled from the invoice, saved with one click.
    pickFile(QStringLiteral("unknown-supplier.xml"));
    // Counts clicks on Confirmar that did not accept the dialog.
    int confirmRefusals = 0;
    std::map<QString, QString> supplierBoxes;
    answer(QStringLiteral("TFormForne"), inRegister(&supplierBoxes, QStringLiteral("&Confirme")));
    answer(QStringLiteral("TFormImportaNFe"), [&](QDialog &d) {
        EXPECT_TRUE(child<QLabel>(&d, "LabelFornecedor")->text().contains(QStringLiteral("não cadastrado")));
        buttonFor(&d, QStringLiteral("&Confirmar"))->click();
        // Confirmar while the supplier is unregistered must not accept the dialog; counted rather
        // than asserted so the handler goes on to register the supplier.
        confirmRefusals += d.result() == QDialog::Accepted ? 0 : 1;
        // Opens TFormForne, answered by the handler that records its boxes and clicks Confirme;
        // the label then names supplier 6.
        buttonFor(&d, QStringLiteral("Cadastrar &Fornecedor"))->click();
        EXPECT_TRUE(child<QLabel>(&d, "LabelFornecedor")->text().startsWith(QStringLiteral("Fornecedor: 6 - ")));
        buttonFor(&d, QStringLiteral("&Confirmar"))->click();
        return d.result();
    });
    // Go on despite the warning.
    messages.decide = [](const vx::MessageCall &c) { return c.mode == QStringLiteral("2") ? QStringLiteral("S") : QStringLiteral("N"); };
    buttonFor(s.get(), QStringLiteral("Importar NF-e (XML)"))->click();
    settle();
    EXPECT_EQ(confirmRefusals, 1);
    // Two messages: the warning that the invoice is not addressed to the shop's company, then the
    // request to register the supplier.
    ASSERT_EQ(messages.calls.size(), 2u) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(messages.calls[0].text.contains(QStringLiteral("não é a empresa")));
    EXPECT_TRUE(messages.calls[1].text.contains(QStringLiteral("cadastre-o")));
    // The register opened with code 6 in Edit1 and the draft's seven values in the first boxes,
    // the other five empty.
    EXPECT_EQ(supplierBoxes, (std::map<QString, QString>{{QStringLiteral("Edit1"), QStringLiteral("6")},
                                                         {QStringLiteral("DBEdit1"), QStringLiteral("ARMAZÉM FICTÍCIO DO VALE — COMÉRCIO DE A")},
                                                         {QStringLiteral("DBEdit2"), QStringLiteral("AVENIDA DAS AMENDOEIRAS, 1500 - JARDIM S")},
                                                         {QStringLiteral("DBEdit3"), QStringLiteral("SÃO JOSÉ DOS CAMPOS")},
                                                         {QStringLiteral("DBEdit4"), QStringLiteral("SP")},
                                                         {QStringLiteral("DBEdit5"), QStringLiteral("12227-000")},
                                                         {QStringLiteral("DBEdit6"), QStringLiteral("11.222.333/0001-81")},
                                                         {QStringLiteral("DBEdit7"), QStringLiteral("645987321115")},
                                                         {QStringLiteral("DBEdit8"), QString()},
                                                         {QStringLiteral("DBEdit9"), QString()},
                                                         {QStringLiteral("DBEdit10"), QString()},
                                                         {QStringLiteral("DBEdit11"), QString()},
                                                         {QStringLiteral("DBEdit12"), QString()}}));
    EXPECT_EQ(box(*s, "Edit6")->text(), QStringLiteral("6"));
    // The operator column holds ADMIN, the user set in SetUp.
    EXPECT_EQ(rows(QStringLiteral("select nome, cidade, cnpj, operador from fornecedor where codigo = 6")),
              (QList<QVariantList>{{QStringLiteral("ARMAZÉM FICTÍCIO DO VALE — COMÉRCIO DE A"), QStringLiteral("SÃO JOSÉ DOS CAMPOS"),
                                    QStringLiteral("11.222.333/0001-81"), QStringLiteral("ADMIN")}}));
    ASSERT_EQ(s->lines().count(), 1);
    buttonFor(s.get(), QStringLiteral("&Processar entrada"))->click();
    settle();
    // Processing empties the lines, ready for the next import.
    EXPECT_TRUE(s->lines().isEmpty());

    // Then an invoice none of whose items matches: choose one, register one, leave one out.
    messages.clear();
    pickFile(QStringLiteral("sem-gtin.xml"));
    // The product search answers by setting SelectedCode to 000001 and accepting.
    answer(QStringLiteral("TFormLcPro"), [](QDialog &) {
        SelectedCode = QStringLiteral("000001");
        return int(QDialog::Accepted);
    });
    std::map<QString, QString> productBoxes;
    // The product register opened from the review is confirmed with its proposed values.
    answer(QStringLiteral("TFormProd"), inRegister(&productBoxes, QStringLiteral("&Confirme/Atualizar")));
    answer(QStringLiteral("TFormImportaNFe"), [&](QDialog &d) {
        auto *grid = child<QTableWidget>(&d, "GridItens");
        EXPECT_EQ(grid->item(0, TFormImportaNFe::ColProduct)->text(), QStringLiteral("(escolher)"));
        // No item matched, so the first row starts current and unchosen, and Confirmar must not
        // accept the dialog.
        EXPECT_EQ(grid->currentRow(), 0);
        buttonFor(&d, QStringLiteral("&Confirmar"))->click();
        EXPECT_NE(d.result(), int(QDialog::Accepted));
        buttonFor(&d, QStringLiteral("&Escolher Produto"))->click();
        // A fardo of 6: the factor typed in its cell.
        grid->item(0, TFormImportaNFe::ColFactor)->setText(QStringLiteral("6"));
        EXPECT_EQ(grid->item(0, TFormImportaNFe::ColMyQuantity)->text(), QStringLiteral("12,000"));
        EXPECT_EQ(grid->item(0, TFormImportaNFe::ColMyCost)->text(), QStringLiteral("6,200"));
        // A text factor is refused and the status says so; row 1 is registered next regardless.
        grid->item(1, TFormImportaNFe::ColFactor)->setText(QStringLiteral("abc"));
        EXPECT_TRUE(child<QLabel>(&d, "LabelStatus")->text().contains(QStringLiteral("inválido")));
        grid->selectRow(1);
        // Registers a product for the selected row; the grid then shows the code 000031 and the
        // draft's name.
        buttonFor(&d, QStringLiteral("Cadastrar &Produto"))->click();
        EXPECT_EQ(grid->item(1, TFormImportaNFe::ColProduct)->text(), QStringLiteral("000031"));
        EXPECT_EQ(grid->item(1, TFormImportaNFe::ColName)->text(), QStringLiteral("QUEIJO MINAS FRESCAL KG"));
        grid->selectRow(2);
        // The same button toggles a line out and back in; here row 2 is left out.
        buttonFor(&d, QStringLiteral("&Deixar Fora / Incluir"))->click();
        EXPECT_EQ(grid->item(2, TFormImportaNFe::ColProduct)->text(), QStringLiteral("(fora)"));
        buttonFor(&d, QStringLiteral("&Confirmar"))->click();
        return d.result();
    });
    buttonFor(s.get(), QStringLiteral("Importar NF-e (XML)"))->click();
    settle();
    // Two lines, since item 2 was left out; on failure the messages and opened dialogs are
    // printed.
    ASSERT_EQ(s->lines().count(), 2) << messages.texts().join(u'\n').toStdString() << modals.opened.join(u' ').toStdString();
    EXPECT_EQ(productBoxes[QStringLiteral("Edit1")], QStringLiteral("000031"));
    EXPECT_EQ(productBoxes[QStringLiteral("DBEdit2")], QStringLiteral("QUEIJO MINAS FRESCAL KG"));
    EXPECT_EQ(productBoxes[QStringLiteral("DBEdit6")], QStringLiteral("04015010"));
    EXPECT_EQ(productBoxes[QStringLiteral("DBEdit7")], QStringLiteral("KG"));
    EXPECT_EQ(s->lines().value(0, QStringLiteral("CODIGO")).toString(), QStringLiteral("000001"));
    EXPECT_DOUBLE_EQ(s->lines().value(0, QStringLiteral("QUANTIDADE")).toDouble(), 12);
    EXPECT_EQ(s->lines().value(1, QStringLiteral("CODIGO")).toString(), QStringLiteral("000031"));
    // The new product's cost is the receipt line's VALOR.
    EXPECT_EQ(rows(QStringLiteral("select nome, unidade, ncm, fornecedor, custo from produtos where codigo = '000031'")),
              (QList<QVariantList>{{QStringLiteral("QUEIJO MINAS FRESCAL KG"), QStringLiteral("KG"), QStringLiteral("04015010"), 3,
                                    s->lines().value(1, QStringLiteral("VALOR")).toDouble()}}));
    // Registered from the invoice, the product gets its stock from the receipt: no initial stock.
    EXPECT_FALSE(modals.opened.contains(QStringLiteral("TFormEstIni")));
    // Nothing remembered until processed; then both choices, the left-out item not.
    EXPECT_FALSE(scalar(QStringLiteral("select count(*) from fornecedor_codigo where fornecedor = 3 and codigo = 'BEB-001'")).toInt());
    // Processing is what stores the two choices.
    buttonFor(s.get(), QStringLiteral("&Processar entrada"))->click();
    settle();
    // Stored with their factors: BEB-001 to 000001 by 6, the item coded 000002 to the new product
    // by 1, and nothing for SA-4004, the left-out item.
    EXPECT_EQ(rows(QStringLiteral("select codigo, produto, fator from fornecedor_codigo where fornecedor = 3 "
                                  "and codigo in ('BEB-001', '000002', 'SA-4004') order by codigo")),
              (QList<QVariantList>{{QStringLiteral("000002"), QStringLiteral("000031"), 1.0},
                                   {QStringLiteral("BEB-001"), QStringLiteral("000001"), 6.0}}));
}

// Opened from the review, a register shows the invoice's data in a row not yet written: leaving it
// without its confirm command writes nothing and leaves the review as it was.
TEST_F(NfeReviewScreenTest, ARegisterOpenedFromTheReviewAndLeftWritesNothing)
{
    // leave is the register's button to click, empty meaning Escape; row is the grid row whose
    // register button is clicked, and product what that row must still show after the register
    // closes.
    struct Case {
        const char *file, *registerClass, *reviewButton, *leave, *table;
        int row;
        const char *product;   // what the review shows for the row afterwards
    };
    const Case cases[] = {
        {"unknown-supplier.xml", "TFormForne", "Cadastrar &Fornecedor", "&Retornar", "fornecedor", 0, "7899900001018"},
        {"unknown-supplier.xml", "TFormForne", "Cadastrar &Fornecedor", "", "fornecedor", 0, "7899900001018"},   // Esc
        {"sem-gtin.xml", "TFormProd", "Cadastrar &Produto", "&Retornar", "produtos", 1, "(escolher)"},
        {"sem-gtin.xml", "TFormProd", "Cadastrar &Produto", "", "produtos", 1, "(escolher)"},
    };
    // S to mode-2 messages lets the unknown-supplier warning pass.
    messages.decide = [](const vx::MessageCall &c) { return c.mode == QStringLiteral("2") ? QStringLiteral("S") : QStringLiteral("N"); };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.registerClass) + " " + c.leave);
        const QString table = QString::fromLatin1(c.table);
        // Count of the register's table before the case, compared after it.
        const int before = scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
        auto s = openReceipt();
        pickFile(QString::fromLatin1(c.file));
        std::map<QString, QString> boxes;
        const QString leave = QString::fromLatin1(c.leave);
        // Records the boxes, then leaves by the button or, with leave empty, by Escape; either way
        // the register must be hidden.
        answer(QString::fromLatin1(c.registerClass), [&](QDialog &d) {
            inRegister(&boxes, leave)(d);
            if (leave.isEmpty())
                pressKey(&d, Qt::Key_Escape);
            settle();
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        QString productShown, supplierShown;
        // Selects the row, opens the register, reads what the row and the supplier label show once
        // it has closed, then rejects the review.
        answer(QStringLiteral("TFormImportaNFe"), [&](QDialog &d) {
            auto *grid = child<QTableWidget>(&d, "GridItens");
            grid->selectRow(c.row);
            buttonFor(&d, QString::fromLatin1(c.reviewButton))->click();
            productShown = grid->item(c.row, TFormImportaNFe::ColProduct)->text();
            supplierShown = child<QLabel>(&d, "LabelFornecedor")->text();
            return int(QDialog::Rejected);
        });
        buttonFor(s.get(), QStringLiteral("Importar NF-e (XML)"))->click();
        settle();
        // Opened exactly once, with the draft's values in its first boxes, yet the table's count
        // is unchanged and the row shows what it showed before: the matched code, or (escolher)
        // for the unchosen item.
        EXPECT_EQ(modals.opened.count(QString::fromLatin1(c.registerClass)), 1);
        EXPECT_FALSE(boxes[QStringLiteral("DBEdit1")].isEmpty() && boxes[QStringLiteral("DBEdit2")].isEmpty());
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), before);
        EXPECT_EQ(productShown, QString::fromLatin1(c.product));
        if (table == QStringLiteral("fornecedor")) {
            EXPECT_TRUE(supplierShown.contains(QStringLiteral("não cadastrado")));
        }
        // Rejecting the review adds no line to the receipt.
        EXPECT_TRUE(s->lines().isEmpty());
        // Cleared so each case counts only its own dialogs and messages.
        modals.opened.clear();
        messages.clear();
    }
}

// Without the right of the register, neither register opens.
TEST_F(NfeReviewScreenTest, TheRegistersOpenOnlyWithTheirRight)
{
    // All rights but the bits of value 1 and 16, which by this test are the ones the supplier and
    // product registers need.
    OperatorRights = 127 & ~1 & ~16;
    auto s = openReceipt();
    pickFile(QStringLiteral("unknown-supplier.xml"));
    messages.decide = [](const vx::MessageCall &c) { return c.mode == QStringLiteral("2") ? QStringLiteral("S") : QStringLiteral("N"); };
    answer(QStringLiteral("TFormImportaNFe"), [&](QDialog &d) {
        buttonFor(&d, QStringLiteral("Cadastrar &Fornecedor"))->click();
        buttonFor(&d, QStringLiteral("Cadastrar &Produto"))->click();
        return int(QDialog::Rejected);
    });
    buttonFor(s.get(), QStringLiteral("Importar NF-e (XML)"))->click();
    settle();
    // One "not authorized" message per register button.
    EXPECT_EQ(messages.texts().count(QStringLiteral("Acesso não autorizado")), 2) << messages.texts().join(u'\n').toStdString();
    EXPECT_FALSE(modals.opened.contains(QStringLiteral("TFormForne")));
    EXPECT_FALSE(modals.opened.contains(QStringLiteral("TFormProd")));
}

TEST_F(NfeReviewScreenTest, AKeyProcessedMeanwhileElsewhereIsRefusedAtProcessingAndNothingIsWritten)
{
    auto s = openReceipt();
    // box-of-12.xml matches fully, so confirming fills one line at once.
    pickFile(QStringLiteral("box-of-12.xml"));
    answer(QStringLiteral("TFormImportaNFe"), [](QDialog &d) {
        buttonFor(&d, QStringLiteral("&Confirmar"))->click();
        return d.result();
    });
    buttonFor(s.get(), QStringLiteral("Importar NF-e (XML)"))->click();
    settle();
    ASSERT_EQ(s->lines().count(), 1);
    // Another workstation processed the same invoice while this one was reviewing it.
    supplierinvoices::RecordProcessed({QStringLiteral("35251278901234000156550010000030031300300033"), QStringLiteral("3003"), 3,
                                       QStringLiteral("OUTRO"), {}});
    buttonFor(s.get(), QStringLiteral("&Processar entrada"))->click();
    settle();
    // Processing refuses with the already-processed message, posts nothing for invoice 3003 and
    // keeps the line on the screen.
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].text.contains(QStringLiteral("já foi processada"))) << messages.calls[0].text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from estfic where nfiscal = 3003")).toInt(), 0);
    EXPECT_EQ(s->lines().count(), 1);
}

// At its first size the review shows the factor, my quantity and my cost without scrolling, and
// every caption and every text but the descriptions whole, even beside a long supplier code.
TEST_F(NfeReviewScreenTest, TheGridFitsTheDialogAtItsFirstSize)
{
    for (const char *file : {"discount-freight.xml", "sem-gtin.xml"}) {
        SCOPED_TRACE(file);
        nfe::Review r = nfe::PrepareReview(nfe::ReadInvoiceFile(nfetest::kCasesDir + u'/' + QString::fromLatin1(file)));
        // A long supplier code in row 0 checks that the other columns keep their room; that row is
        // skipped when the code column's texts are checked below.
        r.invoice.items[0].code = QStringLiteral("COD-FORNECEDOR-MUITO-LONGO-0123456789-0123456789");
        TFormImportaNFe d(r);
        vxtest::showAndActivate(&d);
        settle();
        // A screenshot is saved only when VX_SCREENSHOT_DIR is set.
        if (const QByteArray dir = qgetenv("VX_SCREENSHOT_DIR"); !dir.isEmpty())
            d.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/nfe-review-") + QString::fromLatin1(file) + QStringLiteral(".png"));
        auto *grid = child<QTableWidget>(&d, "GridItens");
        QHeaderView *header = grid->horizontalHeader();
        // No horizontal scrolling, and the factor, quantity, cost and total columns end within the
        // viewport.
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
        for (int col : {TFormImportaNFe::ColFactor, TFormImportaNFe::ColMyQuantity, TFormImportaNFe::ColMyCost, TFormImportaNFe::ColTotal})
            EXPECT_LE(grid->columnViewportPosition(col) + grid->columnWidth(col), grid->viewport()->width()) << col;
        const QFontMetrics fm(grid->font());
        for (int col = 0; col < TFormImportaNFe::ColumnCount; ++col) {
            // Each header section is at least its size hint, so every caption shows whole.
            EXPECT_GE(header->sectionSize(col), header->sectionSizeHint(col)) << header->model()->headerData(col, Qt::Horizontal).toString().toStdString();
            if (col == TFormImportaNFe::ColDescription || col == TFormImportaNFe::ColName)
                continue;
            // Every text but descriptions and names is narrower than its column; in the code
            // column row 0, with the long code, is not checked.
            for (int row = col == TFormImportaNFe::ColCode ? 1 : 0; row < grid->rowCount(); ++row)
                EXPECT_LT(fm.horizontalAdvance(grid->item(row, col)->text()), header->sectionSize(col)) << grid->item(row, col)->text().toStdString();
        }
        // The description still gets more than twelve Ms of width.
        EXPECT_GT(header->sectionSize(TFormImportaNFe::ColDescription), fm.horizontalAdvance(QString(12, u'M')));
    }
}

} // namespace
