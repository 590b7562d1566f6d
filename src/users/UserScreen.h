#pragma once
// Users and their rights: the users table TRAMELA kept from one screen.
#include <QDialog>
#include <QString>
#include <QVector>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QPlainTextEdit;

namespace vx {
class MemTable;
}
namespace Ui {
class TFormManSen;
}


class TFormManSen : public QDialog {
    Q_OBJECT
public:
    explicit TFormManSen(QWidget *parent = nullptr);
    ~TFormManSen() override;

    vx::MemTable &users() const { return *m_users; }
    QTableView *DBGrid1() const;
    QLineEdit *DBEdit1() const;
    QLineEdit *DBEdit2() const;
    QLineEdit *DBEdit3() const;
    QCheckBox *checkBox(int index) const;  // 1..7
    QPushButton *BitBtn1() const;
    QPushButton *BitBtn2() const;
    QPushButton *BitBtn3() const;
    QPushButton *BitBtn4() const;
    QPushButton *BitBtn5() const;
    QPlainTextEdit *Memo1() const;

    void done(int result) override;       // FormClose

    void BitBtn1Click();                   // "&Retornar"
    void BitBtn2Click();                   // "&Excluir"
    void BitBtn3Click();                   // "&Novo"
    void BitBtn4Click();                   // loads the rights boxes from the current row
    void BitBtn5Click();                   // "&Confirmar"

private:
    void FormCreate();
    void reloadUsers();
    void showCurrentRow();
    void selectGridRow(int row);
    void gridRowChanged(int row);
    QVector<bool> ticks() const;

    std::unique_ptr<Ui::TFormManSen> ui;
    vx::MemTable *m_users;
    bool m_closed = false;
};
