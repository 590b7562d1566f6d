#pragma once
// vx::BoundForm: the boxes of a screen bound to the columns of a working set's current row.
// Leaving a box puts what was typed into the row's edit (with the conversion message when it
// does not convert); the edit is posted into the row before the screen moves to another row
// or confirms, and cancelling drops it. Posted values stay in the row, pending, until the
// screen writes them, and survive the row set being read again.
#include <QObject>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QVector>
#include <functional>

class QLineEdit;
class QWidget;

namespace vx {

class MemTable;

struct BoundField {
    enum Kind { Text, Number, Whole, Date };
    enum Case { Upper, Lower, AsTyped };
    const char *box = nullptr;      // object name of the box in the layout (a MaskEdit for a date)
    const char *column = nullptr;
    Kind kind = Text;
    Case charCase = Upper;          // what typed letters become
    bool dotToComma = false;        // a typed "." becomes ","
    const char *mask = nullptr;     // how a number shows (FormatFloat); the general format when null
};

class BoundForm : public QObject {
    Q_OBJECT
public:
    BoundForm(QWidget *screen, MemTable &rows, const QVector<BoundField> &fields,
              const QString &keyColumn = QStringLiteral("ID"));

    // Text boxes never take more characters than their column holds.
    void setColumnWidths(const QHash<QString, int> &widths);

    // The current row into the boxes; its edit is dropped. Without a current row the boxes are
    // empty and read-only (they still take the focus).
    void show();

    // Posts the edit, every box typed into included, into the row. A value that does not
    // convert is told (naming the box by its caption), the focus goes back to it, and false is
    // returned with nothing posted.
    bool post();
    // Posts what converts; a box whose text does not convert shows the row's value again.
    void postQuietly();
    // Drops the edit (the boxes show the row again).
    void cancel() { show(); }
    bool isEditing() const { return !m_typed.isEmpty() || !m_edit.isEmpty(); }

    // A column as the screen shows it: the edit's value, else the row's.
    QVariant value(const QString &column) const;

    // Reads the rows again with `load`: the user's pending changes go back onto their rows,
    // and the current row stays current (by key), or the row with `currentKey` when given.
    void reload(const std::function<void()> &load, const QVariant &currentKey = QVariant());

    // Sets a column in the edit as the user's own change (lists, clones), shown in every box
    // bound to it.
    void setValue(const QString &column, const QVariant &value);

    bool hasRow() const;
    bool typed(const QString &column) const;
    QLineEdit *box(const QString &column) const;
    MemTable &rows() const { return m_rows; }

signals:
    void changed(const QString &column);  // the value the screen shows for a column changed
    void shown();                         // the boxes show the current row afresh

private:
    struct Bound {
        BoundField field;
        QString column;
        QLineEdit *box;
        QString caption;
    };

    bool commitBox(Bound &b, bool report);   // typed text -> the edit
    void showOne(Bound &b);
    QString display(const Bound &b) const;
    QString boxText(const Bound &b) const;
    bool leavingForAnAction() const;

    QPointer<QWidget> m_screen;
    MemTable &m_rows;
    QVector<Bound> m_bound;
    QSet<int> m_typed;                   // indexes into m_bound: boxes typed into since shown
    QHash<QString, QVariant> m_edit;     // the current row's edit, by column
    QString m_key;
};

} // namespace vx
