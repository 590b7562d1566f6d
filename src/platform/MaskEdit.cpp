/*
 * A masked date box whose text is read and written with blanks as spaces, mapped to and from the
 * mask's '_' placeholder.
 */
#include "platform/MaskEdit.h"

namespace vx {

MaskEdit::MaskEdit(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/99;_"));
}

QString MaskEdit::maskedText() const
{
    QString t = displayText();
    t.replace(u'_', u' ');
    return t;
}

void MaskEdit::setMaskedText(const QString &text)
{
    QString t = text;
    t.replace(u' ', u'_');
    setText(t);
}

} // namespace vx
