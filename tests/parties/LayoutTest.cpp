// What holds for every screen of the registers: each box is found by its caption.
#include "PartiesSupport.h"
#include "registers/UnitBusca.h"
#include "registers/UnitBuscaForne.h"
#include "registers/UnitCCustos.h"
#include "registers/UnitCliente.h"
#include "registers/UnitTipos.h"
#include "registers/Unitforne.h"
#include "registers/register_rules.h"
#include "settings/UnitEmpresa.h"

namespace {

// Derives from vxtest::DbTest and adds nothing, so this test runs under that fixture's setup and
// teardown.
class LayoutTest : public vxtest::DbTest {};

TEST_F(LayoutTest, EveryBoxIsTheBuddyOfItsCaption)
{
    // Each entry builds its screen only when called, so the loop makes and destroys one screen at
    // a time instead of holding all seven open together.
    const std::function<std::unique_ptr<QDialog>()> screens[] = {
        [] { return std::make_unique<TFormBusca>(); },   [] { return std::make_unique<TFormBuscaForne>(); },
        [] { return std::make_unique<TFormTipos>(); },   [] { return std::make_unique<TFormCCustos>(); },
        [] { return std::make_unique<TFormCliente>(); }, [] { return std::make_unique<TFormForne>(); },
        [] { return std::make_unique<TFormEmpresa>(); },
    };
    for (const auto &make : screens) {
        auto s = make();
        // A box passes when at least one label has it as buddy and a non-empty caption. A label
        // with empty text that points at the box does not count. Every label is scanned again for
        // each box, so the work is boxes times labels.
        for (QLineEdit *box : s->findChildren<QLineEdit *>()) {
            bool captioned = false;
            for (QLabel *l : s->findChildren<QLabel *>())
                captioned |= l->buddy() == box && !l->text().isEmpty();
            // The failure names the screen's class and the box's object name. A box with no object
            // name is reported by its class alone.
            EXPECT_TRUE(captioned) << s->metaObject()->className() << " " << box->objectName().toStdString();
        }
    }
}

// Accepted inputs are surrounding blanks, leading zeros and a sign. Refused inputs are empty text,
// letters, a decimal comma or point, a hex prefix and an exponent. 2147483647, the largest int,
// passes. 2147483648, one above it, yields no value instead of wrapping.
TEST(RulesTest, WholeCodes)
{
    const struct {
        const char *text;
        std::optional<int> code;
    } cases[] = {{"7", 7},      {" 12 ", 12},     {"000043", 43},    {"-3", -3},  {"+5", 5},
                 {"", {}},      {"X1", {}},       {"1,5", {}},       {"1.5", {}}, {"$1F", {}},
                 {"1e3", {}},   {"2147483647", 2147483647},          {"2147483648", {}}};
    for (const auto &c : cases)
        EXPECT_EQ(registers::WholeCode(QString::fromLatin1(c.text)), c.code) << c.text;
}

TEST(RulesTest, RefusalsAreExplainedInPortuguese)
{
    const struct {
        const char *db, *why;
    } cases[] = {
        {"arithmetic exception, numeric overflow, or string truncation string right truncation",
         "Um dos campos tem mais caracteres do que o permitido."},
        {"conversion error from string \"1,5\"", "Um dos campos tem um valor inválido."},
        {"lock conflict on no wait transaction", "O registro está sendo alterado em outra estação. Tente novamente."},
        {"Unable to complete network request to host", "A conexão com o banco de dados falhou."},
        {"exception 1 E_RECUSA bloqueado", "O banco de dados recusou a gravação."},
    };
    for (const auto &c : cases) {
        // Each refusal must open with the given subject and "não foram gravadas." plus a line
        // break, carry the matching explanation, and repeat the database's own text word for word.
        const QString m = registers::RefusalMessage(QStringLiteral("As alterações do cliente"), vx::DbError(QString::fromUtf8(c.db)));
        EXPECT_TRUE(m.startsWith(QString::fromUtf8("As alterações do cliente não foram gravadas.\n"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.why))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.db))) << m.toStdString();
    }
}

} // namespace
