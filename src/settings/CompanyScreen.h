#pragma once
// TFormEmpresa, "Cadastro da Empresa": the company record, edited on a copy and written on
// "Retornar". The model screen: a new screen starts as a copy of this one.
#include <QDialog>
#include <memory>

namespace vx {
class BoundForm;
class MemTable;
} // namespace vx
namespace Ui {
class TFormEmpresa;
}

class TFormEmpresa : public QDialog {
    Q_OBJECT
public:
    explicit TFormEmpresa(QWidget *parent = nullptr);   // FormCreate
    ~TFormEmpresa() override;

    void BitBtn1Click();                  // "Retornar": saves and closes
    void done(int result) override;       // FormClose

private:
    std::unique_ptr<Ui::TFormEmpresa> ui;
    vx::MemTable *m_copy;
    vx::BoundForm *m_form;
};
