// Photos stored and shown by the register; the clone command; "&Loc p/Nome".
#include "ProductsSupport.h"

#include "core/Session.h"
#include "platform/MaskEdit.h"
#include "platform/MemTable.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLabel>

using productstest::ProductsTest;

namespace {

// Fixture for the photo, clone and lookup tests: two products, each with one ledger line, plus a
// temporary folder for the source pictures.
class ProductPhotoTest : public ProductsTest {
protected:
    void SetUp() override
    {
        ProductsTest::SetUp();
        addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"), 10, 12.5);
        addProduct(QStringLiteral("000002"), QStringLiteral("FEIJAO"), 4, 6);
        addLine(QStringLiteral("000001"), 1.0, QVariant());
        addLine(QStringLiteral("000002"), 1.0, QVariant());
        // The pictures below are written into m_pictures, so the test stops at once if it could
        // not be created.
        ASSERT_TRUE(m_pictures.isValid());
    }
    // Writes a solid w by h picture under a name that carries its size and returns the path. The
    // format is JPG by default whatever the suffix.
    QString picture(int w, int h, const char *format = "JPG")
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        const QString path = m_pictures.filePath(QStringLiteral("foto_%1x%2.jpg").arg(w).arg(h));
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    // Queues one answer for the next file dialog. It checks that the dialog offers only JPEG
    // filters, selects the given path and accepts.
    void chooseFile(const QString &path)
    {
        answerModal(QStringLiteral("QFileDialog"), [path](QDialog &d) {
            auto &f = static_cast<QFileDialog &>(d);
            EXPECT_EQ(f.nameFilters(), (QStringList{QStringLiteral("All (*.jpg *.jpeg)"), QStringLiteral("JPEG Image File (*.jpg)")}));
            f.selectFile(path);
            return int(QDialog::Accepted);
        });
    }
    // Size of the photo actually stored for a code. A missing or unreadable file gives a null
    // image and so an invalid size.
    QSize storedSize(const QString &code) { return QImage(vx::Paths::productPhoto(code)).size(); }
    // The photo counts as shown when Image1 holds a non-null pixmap.
    bool photoShown(TFormProd &s)
    {
        const QPixmap p = child<QLabel>(s, "Image1")->pixmap();
        return !p.isNull();
    }

    // Source pictures live here so that they never mix with the stored photos. The folder is
    // removed when the fixture goes.
    QTemporaryDir m_pictures;
};

// Each chosen picture replaces 000001's photo, scaled to the expected size. The 100x50 case shows
// that small pictures are enlarged as well as large ones reduced; it becomes 268x134 and keeps its
// 2:1 proportion.
TEST_F(ProductPhotoTest, PicturesAreScaledToTheStoredSize)
{
    const struct {
        int w, h, ew, eh;
    } cases[] = {{1000, 750, 268, 188}, {800, 1200, 133, 198}, {100, 50, 268, 134}, {60, 200, 59, 198}};
    auto s = openRegister();
    for (const auto &c : cases) {
        chooseFile(picture(c.w, c.h));
        click(*s, "BitBtn7");
        EXPECT_EQ(storedSize(QStringLiteral("000001")), QSize(c.ew, c.eh)) << c.w << "x" << c.h;
        EXPECT_TRUE(photoShown(*s));
    }
    EXPECT_TRUE(messages.calls.empty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ProductPhotoTest, ThePhotoFollowsTheCurrentProduct)
{
    // Only 000002 has a photo file, so the picture appears and disappears as the navigator moves.
    QImage(300, 200, QImage::Format_RGB32).save(vx::Paths::productPhoto(QStringLiteral("000002")), "JPG");
    auto s = openRegister();
    EXPECT_FALSE(photoShown(*s));
    child<QToolButton>(*s, "NavNext")->click();
    EXPECT_TRUE(photoShown(*s));
    child<QToolButton>(*s, "NavPrior")->click();
    EXPECT_FALSE(photoShown(*s));
}

// A file with a .jpg name but no image inside gives one message, and 000001's stored photo stays
// byte for byte as it was.
TEST_F(ProductPhotoTest, AFileThatIsNoPictureLeavesTheOldPhoto)
{
    chooseFile(picture(1000, 750));
    auto s = openRegister();
    click(*s, "BitBtn7");
    const QString stored = vx::Paths::productPhoto(QStringLiteral("000001"));
    QFile f(stored);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    // The text written here makes the file unreadable as an image, even though its name ends in
    // .jpg.
    const QString notAPicture = m_pictures.filePath(QStringLiteral("texto.jpg"));
    QFile t(notAPicture);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("isto nao e uma foto");
    t.close();
    chooseFile(notAPicture);
    click(*s, "BitBtn7");
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].text.startsWith(QStringLiteral("Não foi possível abrir a imagem")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// A rejected file dialog stores no photo and shows no message.
TEST_F(ProductPhotoTest, CancellingTheChoiceChangesNothing)
{
    modals.on(QStringLiteral("QFileDialog"), [](QDialog &) { return int(QDialog::Rejected); });
    auto s = openRegister();
    click(*s, "BitBtn7");
    EXPECT_FALSE(QFile::exists(vx::Paths::productPhoto(QStringLiteral("000001"))));
    EXPECT_TRUE(messages.calls.empty());
}

// Without the images folder the photo cannot be written, and the failure is reported.
TEST_F(ProductPhotoTest, AMissingImagesFolderIsReported)
{
    QDir(vx::Paths::imagesDir()).removeRecursively();
    chooseFile(picture(400, 300));
    auto s = openRegister();
    click(*s, "BitBtn7");
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].text.startsWith(QStringLiteral("Não foi possível gravar a foto")));
    EXPECT_FALSE(QDir(vx::Paths::imagesDir()).exists());   // the screen creates no folder
}

// A code containing "../" could point outside the photo folder. The screen refuses it with a
// message, and no X.jpg appears in the stock folder.
TEST_F(ProductPhotoTest, ACodeThatCannotNameAFileStoresNoPhoto)
{
    addProduct(QStringLiteral("../X"), QStringLiteral("FORA"));
    chooseFile(picture(400, 300));
    auto s = openRegister(QStringLiteral("../X"));
    ASSERT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("../X"));
    click(*s, "BitBtn7");
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].text, QStringLiteral("O codigo \"../X\" não pode ser usado como nome de arquivo da foto."));
    EXPECT_FALSE(QFile::exists(vx::Paths::estoqueDir() + QStringLiteral("/X.jpg")));
}

// A newly created product takes every field of the source product except its code and its average
// cost (medio).
TEST_F(ProductPhotoTest, CloneCopiesEveryFieldButTheCode)
{
    // Fills every column of 000001 so that each one copied can be compared one by one after the
    // confirm.
    exec(QStringLiteral("update produtos set referencia = 'R1', classe = '3', extendida = 'longa', memo = 'OBS', cor = 'AZUL', "
                        "ncm = '1006', unidade = 'KG', minimo = 2, fornecedor = 9, maximo = 20, impfiscal = 'T1', "
                        "locacao = 'A-001', ipi = 5, garantia = 'CAMIL', validade = '2026-01-31', numero = '5', "
                        "medio = 9.5 where codigo = '000001'"));
    answerInitialStock(QStringLiteral("0"));
    auto s = openRegister();
    enterCode(*s, QStringLiteral("30"));
    // Creating 000030 just before is what enables the clone command.
    ASSERT_TRUE(child<QPushButton>(*s, "BitBtn3")->isEnabled());
    modals.on(QStringLiteral("QInputDialog"), [](QDialog &d) {
        auto &ask = static_cast<QInputDialog &>(d);
        EXPECT_EQ(ask.windowTitle(), QStringLiteral("Clonar Codigo"));
        EXPECT_EQ(ask.labelText(), QStringLiteral("Digiteo Codigo a ser clonado.."));
        EXPECT_TRUE(ask.textValue().isEmpty());
        ask.setTextValue(QStringLiteral("1"));
        return int(QDialog::Accepted);
    });
    click(*s, "BitBtn3");
    // The code box still shows the new code. Only the other fields were filled from 000001.
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000030"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit2")->text(), QStringLiteral("ARROZ"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit12")->text(), QStringLiteral("AZUL"));
    // Used once: leaving the command's area disables it.
    EXPECT_FALSE(child<QPushButton>(*s, "BitBtn3")->isEnabled());
    click(*s, "BitBtn8");
    const char *same[] = {"referencia", "classe", "nome",    "extendida", "memo",     "cor",    "ncm",
                          "unidade",    "minimo", "fornecedor", "maximo", "impfiscal", "locacao", "ipi",
                          "garantia",   "validade", "numero", "custo",    "valor"};
    for (const char *c : same)
        EXPECT_EQ(column(QStringLiteral("000030"), QString::fromLatin1(c)), column(QStringLiteral("000001"), QString::fromLatin1(c))) << c;
    // medio is the single column not copied. The source product 000001 stays, and stays single.
    EXPECT_TRUE(column(QStringLiteral("000030"), QStringLiteral("medio")).isNull());
    EXPECT_EQ(productCount(QStringLiteral("000001")), 1);
}

// An unknown source code gives one message and leaves the new product's fields empty.
TEST_F(ProductPhotoTest, CloningFromAnUnknownCodeSaysSo)
{
    answerInitialStock(QStringLiteral("0"));
    auto s = openRegister();
    enterCode(*s, QStringLiteral("30"));
    modals.on(QStringLiteral("QInputDialog"), [](QDialog &d) {
        static_cast<QInputDialog &>(d).setTextValue(QStringLiteral("999"));
        return int(QDialog::Accepted);
    });
    messages.clear();
    click(*s, "BitBtn3");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Produto não Localizado")});
    EXPECT_TRUE(child<QLineEdit>(*s, "DBEdit2")->text().isEmpty());
}

// The clone command is enabled only right after a create. It is off when the screen opens, off
// after an existing code is found, and off again after the name lookup, even when the lookup is
// cancelled.
TEST_F(ProductPhotoTest, TheCloneIsOfferedOnlyRightAfterACreate)
{
    auto s = openRegister();
    EXPECT_FALSE(child<QPushButton>(*s, "BitBtn3")->isEnabled());
    enterCode(*s, QStringLiteral("2"));
    EXPECT_FALSE(child<QPushButton>(*s, "BitBtn3")->isEnabled());
    enterCode(*s, QStringLiteral("31"));
    EXPECT_TRUE(child<QPushButton>(*s, "BitBtn3")->isEnabled());
    answerModal(QStringLiteral("TFormLcPro"), [](QDialog &d) { d.reject(); return int(QDialog::Rejected); });
    click(*s, "BitBtn4");
    EXPECT_FALSE(child<QPushButton>(*s, "BitBtn3")->isEnabled());
}

TEST_F(ProductPhotoTest, LocByNameMovesToTheChosenProduct)
{
    auto s = openRegister();
    vx::MaskEdit *date = child<vx::MaskEdit>(*s, "DBEdit15");
    date->setFocus(Qt::MouseFocusReason);
    // Only two digits are typed, so the date is unfinished. Opening the lookup drops it without
    // any message, and no change is left pending.
    vxtest::typeText(date, QStringLiteral("99"));   // an unfinished date is cancelled, not reported
    answerModal(QStringLiteral("TFormLcPro"), [](QDialog &d) {
        auto &lookup = static_cast<TFormLcPro &>(d);
        vxtest::typeText(vxtest::child<QLineEdit>(&lookup, "Edit1"), QStringLiteral("feij"));
        lookup.accept();
        return int(QDialog::Accepted);
    });
    // Alt+L triggers "&Loc p/Nome". The lookup finds FEIJAO from "feij", and its chosen code is
    // left in SelectedCode.
    QTest::keyClick(s.get(), Qt::Key_L, Qt::AltModifier);
    QTest::qWait(250);   // a mnemonic presses its button as an animated click
    EXPECT_EQ(SelectedCode, QStringLiteral("000002"));
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000002"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit2")->text(), QStringLiteral("FEIJAO"));
    EXPECT_TRUE(messages.calls.empty());
    EXPECT_FALSE(s->workingSet().hasPendingChanges());
    // Nothing chosen: the screen stays where it was.
    answerModal(QStringLiteral("TFormLcPro"), [](QDialog &d) {
        vxtest::typeText(vxtest::child<QLineEdit>(&d, "Edit1"), QStringLiteral("XYZ"));
        d.reject();
        return int(QDialog::Rejected);
    });
    QTest::keyClick(s.get(), Qt::Key_L, Qt::AltModifier);
    QTest::qWait(250);   // a mnemonic presses its button as an animated click
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000002"));
}

} // namespace
