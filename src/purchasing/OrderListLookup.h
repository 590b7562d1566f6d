#pragma once
// TFormVerPedComp, "Ver pedidos pendentes": the list of purchase orders, newest first. However it
// closes, SelectedCode holds the highlighted order's number (empty when there is none).
#include <QDialog>

class QTableView;
namespace vx {
class MemTable;
}

class TFormVerPedComp : public QDialog {
    Q_OBJECT
public:
    explicit TFormVerPedComp(QWidget *parent = nullptr);   // FormCreate
    vx::MemTable &rows() const { return *m_rows; }
    void done(int result) override;                       // FormClose: SelectedCode

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    vx::MemTable *m_rows;
    QTableView *DBGrid1;
};
