#pragma once
// vx::MaskEdit: the masked date box "  /  /  ".
#include <QLineEdit>

namespace vx {

// The masked date box: mask "!99/99/00;1;_". Its text reads as the system expects: blanks
// stay as spaces and the separators are kept, so an empty box is "  /  /  ". QLineEdit::text()
// with an input mask drops the blanks ("//"); screens read maskedText() and never text().
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget *parent = nullptr);
    QString maskedText() const;
    void setMaskedText(const QString &text);
    void clearDate() { setMaskedText(QString()); }
};

} // namespace vx
