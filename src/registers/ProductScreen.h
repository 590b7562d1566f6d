#pragma once
// The product register. Every product is held in a working set; the boxes edit its current
// row and "&Confirme/Atualizar" writes the pending changes back. The code box finds a product
// by its code or creates it, and the stock shown is summed from the ledger.
#include <QDialog>
#include <QHash>
#include <QSet>
#include <QVector>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
namespace vx {
class MemTable;
}
namespace Ui {
class TFormProd;
}

class TFormProd : public QDialog {
    Q_OBJECT
public:
    explicit TFormProd(QWidget *parent = nullptr);   // FormCreate
    ~TFormProd() override;

    vx::MemTable &workingSet() const { return *m_set; }
    QString createdFlag() const { return m_created; }
    QLineEdit *codeBox() const;

    // Makes the product with this code current (the initial-stock dialog does, before writing).
    void positionOn(const QString &code);

    void Edit1Enter();     // the code box receives the focus
    void Edit1Exit();      // the code box is left
    void BitBtn1Click();   // "Novo numeração" / "&Automatico"
    void BitBtn2Click();   // "&Novo"
    void BitBtn3Click();   // "Copiar/Clonar Reg"
    void BitBtn4Click();   // "&Loc p/Nome"
    void BitBtn5Click();   // "&Excluir"
    void BitBtn6Click();   // "&Retornar"
    void BitBtn7Click();   // "Cadastro/Altera &Foto"
    void BitBtn8Click();   // "&Confirme/Atualizar"

    void done(int result) override;   // FormClose

protected:
    void showEvent(QShowEvent *event) override;   // FormShow
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind { Text, Number, Date };
    struct Binding {
        QLineEdit *box;
        QString column;
        Kind kind;
        bool upper;
        bool dotToComma;
        QString format;     // FormatFloat mask of a number box; general format when empty
        QString caption;
    };

    void bindBoxes();
    void setTooltipsAndCaptions();
    void loadLists();
    void loadWorkingSet();
    void reloadWorkingSet(std::optional<int> keepId = std::nullopt);
    void syncGridToCurrent();
    void gridRowChosen(int row);
    void navigate(void (TFormProd::*move)());
    void moveFirst();
    void movePrior();
    void moveNext();
    void moveLast();

    // Boxes and the current row
    void showRowInBoxes();
    void writeField(const QString &column, const QVariant &value, QLineEdit *from = nullptr);
    QString boxText(const Binding &b) const;
    bool commitBox(const Binding &b, bool report);
    bool flushEditors();
    void revertInvalidEditors();
    void reportInvalid(const Binding &b);
    const Binding *bindingOf(QObject *box) const;

    // Displays
    void showCurrentProduct();
    void photoDisplay();
    void stockDisplay();
    void showStockFigure();
    void showMargin();
    void showAverageCost();
    void showCount(const QString &sql, const QString &column);

    void takeFocusFor(QPushButton *button);
    void openInitialStock(const QString &code);
    QString currentCode() const;
    int currentId() const;
    bool hasCurrentRow() const;

    std::unique_ptr<Ui::TFormProd> ui;
    vx::MemTable *m_set;
    QVector<Binding> m_bindings;
    QHash<QString, int> m_widths;
    QHash<int, QSet<QString>> m_edits;   // columns the user changed, by product ID
    QString m_created = QStringLiteral("N");
    bool m_shown = false;
    bool m_closed = false;
    bool m_syncing = false;
    bool m_fillingBoxes = false;
    Qt::FocusReason m_codeExitReason = Qt::OtherFocusReason;
};
