#include "core/DataScope.h"

#include <gtest/gtest.h>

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
        const QString m = RefusalMessage(QStringLiteral("As alterações do cliente"), vx::DbError(QString::fromUtf8(c.db)));
        EXPECT_TRUE(m.startsWith(QString::fromUtf8("As alterações do cliente não foram gravadas.\n"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.why))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.db))) << m.toStdString();
    }
}

