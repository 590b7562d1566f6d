#pragma once
// The one database-wide option: whether stock may go negative (EMPRESA.SCL1).
#include <QDialog>
#include <memory>

class QCheckBox;
class QPushButton;

namespace Ui {
class TFormCFG;
}


class TFormCFG : public QDialog {
    Q_OBJECT
public:
    explicit TFormCFG(QWidget *parent = nullptr);
    ~TFormCFG() override;

    QCheckBox *CheckBox1() const;
    QPushButton *BitBtn1() const;

    void BitBtn1Click();   // "Confirmar"

private:
    void FormCreate();

    std::unique_ptr<Ui::TFormCFG> ui;
};
