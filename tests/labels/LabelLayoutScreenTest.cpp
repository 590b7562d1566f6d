// The two label layout dialogs and the files they keep.
#include "labels/LabelsSupport.h"

#include "labels/LabelLayoutRules.h"
#include "labels/LabelLayoutScreen.h"
#include "base/Paths.h"
#include "support/ScreenDriver.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

using partiestest::boxFor;
using partiestest::buttonFor;
using partiestest::typeInto;

namespace {

// The fixture's helpers read and write label layout files in the estoque folder and collect the
// dialog's numbered edit fields.
class LayoutDialogs : public labelstest::LabelsTest {
protected:
    static QString fileText(const QString &name)
    {
        QFile f(vx::Paths::inEstoque(name));
        // "<nenhum>" stands for a missing file, so a missing file can be told apart from an empty
        // one.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<nenhum>");
    }
    static void writeFile(const QString &name, const QByteArray &text)
    {
        // The folder is created first, since a fresh test tree may not have it and the open would
        // fail.
        vx::Paths::ensureDirs();
        QFile f(vx::Paths::inEstoque(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static QStringList fields(QDialog &d, int count)
    {
        QStringList out;
        for (int i = 1; i <= count; ++i)
            out.append(vxtest::child<QLineEdit>(&d, "Edit", i)->text());
        return out;
    }
};

TEST_F(LayoutDialogs, RestoreAndConfirmWriteTheDefaults)
{
    struct Case {
        std::function<std::unique_ptr<QDialog>()> open;
        QString caption;
        QString file;
        QString defaults;
    };
    // The large dialog's file holds eight values and the small dialog's file nine, each ending in
    // a newline.
    const Case cases[] = {
        {[] { return std::make_unique<TFormAjuEti1>(); }, QStringLiteral(".: Ajustar Etiqueta :."),
         QStringLiteral("etiqueta1.INI"), QStringLiteral("69\n10\n180\n360\n536\n7\n20\n6\n")},
        {[] { return std::make_unique<TFormAjuEti2>(); }, QStringLiteral(".: Ajusta Etiqueta :."),
         QStringLiteral("etiqueta2.INI"), QStringLiteral("57\n4\n109\n213\n322\n428\n534\n640\n12\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // A three-line file is seeded first, so the test can tell whether "Restaurar Padrão"
        // writes anything.
        writeFile(c.file, "1\n2\n3\n");
        std::unique_ptr<QDialog> d = c.open();
        EXPECT_EQ(d->windowTitle(), c.caption);
        EXPECT_EQ(boxFor(d.get(), QString::fromUtf8("Distância de uma etiqueta para outra (Vertical)")),
                  vxtest::child<QLineEdit>(d.get(), "Edit1"));
        vxtest::showAndActivate(d.get());
        typeInto(vxtest::child<QLineEdit>(d.get(), "Edit2"), QStringLiteral("99"));
        buttonFor(d.get(), QString::fromUtf8("Restaurar Padrão"))->click();
        EXPECT_EQ(fileText(c.file), QStringLiteral("1\n2\n3\n"));   // nothing written yet
        buttonFor(d.get(), QStringLiteral("Confirmar"))->click();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(fileText(c.file), c.defaults);
    }
}

TEST_F(LayoutDialogs, OpeningReadsTheFileLineByLine)
{
    // No file: the dialog defaults.
    {
        TFormAjuEti1 d;
        EXPECT_EQ(fields(d, 8), labels::LargeLabelFile().dialogDefaults);
    }
    // A short file: the fields beyond its end are empty, the large dialog's font fields 16 and 7.
    writeFile(QStringLiteral("etiqueta1.INI"), "70\r\n 12 \r\n");
    writeFile(QStringLiteral("etiqueta2.INI"), "50\nabc\n");
    {
        TFormAjuEti1 d;
        EXPECT_EQ(fields(d, 8), (QStringList{QStringLiteral("70"), QStringLiteral(" 12 "), QString(), QString(), QString(),
                                             QString(), QStringLiteral("16"), QStringLiteral("7")}));
        // Confirming writes trimmed values; "Retornar" writes nothing.
        vxtest::showAndActivate(&d);
        buttonFor(&d, QStringLiteral("Confirmar"))->click();
        // The file is written as eight lines: 70, 12, four empty lines, then 16 and 7.
        EXPECT_EQ(fileText(QStringLiteral("etiqueta1.INI")), QStringLiteral("70\n12\n\n\n\n\n16\n7\n"));
    }
    {
        TFormAjuEti2 d;
        // The small dialog fills no missing field and shows "abc" as it stands.
        EXPECT_EQ(fields(d, 9), (QStringList{QStringLiteral("50"), QStringLiteral("abc"), QString(), QString(), QString(),
                                             QString(), QString(), QString(), QString()}));
        vxtest::showAndActivate(&d);
        typeInto(vxtest::child<QLineEdit>(&d, "Edit1"), QStringLiteral("77"));
        // "Retornar" closes the dialog without writing, so the typed 77 is lost.
        buttonFor(&d, QStringLiteral("Retornar"))->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(fileText(QStringLiteral("etiqueta2.INI")), QStringLiteral("50\nabc\n"));
    }
}

TEST_F(LayoutDialogs, PrintValuesFallBackLineByLine)
{
    using labels::ReadPrintValues;
    // These are the six defaults of the page of typed codes.
    const QVector<int> pageDefaults{71, 8, 184, 360, 536, 7};
    // Without a file.
    EXPECT_EQ(ReadPrintValues(labels::LargeLabelFile(), 8), (QVector<int>{71, 8, 184, 360, 536, 7, 16, 7}));
    EXPECT_EQ(ReadPrintValues(labels::SmallLabelFile(), 9), (QVector<int>{80, 1, 150, 300, 450, 600, 0, 0, 12}));
    // Line 1 does not convert, line 8 is missing.
    writeFile(QStringLiteral("etiqueta1.INI"), "abc\n20\n200\n380\n560\n12\n18\n");
    EXPECT_EQ(ReadPrintValues(labels::LargeLabelFile(), 8), (QVector<int>{64, 20, 200, 380, 560, 12, 18, 6}));
    // The page of typed codes uses its own defaults for a bad line as well.
    EXPECT_EQ(ReadPrintValues(labels::LargeLabelFile(), 6, pageDefaults, pageDefaults),
              (QVector<int>{71, 20, 200, 380, 560, 12}));
    writeFile(QStringLiteral("etiqueta2.INI"), "60\n\n120\n");
    EXPECT_EQ(ReadPrintValues(labels::SmallLabelFile(), 9), (QVector<int>{60, 1, 120, 300, 450, 600, 0, 0, 12}));
}

TEST_F(LayoutDialogs, AFileThatCannotBeWrittenIsReportedAndTheDialogStays)
{
    // A folder where the file should be: the write fails.
    vx::Paths::ensureDirs();
    // A directory at the file's path makes opening it for writing fail.
    ASSERT_TRUE(QDir().mkpath(vx::Paths::inEstoque(QStringLiteral("etiqueta2.INI"))));
    TFormAjuEti2 d;
    vxtest::showAndActivate(&d);
    buttonFor(&d, QStringLiteral("Confirmar"))->click();
    // After the failed write the dialog stays open, and exactly one message is shown naming the
    // file.
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].text.contains(QStringLiteral("etiqueta2.INI"))) << messages.calls[0].text.toStdString();
}

} // namespace
