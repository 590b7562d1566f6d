#pragma once
// TFormManSen, "Manutenção de Senha": the users table TRAMELA kept from one screen, each user's
// name, password, master flag and rights.
#include <QDialog>
#include <QVector>
#include <memory>

namespace vx {
class BoundForm;
class MemTable;
} // namespace vx
namespace Ui {
class TFormManSen;
}

class TFormManSen : public QDialog {
    Q_OBJECT
public:
    explicit TFormManSen(QWidget *parent = nullptr);   // FormCreate
    ~TFormManSen() override;

    vx::MemTable &users() const { return *m_users; }

    void done(int result) override;       // FormClose

    void BitBtn1Click();                   // "&Retornar"
    void BitBtn2Click();                   // "&Excluir"
    void BitBtn3Click();                   // "&Novo"
    void BitBtn4Click();                   // loads the rights boxes from the current row
    void BitBtn5Click();                   // "&Confirmar"

private:
    void reloadUsers();
    void gridRowChanged(int row);
    void selectGridRow(int row);
    QVector<bool> ticks() const;
    void setTicks(const QVector<bool> &ticked);

    std::unique_ptr<Ui::TFormManSen> ui;
    vx::MemTable *m_users;
    vx::BoundForm *m_form;
    bool m_closed = false;
};
