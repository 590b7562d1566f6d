/*
 * A dialog with three buttons: export the products, export the suppliers, or leave. Both exports
 * go through exportList. It builds the text while advancing the progress bar, encodes it as
 * Windows-1252, and writes it through SaveReplacing. It then offers to show the file as read back
 * from disk. A guard object sets the bar back to zero on every way out of an export.
 */
#include "reports/ExportScreen.h"
#include "ui_ExportScreen.h"

#include "platform/MessageScreen.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "base/WorkstationFiles.h"
#include "reports/ExportRules.h"
#include "reports/TextViewerScreen.h"

#include <QDir>

TFormExpExcel::TFormExpExcel(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormExpExcel>())
{
    ui->setupUi(this);
    vx::Wiring<TFormExpExcel> wire(this);
    wire.click("BitBtn1", &TFormExpExcel::BitBtn1Click);
    wire.click("BitBtn2", &TFormExpExcel::BitBtn2Click);
    wire.click("BitBtn3", &TFormExpExcel::BitBtn3Click);
}

TFormExpExcel::~TFormExpExcel() = default;

void TFormExpExcel::BitBtn1Click()
{
    exportList(reports::ProductExport());
}

void TFormExpExcel::BitBtn2Click()
{
    exportList(reports::SupplierExport());
}

void TFormExpExcel::BitBtn3Click()
{
    reject();
}

void TFormExpExcel::exportList(const reports::ExportList &list)
{
    // The guard's destructor runs on the early return, when an exception leaves, and at the normal
    // end, so the bar never stays at its last percentage.
    struct ResetProgress {
        QProgressBar *bar;
        ~ResetProgress() { bar->setValue(0); }
    } reset{ui->ProgressBar1};

    // The whole event loop is not run mid-export (a second click would start another); the bar
    // is repainted at each step instead.
    QString text;
    try {
        text = reports::BuildCsv(list, [this](int percent) {
            ui->ProgressBar1->setValue(percent);
            ui->ProgressBar1->repaint();
        });
    } catch (const vx::DbError &e) {
        const bool products = list.source == reports::ExportList::Source::Products;
        ShowMessageBox(QStringLiteral("ATENÇÃO"),
                       QStringLiteral("Não foi possível ler %1 do banco de dados; o arquivo não foi gravado.\r\n"
                                      "Tente novamente; se o erro continuar, chame o responsável pelo sistema.\r\n"
                                      "Mensagem do banco de dados: %2")
                           .arg(products ? QStringLiteral("os produtos") : QStringLiteral("os fornecedores"),
                                e.message().simplified()),
                       QStringLiteral("1"));
        return;
    }
    const QString path = reports::ExportPath(list);
    try {
        // Any vx::Error, from saving or from reading the file back for the viewer, ends in the
        // same message below.
        reports::SaveReplacing(path, vx::ToWindows1252(text));
        const QString answer = ShowMessageBox(QStringLiteral("ATENÇÃO"),
                                              QStringLiteral("Arquivo gravado com Sucesso\r\n") + QDir::toNativeSeparators(path)
                                                  + QStringLiteral("\r\nDeseja Visualizar?"),
                                              QStringLiteral("2"), QStringLiteral("1"));
        // Only the answer "S" opens the viewer. It is modal, so the export returns only after the
        // viewer closes.
        if (answer == QLatin1String("S")) {
            TFormVisao viewer(reports::ReadWorkstationFile(path), this);
            OpenModalScreen(viewer);
        }
    } catch (const vx::Error &) {
        ShowMessageBox(QStringLiteral("ATENÇÃO"),
                       QStringLiteral("Erro ao gravar, Arquivo aberto,\r\nfeche o arquivo e tente novamente"),
                       QStringLiteral("1"));
    }
}
