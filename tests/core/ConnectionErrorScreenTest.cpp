/*
 * Builds TFormErro for a set server address and checks its fixed window caption and the text of
 * its labels, in the order findChildren returns them, one of them quoting the address.
 * ServerAddress is set before the form is made and cleared after, so the address does not carry
 * into other tests.
 */
#include "app/CalendarScreen.h"
#include "platform/ConnectionErrorScreen.h"
#include "platform/MessageScreen.h"
#include "core/Session.h"
#include "platform/Seams.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

TEST(ConnectionDialogTest, TextsAndCaption)
{
    ServerAddress = QStringLiteral("192.168.0.10");
    TFormErro erro(ServerAddress);
    EXPECT_EQ(erro.windowTitle(), QStringLiteral(".: Problema da Conexão :."));
    QStringList texts;
    for (auto *l : erro.findChildren<QLabel *>())
        texts << l->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Erro ao Conectar com o servidor"), QStringLiteral("IP do servidor : 192.168.0.10"),
                                  QStringLiteral("Verificar se o computador esta conectado a rede local "),
                                  QStringLiteral("Se esse computador for o servidor click em Conectar"),
                                  QStringLiteral("Se for um terminal aborte e verifique as conexão /hub e tente novamente")}));
    ServerAddress.clear();
}

