#pragma once
// labels::CodeRangeScreen: what the label screens for a range of products share: the first
// and last code boxes ("Codigo" ... "a") preset to the lowest and highest code, a numeric code
// written with six digits on leaving its box, and "Confirmar" reading the range.
#include "data/builders/LabelBuilders.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace labels {

class CodeRangeScreen : public QDialog {
    Q_OBJECT
public:
    void Edit1Exit();
    void Edit2Exit();

protected:
    using QDialog::QDialog;
    // After setupUi: the boxes, the button that prints, and the control Enter in the last box
    // moves to.
    void bindRange(QLineEdit *first, QLineEdit *last, QPushButton *confirm, const char *afterLast);
    // "Confirmar": the button is off while the products of the range are read and printed;
    // then the screen closes.
    void printRange(const std::function<void(const QVector<LabelProduct> &)> &print);

private:
    QLineEdit *m_first = nullptr;
    QLineEdit *m_last = nullptr;
    QPushButton *m_confirm = nullptr;
};

} // namespace labels
