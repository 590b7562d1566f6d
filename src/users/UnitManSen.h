#pragma once
// Users and their rights: the users table TRAMELA kept from one screen.
#include <QDialog>
#include <QString>
#include <QVector>
#include <memory>
#include <stdexcept>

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

namespace mansen {

// Longest name TRAMELA.NOME holds.
inline constexpr int kNameWidth = 15;

// The rights boxes from top to bottom carry these bits.
inline constexpr int kRightBits[7] = {1, 2, 4, 8, 16, 32, 64};

// Sum of the bits whose box is ticked; a null or missing mask counts as 0 when loading.
int MaskFromTicks(const QVector<bool> &ticked);
QVector<bool> TicksFromMask(int mask);

// Loads every user into `users` through the users query, which is left closed.
void LoadUsers(vx::MemTable &users);

// Draws an id from the generator SENHA and inserts a row holding only that id.
qint64 InsertBlankUser();

// What the operator typed for the current user. An empty password box keeps the stored password.
struct UserEdits {
    QString name;
    QString password;
    QString master;
};

// Thrown when a name does not fit TRAMELA.NOME; nothing is written.
class NameTooLong : public std::runtime_error {
public:
    NameTooLong() : std::runtime_error("name too long") {}
};

// Writes the changed name, master flag and (hashed) password of the current row by its ID.
// Database refusals are swallowed, as the screen always did; a name that would not fit throws
// NameTooLong before anything is written.
void SaveUserEdits(vx::MemTable &users, const UserEdits &edits);

// Stores the rights mask of the user `id`; database errors reach the caller.
void StoreRights(qint64 id, int mask);

void DeleteUser(qint64 id);

// Rows made by "&Novo" and never named.
void DeleteUnnamedUsers();

} // namespace mansen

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
