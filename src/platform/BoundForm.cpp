/*
 * Ties the QLineEdits of a screen to the columns of a MemTable's current row. The constructor
 * finds each box by object name, gives number and whole-number boxes validators, and hooks every
 * box's edits and focus loss. Editing marks a box in m_typed. Leaving a box runs commitBox, which
 * converts its text into m_edit by column. post commits every typed box and then writes m_edit
 * into the row, while show drops both sets and redraws from the row. reload keeps the user's
 * pending row edits and the current key across a fresh read of the rows.
 */
#include "platform/BoundForm.h"
#include "base/Errors.h"
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "platform/MaskEdit.h"
#include "base/MemTable.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

namespace vx {

namespace {

// Letters never get into a number box, typed or pasted, but for an exponent ("1e3"): dropping its
// "e" would store another number than the one typed. Where a typed "." becomes ",", the
// validator does it; elsewhere a point stays visible and is refused when the box is posted,
// since "1.500" may mean fifteen hundred or one and a half.
class NumberValidator : public QValidator {
public:
    NumberValidator(bool dotToComma, QObject *parent) : QValidator(parent), m_dotToComma(dotToComma) {}
    // With dotToComma, "1.5" is turned into "1,5" before the shape check. "1,5e3" is acceptable
    // and "12a" is invalid, so the letter never enters the box.
    State validate(QString &input, int &) const override
    {
        if (m_dotToComma)
            input.replace(u'.', DecimalSeparator);
        // The pattern also matches an empty text or a lone sign, so a box can be emptied and a
        // number started with "-".
        static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9.,]*([eE][+-]?[0-9]*)?$"));
        return shape.match(input).hasMatch() ? Acceptable : Invalid;
    }

private:
    bool m_dotToComma;
};

// A null column or mask name becomes an empty QString.
QString latin(const char *s) { return s ? QString::fromLatin1(s) : QString(); }

QString captionOr(const QLineEdit *box, const QString &fallback)
{
    const QString c = boxCaption(box);
    return c.isEmpty() ? fallback : c;
}

} // namespace

BoundForm::BoundForm(QWidget *screen, MemTable &rows, const QVector<BoundField> &fields, const QString &keyColumn)
    : QObject(screen), m_screen(screen), m_rows(rows), m_key(keyColumn)
{
    for (const BoundField &f : fields) {
        auto *box = screen->findChild<QLineEdit *>(latin(f.box));
        if (!box)
            qFatal("%s has no box %s", screen->metaObject()->className(), f.box);
        // Column names are upper-cased here, and every later lookup compares them upper-cased or
        // case-insensitively.
        m_bound.push_back({f, latin(f.column).toUpper(), box, captionOr(box, latin(f.column))});
    }
    for (int i = 0; i < m_bound.size(); ++i) {
        const BoundField &f = m_bound[i].field;
        QLineEdit *box = m_bound[i].box;
        if (f.kind == BoundField::Number)
            box->setValidator(new NumberValidator(f.dotToComma, box));
        else if (f.kind == BoundField::Whole)
            // As in a number box, a decimal or an exponent stays as typed and is refused on
            // leaving: dropping its "," or "e" would store another number ("12,5" as 125).
            box->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9.,]*([eE][+-]?[0-9]*)?")), box));
        // Only text boxes are rewritten on each edit; number boxes rely on their validator
        // instead.
        const bool transforms = f.kind == BoundField::Text && (f.charCase != BoundField::AsTyped || f.dotToComma);
        connect(box, &QLineEdit::textEdited, this, [this, i, transforms, box] {
            // textEdited fires only for user edits, not for setText, so boxes filled by showOne
            // are never marked as typed.
            m_typed.insert(i);
            if (!transforms)
                return;
            // The box's text rather than the signal's: an earlier handler may have changed it.
            const QString typed = box->text();
            const BoundField &f = m_bound[i].field;
            QString t = f.charCase == BoundField::Upper ? typed.toUpper()
                        : f.charCase == BoundField::Lower ? typed.toLower()
                                                          : typed;
            if (f.dotToComma)
                t.replace(u'.', DecimalSeparator);
            if (t != typed) {
                // setText moves the cursor to the end, so its position is saved and restored to
                // keep typing in place.
                const int pos = box->cursorPosition();
                box->setText(t);
                box->setCursorPosition(pos);
            }
        });
        // Left for a command or the grid, the action itself posts and reports a value it
        // cannot take; reporting here as well would say it twice.
        events::onExit(box, [this, i](Qt::FocusReason) { commitBox(m_bound[i], !leavingForAnAction()); });
    }
}

void BoundForm::setColumnWidths(const QHash<QString, int> &widths)
{
    // Widths are looked up by the upper-cased column name, so the map's keys must be upper case
    // too.
    for (Bound &b : m_bound)
        if (b.field.kind == BoundField::Text && widths.contains(b.column))
            b.box->setMaxLength(widths.value(b.column));
}

bool BoundForm::hasRow() const { return m_rows.currentRow() >= 0; }

bool BoundForm::typed(const QString &column) const
{
    for (int i : m_typed)
        if (m_bound[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QLineEdit *BoundForm::box(const QString &column) const
{
    for (const Bound &b : m_bound)
        if (b.column.compare(column, Qt::CaseInsensitive) == 0)
            return b.box;
    return nullptr;
}

QVariant BoundForm::value(const QString &column) const
{
    // The edit wins over the row; with no current row and no edit the result is an invalid
    // QVariant.
    const QString c = column.toUpper();
    if (m_edit.contains(c))
        return m_edit.value(c);
    return hasRow() ? m_rows.value(c) : QVariant();
}

QString BoundForm::display(const Bound &b) const
{
    const QVariant v = value(b.column);
    if (v.isNull())
        return {};
    switch (b.field.kind) {
    case BoundField::Number:
        // A null value shows as an empty box. A number uses the field's mask when one is given,
        // otherwise the general format.
        return b.field.mask ? FormatFloat(latin(b.field.mask), v.toDouble()) : FloatToStr(v.toDouble());
    case BoundField::Date:
        return DateToStr(v.toDate());
    case BoundField::Whole:
    case BoundField::Text:
        break;
    }
    return v.toString();
}

QString BoundForm::boxText(const Bound &b) const
{
    // Date fields must name a MaskEdit, because the cast is unchecked.
    return b.field.kind == BoundField::Date ? static_cast<MaskEdit *>(b.box)->maskedText() : b.box->text();
}

void BoundForm::showOne(Bound &b)
{
    const QString t = display(b);
    if (b.field.kind == BoundField::Date)
        static_cast<MaskEdit *>(b.box)->setMaskedText(t);
    else
        b.box->setText(t);
}

void BoundForm::show()
{
    // Dropping the typed marks and the edit here is what makes cancel() discard changes.
    m_typed.clear();
    m_edit.clear();
    const bool any = hasRow();
    for (Bound &b : m_bound) {
        showOne(b);
        // Read-only rather than disabled: the boxes still take the focus the screen gives them.
        b.box->setReadOnly(!any);
    }
    emit shown();
}

bool BoundForm::leavingForAnAction() const
{
    // This is true only when the new focus is a button or an item view inside this screen.
    QWidget *to = QApplication::focusWidget();
    return to && m_screen && m_screen->isAncestorOf(to)
           && (qobject_cast<QAbstractButton *>(to) || qobject_cast<QAbstractItemView *>(to));
}

bool BoundForm::commitBox(Bound &b, bool report)
{
    // The index comes from pointer arithmetic, so b must be an element of m_bound.
    const int index = int(&b - m_bound.data());
    // A box not typed into since it was shown, or any box when there is no row, commits nothing
    // and succeeds.
    if (!m_typed.contains(index) || !hasRow())
        return true;
    const QString t = boxText(b);
    QVariant v;
    bool ok = true;
    switch (b.field.kind) {
    case BoundField::Text:
        // Empty text leaves v invalid, which clears the column rather than storing "".
        if (!t.isEmpty())
            v = t;
        break;
    case BoundField::Whole:
        if (!t.trimmed().isEmpty())
            v = t.trimmed().toInt(&ok);
        break;
    case BoundField::Number: {
        double d = 0;
        if (!t.trimmed().isEmpty()) {
            ok = TryStrToFloat(t.trimmed(), d);
            v = d;
        }
        break;
    }
    case BoundField::Date: {
        QString digits = t;
        // Mask blanks and separators are stripped first, so an untouched date mask counts as empty
        // and stores a null date.
        digits.remove(u' ').remove(DateSeparator);
        QDate d;
        if (!digits.isEmpty()) {
            ok = TryStrToDate(t, d);
            v = d;
        }
        break;
    }
    }
    if (!ok) {
        if (report) {
            const QString text = b.field.kind == BoundField::Date
                                     ? QStringLiteral("A data \"%1\" digitada em %2 não é válida.\nDigite a data como dd/mm/aa.")
                                           .arg(t, b.caption)
                                     : b.field.kind == BoundField::Whole
                                     ? QStringLiteral("O valor \"%1\" digitado em %2 não é um número inteiro.").arg(t, b.caption)
                                     : QStringLiteral("O valor \"%1\" digitado em %2 não é um número.").arg(t, b.caption);
            showMessage({QStringLiteral("Atenção"), text, QStringLiteral("1"), QString()});
            b.box->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    m_typed.remove(index);
    // The old value is read before the insert, so changed fires only on a real change. For
    // example, "6,20" typed over 6.2 emits nothing.
    const QVariant before = value(b.column);
    m_edit.insert(b.column, v);
    // Shown again as the column shows it ("6,2" becomes "6,20" in a money box), and in every
    // other box bound to the same column.
    for (Bound &other : m_bound)
        if (other.column == b.column && (&other == &b || !m_typed.contains(int(&other - m_bound.data()))))
            showOne(other);
    if (before != v || before.isNull() != v.isNull())
        emit changed(b.column);
    return true;
}

bool BoundForm::post()
{
    // The first box that fails stops the post. Boxes committed before it stay in m_edit but are
    // not written to the row.
    for (Bound &b : m_bound)
        if (!commitBox(b, true))
            return false;
    if (hasRow())
        for (auto it = m_edit.cbegin(); it != m_edit.cend(); ++it)
            m_rows.setValue(it.key(), it.value());
    m_edit.clear();
    return true;
}

void BoundForm::postQuietly()
{
    for (Bound &b : m_bound)
        if (!commitBox(b, false)) {
            // The failing box's typing is dropped and the row's value is shown again, so the post
            // call below cannot fail on it.
            m_typed.remove(int(&b - m_bound.data()));
            showOne(b);
        }
    post();
}

void BoundForm::reload(const std::function<void()> &load, const QVariant &currentKey)
{
    postQuietly();
    const QVariant keep = currentKey.isValid() ? currentKey : (hasRow() ? m_rows.value(m_key) : QVariant());
    // Pending edits are captured before load replaces the rows and are put back onto them by key
    // afterwards.
    const QVector<MemTable::PendingEdit> pending = m_rows.pendingEdits(m_key);
    load();
    m_rows.reapply(pending, m_key);
    // A null or missing key leaves the current row wherever load put it.
    if (keep.isValid() && !keep.isNull())
        m_rows.locate(m_key, keep);
    show();
}

void BoundForm::setValue(const QString &column, const QVariant &v)
{
    // Without a row the value is ignored; otherwise each bound box loses its typed mark and shows
    // the new value.
    if (!hasRow())
        return;
    const QString c = column.toUpper();
    const QVariant before = value(c);
    m_edit.insert(c, v);
    for (Bound &b : m_bound)
        if (b.column == c) {
            m_typed.remove(int(&b - m_bound.data()));
            showOne(b);
        }
    if (before != v || before.isNull() != v.isNull())
        emit changed(c);
}

} // namespace vx
