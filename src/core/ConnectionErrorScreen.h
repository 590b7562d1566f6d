#pragma once
#include <QDialog>

class QPushButton;

// Shown when the server in SetupRede.Ini cannot be reached: "Abortar" ends the program,
// "Conectar" goes on with the local database file.
class TFormErro : public QDialog {
    Q_OBJECT
public:
    explicit TFormErro(QWidget *parent = nullptr);
    QPushButton *BtnAbortar;
    QPushButton *BtnConectar;
};
