// Qt's own dialogs (files, printing, a typed answer, standard buttons) speak the user's language:
// every program loads Qt's Portuguese texts at start, through vx::installLocale.
#include "base/Locale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drops the mnemonic ampersands and the surrounding blanks, so "&Cancel" compares equal to
// "Cancel".
QString plainText(QString t) { return t.remove(u'&').trimmed(); }

// Every caption a user reads in the dialog: its title, buttons, labels and frames.
QStringList shownTexts(QDialog &d)
{
    QStringList out{d.windowTitle()};
    // isVisibleTo(&d) keeps only the widgets that show with the dialog, so hidden parts of a
    // dialog are not checked. Empty texts are skipped too.
    for (QAbstractButton *b : d.findChildren<QAbstractButton *>())
        if (b->isVisibleTo(&d) && !b->text().isEmpty())
            out << plainText(b->text());
    for (QLabel *l : d.findChildren<QLabel *>())
        if (l->isVisibleTo(&d) && !l->text().isEmpty())
            out << plainText(l->text());
    for (QGroupBox *g : d.findChildren<QGroupBox *>())
        if (g->isVisibleTo(&d) && !g->title().isEmpty())
            out << plainText(g->title());
    return out;
}

TEST(QtTranslationTest, StandardButtonsReadPortuguese)
{
    // A false result means the Portuguese translation file was not found. ASSERT stops the test
    // there instead of failing on every button.
    ASSERT_TRUE(vx::installQtTranslation()) << "qtbase_pt_BR.qm (qt6-translations-l10n) not found";
    const struct {
        QDialogButtonBox::StandardButton button;
        const char *reads;
    } cases[] = {
        {QDialogButtonBox::Ok, "OK"},          {QDialogButtonBox::Cancel, "Cancelar"}, {QDialogButtonBox::Save, "Salvar"},
        {QDialogButtonBox::Open, "Abrir"},     {QDialogButtonBox::Yes, "Sim"},         {QDialogButtonBox::No, "Não"},
        {QDialogButtonBox::Close, "Fechar"},
    };
    QDialogButtonBox box;
    // Each call adds a new button to the same box, and the text read is that button's own.
    for (const auto &c : cases)
        EXPECT_EQ(plainText(box.addButton(c.button)->text()), QString::fromUtf8(c.reads));
}

// The dialogs the program opens: the photo and picture choosers, "Exportar PDF" and the viewer's
// "Salvar", the print dialog, and the clone's typed code.
TEST(QtTranslationTest, QtsOwnDialogsShowNoEnglish)
{
    ASSERT_TRUE(vx::installQtTranslation());
    // Captions are compared whole after plainText. An English word inside a longer caption is not
    // caught.
    static const QStringList english = {
        QStringLiteral("Cancel"),    QStringLiteral("Open"),          QStringLiteral("Save"),
        QStringLiteral("Look in:"),  QStringLiteral("File name:"),    QStringLiteral("Files of type:"),
        QStringLiteral("Print"),     QStringLiteral("Printer"),       QStringLiteral("Properties"),
        QStringLiteral("Options >>"), QStringLiteral("Yes"),          QStringLiteral("No"),
        QStringLiteral("Close"),     QStringLiteral("Save in:"),      QStringLiteral("Detail View"),
        QStringLiteral("List View"), QStringLiteral("Back"),          QStringLiteral("Create New Folder"),
    };
    // The print case captures printer by reference, so it must outlive every dialog built in the
    // loop.
    QPrinter printer;
    const struct {
        const char *name;
        std::function<std::unique_ptr<QDialog>()> make;
        const char *mustRead;
    } cases[] = {
        {"file open",
         [] {
             auto d = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Abrir"));
             // Forces Qt's own widget dialog. Its captions are child widgets that shownTexts can
             // read, where a native dialog offers none.
             d->setOption(QFileDialog::DontUseNativeDialog, true);
             d->setFileMode(QFileDialog::ExistingFile);
             return d;
         },
         "Cancelar"},
        {"file save",
         [] {
             auto d = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Salvar"));
             d->setOption(QFileDialog::DontUseNativeDialog, true);
             d->setAcceptMode(QFileDialog::AcceptSave);
             return d;
         },
         "Cancelar"},
        {"print", [&] { return std::make_unique<QPrintDialog>(&printer); }, "Cancelar"},
        {"typed answer",
         [] {
             auto d = std::make_unique<QInputDialog>();
             d->setWindowTitle(QStringLiteral("Clonar Codigo"));
             d->setLabelText(QStringLiteral("Digiteo Codigo a ser clonado.."));
             return d;
         },
         "Cancelar"},
        {"message",
         [] {
             return std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("x"), QStringLiteral("y"),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
         },
         "Sim"},
    };
    for (const auto &c : cases) {
        std::unique_ptr<QDialog> d = c.make();
        d->show();
        // Runs pending events so the shown dialog has built and laid out its widgets before the
        // captions are read.
        QApplication::processEvents();
        const QStringList shown = shownTexts(*d);
        for (const QString &t : shown)
            EXPECT_FALSE(english.contains(t)) << c.name << ": \"" << t.toStdString() << "\"";
        // Guards against an empty pass: a dialog with no readable captions shows no English but
        // fails this check.
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.mustRead))) << c.name << ": " << shown.join(u'|').toStdString();
        // Hidden before the unique_ptr destroys it at the end of the loop body.
        d->hide();
    }
}

} // namespace
