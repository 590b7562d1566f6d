// A careless or hostile keystroke on any screen the program opens: each input is typed into each
// box, the box is left, and the screen's confirming commands are pressed. Whatever happens, the
// program must not crash, must speak Portuguese, and must change no row it was not asked to.
// The walk follows the screen registry, so a screen is covered as soon as it is registered.
#include "app/AllScreens.h"
#include "data/Schema.h"
#include "core/Session.h"
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "platform/ScreenRegistry.h"
#include "support/TestSupport.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <iostream>
#include <vector>

using namespace vxtest;

// The screen's class name in a failing test's name.
inline void PrintTo(const QString &s, std::ostream *os) { *os << s.toStdString(); }

namespace {

// What a careless or hostile user types. `paste` puts it in through the clipboard, the way
// characters no key produces (control characters) get into a box.
struct Hostile {
    const char *label;
    QString text;
    bool paste = false;
};

const QVector<Hostile> &hostileInputs()
{
    static const QVector<Hostile> inputs = {
        {"quote", QStringLiteral("D'Ávila")},
        {"double quote", QStringLiteral("Polegada 3\" x")},
        {"statement", QStringLiteral("x'; delete from produtos; --")},
        {"semicolons", QStringLiteral(";;")},
        {"accents", QStringLiteral("ÃÇÉ açúcar")},
        {"impossible date", QStringLiteral("31/02/25")},
        {"letters in a number", QStringLiteral("12a,5")},
        {"huge exponent", QStringLiteral("1e308")},
        {"negative zero", QStringLiteral("-0")},
        {"empty", QString()},
        {"blanks", QStringLiteral("     ")},
        {"200 characters", QString(200, u'W')},
        {"control characters", QStringLiteral("A\tB\x01" "C\nD"), true},
        {"outside Windows-1252", QStringLiteral("ΩMEGA 😀 中")},
        {"outside Windows-1252, pasted", QStringLiteral("Ω😀中"), true},
        {"wildcards", QStringLiteral("%_")},
        {"euro (inside Windows-1252)", QStringLiteral("€ 5")},
    };
    return inputs;
}

// English a database or widget toolkit would show; none may reach the user.
const QStringList &untranslated()
{
    static const QStringList words = {
        QStringLiteral("Dynamic SQL Error"), QStringLiteral("arithmetic exception"), QStringLiteral("string right truncation"),
        QStringLiteral("conversion error"), QStringLiteral("is not a valid"), QStringLiteral("Invalid"),
        QStringLiteral("SQL error code"), QStringLiteral("Cannot transliterate"), QStringLiteral("Malformed string"),
        QStringLiteral("numeric overflow"), QStringLiteral("validation error"), QStringLiteral("violation of"),
        QStringLiteral("Token unknown"), QStringLiteral("exception"), QStringLiteral("unknown"), QStringLiteral("error"),
    };
    return words;
}

// The commands that confirm what the screen shows, then the ones that leave it (some screens
// write on leaving). Printing, deleting, clearing, starting another record, leaving the program
// and the like are no part of typing into a box.
QList<QPushButton *> confirmingCommands(QDialog &screen)
{
    static const QRegularExpression confirm(QStringLiteral("confirm|gravar|salvar|atualiz"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression leave(QStringLiteral("retorn"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression no(QStringLiteral("imprim|exclu|limpa|apaga|sair|fechar|backup|restaur|foto|novo"),
                                       QRegularExpression::CaseInsensitiveOption);
    QList<QPushButton *> first, last;
    for (QPushButton *b : screen.findChildren<QPushButton *>()) {
        const QString t = QString(b->text()).remove(u'&');
        if (no.match(t).hasMatch())
            continue;
        if (confirm.match(t).hasMatch())
            first << b;
        else if (leave.match(t).hasMatch())
            last << b;
    }
    return first + last;
}

// The boxes a user can type into, in a fixed order (the layout's).
QWidgetList editableBoxes(QDialog &screen)
{
    QWidgetList out;
    for (QWidget *w : screen.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&screen) || !w->isEnabled() || !(w->focusPolicy() & Qt::ClickFocus))
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            if (e->isReadOnly() || qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
                continue;
            out << w;
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            if (!p->isReadOnly())
                out << w;
        } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
            if (!t->isReadOnly())
                out << w;
        }
    }
    return out;
}

QString boxName(QWidget *box)
{
    QString n = box->objectName();
    if (n.isEmpty() && box->parentWidget())
        n = box->parentWidget()->objectName() + QStringLiteral(" (edit)");
    return n;
}

void putInto(QWidget *box, const Hostile &in)
{
    box->setFocus(Qt::MouseFocusReason);
    if (auto *e = qobject_cast<QLineEdit *>(box)) {
        e->selectAll();
        e->del();
        if (in.paste) {
            QGuiApplication::clipboard()->setText(in.text);
            e->paste();
        } else {
            typeText(e, in.text);
        }
    } else {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        if (in.paste) {
            QGuiApplication::clipboard()->setText(in.text);
            if (auto *p = qobject_cast<QPlainTextEdit *>(box))
                p->paste();
            else if (auto *t = qobject_cast<QTextEdit *>(box))
                t->paste();
        } else {
            typeText(box, in.text);
        }
    }
}

// Every row of every table, as text, for telling which rows a step changed.
using Snapshot = QHash<QString, QStringList>;

QString cellText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("<null>");
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toHex());
    default:
        return v.toString();
    }
}

struct Change {
    QStringList removed; // rows no longer there (changed or deleted)
    QStringList added;   // rows that are new (changed or inserted)
};

QHash<QString, Change> differences(const Snapshot &before, const Snapshot &after)
{
    QHash<QString, Change> out;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        QHash<QString, int> count;
        for (const QString &r : before.value(it.key()))
            ++count[r];
        Change c;
        for (const QString &r : it.value())
            if (count.value(r) > 0)
                --count[r];
            else
                c.added << r;
        for (auto k = count.cbegin(); k != count.cend(); ++k)
            for (int i = 0; i < k.value(); ++i)
                c.removed << k.key();
        if (!c.added.isEmpty() || !c.removed.isEmpty())
            out.insert(it.key(), c);
    }
    return out;
}

const char kSeparator = '\x1f';

class HostileInputTest : public DbTest, public ::testing::WithParamInterface<QString> {
protected:
    bool demoData() const override { return true; }

    void SetUp() override
    {
        DbTest::SetUp();
        // The program's own tables, as every start makes them, for the screens that read them on
        // opening or on their commands (the others' walks stay as short as they were).
        if (GetParam() == QStringLiteral("TFormSugCompra") || GetParam() == QStringLiteral("TFormCFG"))
            UpgradeSchema();
        vx::clearScreens();
        RegisterScreens();
        // A question is answered "S" (register what was typed) unless it is about deleting or
        // clearing, and every screen another opens is turned down, so no step deletes or clears.
        messages.decide = [](const vx::MessageCall &c) {
            static const QRegularExpression destroys(QStringLiteral("exclu|limp|apag|zera|elimin|remov|substitu"),
                                                     QRegularExpression::CaseInsensitiveOption);
            return destroys.match(c.title + u' ' + c.text).hasMatch() ? QStringLiteral("N") : QStringLiteral("S");
        };
        modals.fallback = [](QDialog &) { return int(QDialog::Rejected); };
        for (const QVariantList &r : rows(QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                                                         "where rdb$system_flag = 0 and rdb$view_blr is null")))
            m_tables << r.value(0).toString();
    }

    void TearDown() override
    {
        vx::clearScreens();
        DbTest::TearDown();
    }

    Snapshot snapshot()
    {
        Snapshot s;
        for (const QString &t : m_tables) {
            QStringList &out = s[t];
            for (const QVariantList &r : rows(QStringLiteral("select * from ") + t)) {
                QStringList cells;
                for (const QVariant &v : r)
                    cells << cellText(v);
                out << cells.join(QChar::fromLatin1(kSeparator));
            }
        }
        return s;
    }

    // What a step may leave behind: Portuguese words only, and at most the edited row (with its
    // audit line) per table; nothing deleted, nothing mangled.
    void check(const QString &step, const Hostile &in, const Snapshot &before, const Snapshot &after)
    {
        // The error box is the system's way to refuse some entries (a date it cannot read), but
        // in Portuguese like every message.
        const QStringList shown = messages.texts() + errors;
        for (const QString &text : shown) {
            for (const QString &w : untranslated()) {
                EXPECT_FALSE(text.contains(w, Qt::CaseInsensitive))
                    << step.toStdString() << ": shown untranslated \"" << w.toStdString() << "\": " << text.toStdString();
            }
        }
        messages.clear();
        errors.clear();

        const auto diff = differences(before, after);
        for (auto it = diff.cbegin(); it != diff.cend(); ++it) {
            const QString where = step + QStringLiteral(" table ") + it.key();
            const Change &c = it.value();
            EXPECT_LE(c.removed.size(), c.added.size()) << where.toStdString() << ": rows deleted: "
                                                        << c.removed.join(u'\n').toStdString();
            EXPECT_LE(c.removed.size(), 1) << where.toStdString() << ": more than the edited row changed:\n"
                                           << c.removed.join(u'\n').toStdString();
            for (const QString &row : c.added) {
                const QString shownRow = QString(row).replace(QChar::fromLatin1(kSeparator), u'|');
                // A character the database cannot hold would come back as "?".
                if (!in.text.contains(u'?')) {
                    EXPECT_FALSE(row.contains(u'?')) << where.toStdString() << ": mangled text: " << shownRow.toStdString();
                }
                for (QChar ch : row) {
                    if (ch != QChar::fromLatin1(kSeparator) && (ch.unicode() < 0x20 || !vx::InWindows1252(ch.unicode()))) {
                        ADD_FAILURE() << where.toStdString() << ": control character or one outside Windows-1252 stored: "
                                      << shownRow.toStdString();
                        break;
                    }
                }
                if (in.text == QStringLiteral("1e308")) {
                    for (const QString &cell : row.split(QChar::fromLatin1(kSeparator))) {
                        EXPECT_FALSE(cell == u"1308" || cell == u"308")
                            << where.toStdString() << ": another number stored: " << shownRow.toStdString();
                    }
                }
            }
        }
    }

    QStringList m_tables;
};

// A screen that offers no box until a new record is begun (no rows yet) is walked after its
// "Novo" command.
QAbstractButton *newRecordCommand(QDialog &screen)
{
    static const QRegularExpression novo(QStringLiteral("\\bnovo\\b"), QRegularExpression::CaseInsensitiveOption);
    for (QPushButton *b : screen.findChildren<QPushButton *>())
        if (b->isVisible() && b->isEnabled() && novo.match(QString(b->text()).remove(u'&')).hasMatch())
            return b;
    return nullptr;
}

TEST_P(HostileInputTest, EveryBoxTakesEveryHostileInputSafely)
{
    const QString name = GetParam();
    QElapsedTimer clock;
    clock.start();
    int steps = 0;
    int writes = 0;
    Snapshot before = snapshot();
    bool afterNew = false;
    int boxCount = 0;
    // Screens start where the program leaves them after a lookup: on a record of the demo shop.
    const QString someProduct = scalar(QStringLiteral("select min(codigo) from produtos")).toString();
    auto open = [&] {
        SelectedCode = someProduct;
        std::unique_ptr<QDialog> screen = vx::createScreen(name, nullptr);
        showAndActivate(screen.get());
        QApplication::processEvents();
        if (afterNew)
            if (QAbstractButton *b = newRecordCommand(*screen)) {
                QTest::mouseClick(b, Qt::LeftButton);
                QApplication::processEvents();
            }
        return screen;
    };
    {
        std::unique_ptr<QDialog> s = open();
        ASSERT_NE(s, nullptr);
        boxCount = int(editableBoxes(*s).size());
        if (boxCount == 0 && newRecordCommand(*s)) {
            afterNew = true;
            s = open();
            boxCount = int(editableBoxes(*s).size());
        }
    }
    check(name + QStringLiteral(" opening"), {"opening", QString()}, before, snapshot());
    before = snapshot();
    for (int b = 0; b < boxCount; ++b) {
        for (const Hostile &in : hostileInputs()) {
            std::unique_ptr<QDialog> screen = open();
            const QWidgetList boxes = editableBoxes(*screen);
            if (b >= boxes.size())
                break;
            QWidget *box = boxes[b];
            const QString step = QStringLiteral("%1 %2 <- %3").arg(name, boxName(box), QString::fromLatin1(in.label));
            if (screen->isVisible() && box->isVisible() && box->isEnabled()) {
                putInto(box, in);
                QTest::keyClick(box, Qt::Key_Tab);
                QApplication::processEvents();
                for (QPushButton *button : confirmingCommands(*screen)) {
                    if (!screen->isVisible() || !button->isVisible() || !button->isEnabled())
                        continue;
                    QTest::mouseClick(button, Qt::LeftButton);
                    QApplication::processEvents();
                }
            }
            if (qEnvironmentVariableIsSet("VX_WALK_TRACE"))
                std::cout << step.toStdString() << " | " << (messages.texts() + errors + modals.opened).join(u" / ").toStdString() << "\n";
            screen.reset();
            QApplication::processEvents();
            const Snapshot after = snapshot();
            if (after != before)
                ++writes;
            check(step, in, before, after);
            before = after;
            ++steps;
        }
    }
    std::cout << name.toStdString() << (afterNew ? " (after Novo): " : ": ") << boxCount << " boxes, " << steps
              << " steps, " << writes << " of them wrote, in " << clock.elapsed() << " ms\n";
}

// Characters the system cannot hold, typed into a register's box, then ONE mouse click on the
// screen's confirm command, as a user does: the click confirms, what the system holds of the text is
// saved, and what was taken out is said by the box, in no window that would take the click.
struct TypedThenConfirmed {
    const char *name;
    const char *screen;   // class in the screen registry
    const char *box;      // object name of the box typed into
    const char *confirm;  // object name of the confirm command
    const char *saved;    // counts the rows holding the saved text (one bound value)
    // Brings the screen to a record the box edits; given the code of a product that has one.
    std::function<void(QDialog &, const QString &)> reachRecord = [](QDialog &, const QString &) {};
};

void PrintTo(const TypedThenConfirmed &c, std::ostream *os) { *os << c.name; }

void typeCode(QDialog &screen, const QString &code)
{
    auto *box = screen.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    box->del();
    typeText(box, code);
    QTest::keyClick(box, Qt::Key_Return);
}

const std::vector<TypedThenConfirmed> &typedThenConfirmedCases()
{
    static const std::vector<TypedThenConfirmed> cases = {
        {"client_reference", "TFormCliente", "DBEdit12", "BitBtn7", "select count(*) from clientes where ref = ?"},
        {"client_address", "TFormCliente", "DBEdit2", "BitBtn7", "select count(*) from clientes where endereco = ?"},
        {"supplier_contact", "TFormForne", "DBEdit12", "BitBtn7", "select count(*) from fornecedor where contato = ?"},
        {"product_description", "TFormProd", "DBEdit3", "BitBtn8", "select count(*) from produtos where extendida = ?",
         [](QDialog &s, const QString &product) { typeCode(s, product); }},
        {"product_reference", "TFormProd", "DBEdit1", "BitBtn8", "select count(*) from produtos where referencia = ?",
         [](QDialog &s, const QString &product) { typeCode(s, product); }},
        {"group_name", "TFormTipos", "Edit2", "BitBtn4", "select count(*) from tipos where codigo = 7 and nome = ?",
         [](QDialog &s, const QString &) { typeCode(s, QStringLiteral("7")); }},
        {"cost_centre_name", "TFormCCustos", "Edit2", "BitBtn4", "select count(*) from genero where codigo = 7 and genero = ?",
         [](QDialog &s, const QString &) { typeCode(s, QStringLiteral("7")); }},
        {"new_user_name", "TFormManSen", "DBEdit1", "BitBtn5", "select count(*) from tramela where nome = ?",
         [](QDialog &s, const QString &) {
             QTest::mouseClick(s.findChild<QPushButton *>(QStringLiteral("BitBtn3")), Qt::LeftButton);
             auto *password = s.findChild<QLineEdit *>(QStringLiteral("DBEdit2"));
             QTest::mouseClick(password, Qt::LeftButton);
             typeText(password, QStringLiteral("segredo"));
         }},
        {"company_name", "TFormEmpresa", "DBEdit1", "BitBtn1", "select count(*) from empresa where empresa = ?"},
    };
    return cases;
}

class TypedThenConfirmedTest : public DbTest, public ::testing::WithParamInterface<TypedThenConfirmed> {
protected:
    bool demoData() const override { return true; }
    void SetUp() override
    {
        DbTest::SetUp();
        vx::clearScreens();
        RegisterScreens();
        // Lookups opened on the way are closed, so each screen stays on the record it shows.
        modals.fallback = [](QDialog &) { return int(QDialog::Rejected); };
    }
    void TearDown() override
    {
        vx::clearScreens();
        DbTest::TearDown();
    }
};

TEST_P(TypedThenConfirmedTest, OneClickOnConfirmSavesWhatTheSystemHoldsOfTheText)
{
    const TypedThenConfirmed &c = GetParam();
    const QString typed = QStringLiteral("ÃÇÉ€✓漢'\";");
    const QString kept = QStringLiteral("ÃÇÉ€'\";");
    const QString product = scalar(QStringLiteral("select min(codigo) from produtos where codigo > ''")).toString();
    SelectedCode = product;
    std::unique_ptr<QDialog> screen = vx::createScreen(QString::fromLatin1(c.screen), nullptr);
    ASSERT_NE(screen, nullptr);
    showAndActivate(screen.get());
    QApplication::processEvents();
    c.reachRecord(*screen, product);
    QApplication::processEvents();
    ASSERT_EQ(scalar(QString::fromLatin1(c.saved), {kept}).toInt(), 0);
    messages.clear();

    auto *box = screen->findChild<QLineEdit *>(QString::fromLatin1(c.box));
    auto *confirm = screen->findChild<QPushButton *>(QString::fromLatin1(c.confirm));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    box->del();
    typeText(box, typed);
    EXPECT_EQ(box->text(), kept);
    EXPECT_TRUE(vx::shownBoxNotice(screen.get()).contains(QStringLiteral("\"✓漢\"")))
        << vx::shownBoxNotice(screen.get()).toStdString();

    QTest::mouseClick(confirm, Qt::LeftButton);
    QApplication::processEvents();

    for (const QString &text : messages.texts())
        EXPECT_FALSE(text.contains(QStringLiteral("caracter"), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(scalar(QString::fromLatin1(c.saved), {kept}).toInt(), 1) << "one click saved";
}

INSTANTIATE_TEST_SUITE_P(Registers, TypedThenConfirmedTest, ::testing::ValuesIn(typedThenConfirmedCases()),
                         [](const ::testing::TestParamInfo<TypedThenConfirmed> &p) { return std::string(p.param.name); });

// Read when the tests are listed; the registry is left empty for the other tests of the binary.
QStringList screensToWalk()
{
    RegisterScreens();
    const QStringList names = vx::registeredScreens();
    vx::clearScreens();
    return names;
}

INSTANTIATE_TEST_SUITE_P(Screens, HostileInputTest, ::testing::ValuesIn(screensToWalk()),
                         [](const ::testing::TestParamInfo<QString> &p) { return p.param.toStdString(); });

} // namespace
