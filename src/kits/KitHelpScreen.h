#pragma once
// TFormAjuCom, "Ajuda - Como utilizar a composição de Pratos / drinks": how kits are used.
#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class TFormAjuCom;
}

class TFormAjuCom : public QDialog {
    Q_OBJECT
public:
    explicit TFormAjuCom(QWidget *parent = nullptr);
    ~TFormAjuCom() override;

    static const QStringList &helpLines();

private:
    std::unique_ptr<Ui::TFormAjuCom> ui;
};
