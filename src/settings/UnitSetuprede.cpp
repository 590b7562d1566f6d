/*
 * Reads and writes the server address file directly with QFile in the local 8-bit code page, and
 * hosts the setup dialog over it. The dialog fills the field from the file's first line when
 * built. "Confirmar" rewrites the file with the address, tells the user and asks the application
 * to end. "Retornar" rejects.
 */
#include "settings/UnitSetuprede.h"
#include "ui_UnitSetuprede.h"

#include "core/uMensagem.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Seams.h"

#include <QDir>
#include <QFile>

namespace setuprede {

QString ReadServerLine(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as no address.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A line ends at CR LF, LF or a lone CR, as the system's text files may.
    const QByteArray bytes = f.readAll();
    qsizetype end = 0;
    // Scans to the first CR or LF, so the file "abc\r\nx" gives "abc", and a file with no line end
    // gives all of its bytes.
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    const QString line = QString::fromLocal8Bit(bytes.left(end));
    // A blank or spaces-only first line reads as empty. Any other line is returned with its spaces
    // kept.
    return line.trimmed().isEmpty() ? QString() : line;
}

void WriteServerLine(const QString &path, const QString &address)
{
    QFile f(path);
    // The address becomes the file's only line, ended with CRLF.
    const QByteArray bytes = address.toLocal8Bit() + "\r\n";
    // Truncate drops any earlier content. A failed open, a short write and a failed flush all
    // count as a failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        // The error text is read first, and the file is closed before the throw.
        const QString why = f.errorString();
        f.close();
        throw vx::Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\".\n%2")
                            .arg(QDir::toNativeSeparators(path), why));
    }
    f.close();
}

} // namespace setuprede

TFormSetupRede::TFormSetupRede(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormSetupRede>())
{
    ui->setupUi(this);
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { BitBtn1Click(); }); });
    connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { BitBtn2Click(); }); });
    // The field is filled under runGuarded, as the button clicks are.
    vx::runGuarded([this] { FormCreate(); });
}

TFormSetupRede::~TFormSetupRede() = default;

QLineEdit *TFormSetupRede::Edit1() const { return ui->Edit1; }
QPushButton *TFormSetupRede::BitBtn1() const { return ui->BitBtn1; }
QPushButton *TFormSetupRede::BitBtn2() const { return ui->BitBtn2; }
QPlainTextEdit *TFormSetupRede::Memo1() const { return ui->Memo1; }

void TFormSetupRede::FormCreate() { ui->Edit1->setText(setuprede::ReadServerLine(vx::Paths::setupRedeIni())); }

void TFormSetupRede::BitBtn1Click()
{
    // A failed write throws here, before the success message and before the application is asked
    // to end.
    setuprede::WriteServerLine(vx::Paths::setupRedeIni(), ui->Edit1->text());
    ShowMessageBox(QStringLiteral("Atenção"),
                   QStringLiteral("** IP do Servidor Gravado com sucesso...\r\n"
                                  "** O sistema precisa ser reiniciado para reconhecer o novo IP"),
                   QStringLiteral("1"));
    vx::requestApplicationEnd();
}

void TFormSetupRede::BitBtn2Click() { reject(); }
