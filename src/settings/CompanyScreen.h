#pragma once
// The company record: the single EMPRESA row, edited on a copy and written on "Retornar".
#include <QDialog>
#include <memory>

class QLineEdit;
namespace vx {
class MemTable;
}
namespace Ui {
class TFormEmpresa;
}

class TFormEmpresa : public QDialog {
    Q_OBJECT
public:
    explicit TFormEmpresa(QWidget *parent = nullptr);
    ~TFormEmpresa() override;

    QLineEdit *box(int n) const;          // DBEdit1 .. DBEdit6
    vx::MemTable &copy() const { return *m_copy; }

    void BitBtn1Click();                  // "Retornar": saves and closes
    void done(int result) override;       // FormClose

private:
    std::unique_ptr<Ui::TFormEmpresa> ui;
    vx::MemTable *m_copy;
    QList<QLineEdit *> m_boxes;
    bool m_typed[6] = {};
};
