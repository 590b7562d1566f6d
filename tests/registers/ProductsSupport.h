#pragma once
// Helpers shared by the product tests: small fixtures written straight to the database and
// the register opened as the main window opens it.
#include "data/LedgerFixture.h"
#include "support/TestSupport.h"

#include "registers/InitialStockScreen.h"
#include "registers/ProductLookup.h"
#include "registers/ProductScreen.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTest>

// Readable failures: texts print as text, not as bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

namespace productstest {

class ProductsTest : public stocktest::LedgerTest {
protected:
    int productCount(const QString &code)
    {
        return scalar(QStringLiteral("select count(*) from produtos where codigo = ?"), {code}).toInt();
    }
    QVariant column(const QString &code, const QString &name)
    {
        return scalar(QStringLiteral("select ") + name + QStringLiteral(" from produtos where codigo = ?"), {code});
    }

    // From now on a screen of this class is answered by this handler alone.
    void answerModal(const QString &className, std::function<int(QDialog &)> handler)
    {
        modals.handlers[className].clear();
        modals.on(className, std::move(handler));
    }

    // Answers the initial-stock dialog with a quantity, confirming.
    void answerInitialStock(const QString &quantity)
    {
        answerModal(QStringLiteral("TFormEstIni"), [quantity](QDialog &d) {
            auto &e = static_cast<TFormEstIni &>(d);
            vxtest::child<QLineEdit>(&e, "Edit1")->setText(quantity);
            vxtest::child<QPushButton>(&e, "BitBtn1")->click();
            return d.result();
        });
    }

    // The register as the main window opens it; the opening lookup returns `chosen` (or its
    // first row when empty).
    std::unique_ptr<TFormProd> openRegister(const QString &chosen = QString())
    {
        modals.on(QStringLiteral("TFormLcPro"), [chosen](QDialog &d) {
            auto &lookup = static_cast<TFormLcPro &>(d);
            if (!chosen.isEmpty()) {
                vxtest::child<QRadioButton>(&lookup, "RadioButton2")->click();
                vxtest::typeText(vxtest::child<QLineEdit>(&lookup, "Edit1"), chosen);
            }
            lookup.reject();
            return int(QDialog::Rejected);
        });
        auto screen = std::make_unique<TFormProd>();
        vxtest::showAndActivate(screen.get());
        return screen;
    }

    template <class W = QLineEdit>
    static W *child(QWidget &screen, const char *name)
    {
        W *w = screen.findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Types into the code box and leaves it with Enter, as the user does.
    static void enterCode(TFormProd &screen, const QString &code)
    {
        QLineEdit *box = vxtest::child<QLineEdit>(&screen, "Edit1");
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        box->del();
        vxtest::typeText(box, code);
        vxtest::pressKey(box, Qt::Key_Return);
    }

    // Replaces a box's text by typing, then leaves it with Enter.
    static void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        vxtest::pressKey(box, Qt::Key_Delete);
        vxtest::typeText(box, text);
        vxtest::pressKey(box, Qt::Key_Return);
    }

    static void click(QWidget &screen, const char *button)
    {
        QPushButton *b = child<QPushButton>(screen, button);
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

} // namespace productstest
