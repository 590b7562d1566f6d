#include "platform/ConnectionErrorScreen.h"
#include "platform/Seams.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Modal dialog telling that the connection to the server failed and showing its address. "Abortar"
// asks the application to end and rejects the dialog, while "Conectar" accepts it so the caller
// can try again.
TFormErro::TFormErro(const QString &serverAddress, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormErro"));
    setWindowTitle(QStringLiteral(".: Problema da Conexão :."));
    auto *l = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Erro ao Conectar com o servidor"), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: #800000;"));
    l->addWidget(title);
    l->addWidget(new QLabel(QStringLiteral("IP do servidor : ") + serverAddress, this));
    l->addWidget(new QLabel(QStringLiteral("Verificar se o computador esta conectado a rede local "), this));
    l->addWidget(new QLabel(QStringLiteral("Se esse computador for o servidor click em Conectar"), this));
    l->addWidget(new QLabel(QStringLiteral("Se for um terminal aborte e verifique as conexão /hub e tente novamente"), this));
    auto *row = new QHBoxLayout();
    auto *BtnAbortar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abortar"), this);
    BtnAbortar->setObjectName(QStringLiteral("BtnAbortar"));
    auto *BtnConectar = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Conectar"), this);
    BtnConectar->setObjectName(QStringLiteral("BtnConectar"));
    row->addWidget(BtnAbortar);
    row->addStretch();
    row->addWidget(BtnConectar);
    l->addLayout(row);
    connect(BtnAbortar, &QPushButton::clicked, this, [this] {
        // The end is requested before the dialog closes, so code that resumes after it can already
        // see the request.
        vx::requestApplicationEnd();
        done(QDialog::Rejected);
    });
    connect(BtnConectar, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}
