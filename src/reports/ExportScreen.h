#pragma once
// TFormExpExcel, "Exporta para Excel": writes the product or supplier list as a semicolon-
// separated file under C:\Tramela for a spreadsheet, and offers to show it.
#include <QDialog>
#include <memory>

namespace Ui {
class TFormExpExcel;
}
namespace reports {
struct ExportList;
}

class TFormExpExcel : public QDialog {
    Q_OBJECT
public:
    explicit TFormExpExcel(QWidget *parent = nullptr);   // FormCreate
    ~TFormExpExcel() override;

    void BitBtn1Click();                  // "Exportar Arquivo de Produtos"
    void BitBtn2Click();                  // "Exportar Arquivo de Fornecedores"
    void BitBtn3Click();                  // "Retornar"

private:
    void exportList(const reports::ExportList &list);

    std::unique_ptr<Ui::TFormExpExcel> ui;
};
