#pragma once
// TFormVerKits, ".: Ver Kits / Composições:.": every kit in code order, read only.
// However it closes, SelectedCode holds the highlighted kit's code (empty without kits), so a
// screen that opens it to choose a kit reads it as it reads the other lookups.
#include <QDialog>
#include <memory>

namespace vx {
class MemTable;
}
namespace Ui {
class TFormVerKits;
}

class TFormVerKits : public QDialog {
    Q_OBJECT
public:
    explicit TFormVerKits(QWidget *parent = nullptr);   // FormCreate
    ~TFormVerKits() override;

    vx::MemTable &rows() const { return *m_rows; }
    void done(int result) override;                     // FormClose: SelectedCode

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TFormVerKits> ui;
    vx::MemTable *m_rows;
};
