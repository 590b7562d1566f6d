#pragma once
// TFormLcPro, "Localiza Produto": the product lookup.
// The first 20 products by name on opening, then the first 25 whose name (or code) contains the
// typed text, on every change. However it closes, SelectedCode holds the highlighted code, or an
// empty text when the list is empty: there is no cancel.
#include <QDialog>
#include <memory>
#include <optional>
#include <utility>

namespace vx {
class MemTable;
}
namespace Ui {
class TFormLcPro;
}

class TFormLcPro : public QDialog {
    Q_OBJECT
public:
    explicit TFormLcPro(QWidget *parent = nullptr);   // FormCreate
    ~TFormLcPro() override;

    vx::MemTable &rows() const { return *m_rows; }

    void done(int result) override;    // FormClose: SelectedCode

    void Edit1Change();                // search on every change of the text
    void RadioGroup1Click();           // the other option: empty the box and search again

private:
    void load(const std::optional<QString> &pattern);   // the first by name when none
    void showChosen();

    std::unique_ptr<Ui::TFormLcPro> ui;
    vx::MemTable *m_rows;
    std::optional<std::pair<bool, QString>> m_last;     // by code, and the pattern last listed
};
