#pragma once
// TFormErro, ".: Problema da Conexão :.": shown when the server in SetupRede.Ini cannot be
// reached. "Abortar" ends the program, "Conectar" goes on with the local database file.
#include <QDialog>
#include <QString>

class TFormErro : public QDialog {
    Q_OBJECT
public:
    explicit TFormErro(const QString &serverAddress, QWidget *parent = nullptr);
};
