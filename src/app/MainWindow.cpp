/*
 * Builds and runs the main window: a ribbon generated from one static command table, a central
 * picture, and a status bar with a lock-key panel, the company and operator line, and a backup
 * panel. startUp must follow construction. It creates the data module, prepares the database,
 * restores the saved picture and shows the login. Once a user is logged in, it starts the
 * background backup and installs an application-wide event filter for F2, F3 and the lock keys.
 * Ribbon buttons go through runCommand, which handles two built-in commands itself and otherwise
 * checks the access right before opening the screen registered under the command's class name.
 */
#include "app/MainWindow.h"
#include "backup/AutoBackup.h"
#include "app/CalendarScreen.h"
#include "app/SearchIndexes.h"
#include "data/Audit.h"
#include "data/DataModule.h"
#include "platform/MessageScreen.h"
#include "data/Schema.h"
#include "core/Session.h"
#include "core/SqlHelpers.h"
#include "base/Errors.h"
#include "base/Locale.h"
#include "base/Paths.h"
#include "platform/Pictograms.h"
#include "platform/Ribbon.h"
#include "platform/ScreenRegistry.h"
#include "platform/Seams.h"
#include "base/WorkstationFiles.h"
#include "data/ProductStore.h"
#include "users/LoginScreen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <map>

using vx::Pictogram;

namespace {

// Picks the ribbon icon by the exact caption, including doubled spaces, leading spaces and the
// "&Z-" prefix. A caption changed in the command table but not here falls back to the Door
// pictogram.
Pictogram pictogramFor(const QString &caption)
{
    // Built once, on the first call. Captions that differ only in case, such as "Cadastro
    // Produtos" and "Cadastro produtos", are separate keys.
    static const std::map<QString, Pictogram> m = {
        {QStringLiteral("Cadastro Produtos"), Pictogram::Box},
        {QStringLiteral("Movimenta Estoque (Ent/Sai)"), Pictogram::Move},
        {QStringLiteral("Altera Lançamento"), Pictogram::Edit},
        {QStringLiteral("Composição de Produto"), Pictogram::Kit},
        {QStringLiteral("Controle de Compras"), Pictogram::Cart},
        {QStringLiteral("Sugestão de Compra"), Pictogram::Minimum},
        {QStringLiteral("Relatório do Estoque"), Pictogram::Report},
        {QStringLiteral("Resumo Compras"), Pictogram::Summary},
        {QStringLiteral("Ficha do Produto"), Pictogram::Card},
        {QStringLiteral("Posição do Estoque Atual"), Pictogram::Report},
        {QStringLiteral("Balancete mensal p/mês"), Pictogram::Balance},
        {QStringLiteral("Estoque  por Fornecedor"), Pictogram::Truck},
        {QStringLiteral(" Saida  Centro de Custo"), Pictogram::CostCentre},
        {QStringLiteral("Saida por Cliente"), Pictogram::Client},
        {QStringLiteral("Ficha de Movimento"), Pictogram::Card},
        {QStringLiteral("Listagem dos Produtos"), Pictogram::List},
        {QStringLiteral("Relatorio de Entrada"), Pictogram::Entry},
        {QStringLiteral("Relatorio de Saida"), Pictogram::Exit},
        {QStringLiteral("Estoque Minimo"), Pictogram::Minimum},
        {QStringLiteral("Inventário"), Pictogram::Inventory},
        {QStringLiteral("Contar Estoque"), Pictogram::Count},
        {QStringLiteral("Contagem de Estoque"), Pictogram::Count},
        {QStringLiteral("Etiqueta Argoxs"), Pictogram::Label},
        {QStringLiteral("Etiquetas Cod Barra (Grandes)"), Pictogram::Label},
        {QStringLiteral("&Z-Etiquetas Cod Barra (Pequenas)"), Pictogram::LabelSmall},
        {QStringLiteral("Listagem de Fornecedor"), Pictogram::Truck},
        {QStringLiteral("Listagem de Clientes"), Pictogram::Client},
        {QStringLiteral("Tabela de Venda"), Pictogram::PriceTable},
        {QStringLiteral("Relatório validade produtos"), Pictogram::Calendar},
        {QStringLiteral("Cadastro da empresa"), Pictogram::Company},
        {QStringLiteral("Cadastro Clientes"), Pictogram::Client},
        {QStringLiteral("Cadastro produtos"), Pictogram::Box},
        {QStringLiteral("Cadastro Fornecedor"), Pictogram::Truck},
        {QStringLiteral("Centro de Custos Despesas"), Pictogram::CostCentre},
        {QStringLiteral("Grupo  Categorias"), Pictogram::Group},
        {QStringLiteral("Manutenção de Senhas"), Pictogram::Key},
        {QStringLiteral("Configura Rede (IP Servidor)"), Pictogram::Network},
        {QStringLiteral("Altera Imagem Central do Sistema"), Pictogram::Picture},
        {QStringLiteral("Inicializar Arquivos"), Pictogram::Erase},
        {QStringLiteral("Exporta  para Excel/CSV"), Pictogram::Export},
        {QStringLiteral("Configuraçao do Sistema"), Pictogram::Gear},
        {QStringLiteral(" Backup Restore"), Pictogram::Backup},
    };
    auto it = m.find(caption);
    return it == m.end() ? Pictogram::Door : it->second;
}

} // namespace

// Table order drives the ribbon: consecutive rows with the same tab form one tab, and consecutive
// rows with the same group form one group. The rows of a tab must therefore stay together, or
// buildRibbon adds that tab a second time. The two rows with an empty screen name are captions
// that runCommand handles before it ever reaches OpenModalScreen.
const QList<TForm1::Command> &TForm1::commands()
{
    using A = Access;
    auto s = [](const char *t) { return QString::fromUtf8(t); };
    // Each row gives the access kind and the number runCommand passes to RequireRight with it.
    // Most reports carry Right with 4, Free rows carry 0, and the single Authorise row carries 1.
    static const QList<Command> table = {
        {s("Principal"), s("Vendas"), s("Cadastro Produtos"), A::Right, 1, s("TFormProd")},
        {s("Principal"), s("Vendas"), s("Movimenta Estoque (Ent/Sai)"), A::Right, 2, s("TFormMovEst2")},
        {s("Principal"), s("Vendas"), s("Altera Lançamento"), A::Right, 2, s("TFormAltLan")},
        {s("Principal"), s("Vendas"), s("Composição de Produto"), A::Right, 32, s("TFormKit")},
        {s("Principal"), s("Vendas"), s("Controle de Compras"), A::Right, 64, s("TFormCompras")},
        {s("Principal"), s("Vendas"), s("Sugestão de Compra"), A::Right, 128, s("TFormSugCompra")},
        {s("Principal"), s("Vendas"), s("Relatório do Estoque"), A::Right, 4, s("TFormImpRap")},
        {s("Principal"), s("Vendas"), s("Resumo Compras"), A::Right, 4, s("TFormResumo")},
        {s("Principal"), s("Vendas"), s("Ficha do Produto"), A::Right, 8, s("TFormFicMov2")},
        {s("Rel Estoque"), s("Relatorios"), s("Posição do Estoque Atual"), A::Right, 4, s("TFormImpRap")},
        {s("Rel Estoque"), s("Relatorios"), s("Balancete mensal p/mês"), A::Right, 4, s("TFormBalMen")},
        {s("Rel Estoque"), s("Relatorios"), s("Estoque  por Fornecedor"), A::Right, 4, s("TFormEstFor")},
        {s("Rel Estoque"), s("Relatorios"), s(" Saida  Centro de Custo"), A::Right, 4, s("TFormBalCen")},
        {s("Rel Estoque"), s("Relatorios"), s("Saida por Cliente"), A::Right, 4, s("TFormBalCli")},
        {s("Rel Estoque"), s("Relatorios"), s("Ficha de Movimento"), A::Right, 8, s("TFormFicMov2")},
        {s("Rel Estoque"), s("Relatorios"), s("Listagem dos Produtos"), A::Free, 0, s("TFormListGeral")},
        {s("Rel Estoque"), s("Relatorios"), s("Relatorio de Entrada"), A::Right, 2, s("TFormEntrada")},
        {s("Rel Estoque"), s("Relatorios"), s("Relatorio de Saida"), A::Right, 2, s("TFormRelSai")},
        {s("Rel Estoque"), s("Relatorios"), s("Estoque Minimo"), A::Free, 0, s("TFormEstMin")},
        {s("Rel Estoque"), s("Relatorios"), s("Inventário"), A::Free, 0, s("TFormInve")},
        {s("Rel Estoque"), s("Relatorios"), s("Contar Estoque"), A::Free, 0, s("TFormContar")},
        {s("Rel Estoque"), s("Relatorios"), s("Contagem de Estoque"), A::Free, 0, s("TFormContagem")},
        {s("Relatórios "), s("Relatórios"), s("Etiqueta Argoxs"), A::Free, 0, s("TFormEtiqueta2")},
        {s("Relatórios "), s("Relatórios"), s("Etiquetas Cod Barra (Grandes)"), A::Free, 0, s("TFormEtiqueta")},
        {s("Relatórios "), s("Relatórios"), s("&Z-Etiquetas Cod Barra (Pequenas)"), A::Free, 0, s("TFormEtiqsimples")},
        {s("Relatórios "), s("Relatórios"), s("Listagem de Fornecedor"), A::Free, 0, s("TFormRelFor")},
        {s("Relatórios "), s("Relatórios"), s("Listagem de Clientes"), A::Free, 0, s("TFormRelCli")},
        {s("Relatórios "), s("Relatórios"), s("Tabela de Venda"), A::Free, 0, s("TFormVenda")},
        {s("Relatórios "), s("Relatórios"), s("Relatório validade produtos"), A::Free, 0, s("TFormDatValid")},
        {s("Cadastros"), s("Cadastros"), s("Cadastro da empresa"), A::Free, 0, s("TFormEmpresa")},
        {s("Cadastros"), s("Cadastros"), s("Cadastro Clientes"), A::Right, 16, s("TFormCliente")},
        {s("Cadastros"), s("Cadastros"), s("Cadastro produtos"), A::Right, 1, s("TFormProd")},
        {s("Cadastros"), s("Cadastros"), s("Cadastro Fornecedor"), A::Right, 16, s("TFormForne")},
        {s("Cadastros"), s("Cadastros"), s("Centro de Custos Despesas"), A::Right, 16, s("TFormCCustos")},
        {s("Cadastros"), s("Cadastros"), s("Grupo  Categorias"), A::Right, 16, s("TFormTipos")},
        {s("Cadastros"), s("Cadastros"), s("Manutenção de Senhas"), A::Master, 0, s("TFormManSen")},
        {s("Configuração"), s("Configurações"), s("Configura Rede (IP Servidor)"), A::Free, 0, s("TFormSetupRede")},
        {s("Configuração"), s("Configurações"), s("Altera Imagem Central do Sistema"), A::Free, 0, QString()},
        {s("Configuração"), s("Configurações"), s("Inicializar Arquivos"), A::Authorise, 1, s("TFormLimpa")},
        {s("Configuração"), s("Configurações"), s("Exporta  para Excel/CSV"), A::Free, 0, s("TFormExpExcel")},
        {s("Configuração"), s("Configurações"), s("Configuraçao do Sistema"), A::Master, 0, s("TFormCFG")},
        {s("Configuração"), s("Configurações"), s(" Backup Restore"), A::Free, 0, QString()},
    };
    return table;
}

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(":: Controle de Vardenix"));
    // The ribbon has to exist before buildRibbon fills it. It is then set as the menu widget, so
    // it sits above the central picture.
    m_ribbon = new vx::Ribbon(this);
    buildRibbon();
    setMenuWidget(m_ribbon);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setAutoFillBackground(true);
    m_picture->setStyleSheet(QStringLiteral("background: #808080;"));
    m_picture->setMinimumSize(200, 150);
    setCentralWidget(m_picture);

    m_keyPanel = new QLabel(this);
    m_keyPanel->setFixedWidth(124);
    m_keyPanel->setFrameShape(QFrame::StyledPanel);
    m_statusText = new QLabel(this);
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    m_statusText->setMinimumWidth(250);
    m_statusText->setFrameShape(QFrame::StyledPanel);
    statusBar()->addWidget(m_keyPanel);
    statusBar()->addWidget(m_statusText, 1);
    m_backupStatus = new QLabel(this);
    m_backupStatus->setObjectName(QStringLiteral("BackupStatus"));
    m_backupStatus->setFrameShape(QFrame::StyledPanel);
    // Stays hidden until startAutomaticBackup runs with backups enabled; backupStatus also depends
    // on this visibility.
    m_backupStatus->hide();
    statusBar()->addPermanentWidget(m_backupStatus);
    // Gives the panel its first text from the starting values of the toggle members, before any
    // key has been seen.
    updateKeyPanel();

    // Tries the listed calculators in order and stops at the first one that starts. If none
    // starts, F2 does nothing visible.
    m_calculator = [] {
#ifdef Q_OS_WIN
        QProcess::startDetached(QStringLiteral("Calc.exe"), {});
#else
        for (const char *c : {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "mate-calc", "xcalc"})
            if (QProcess::startDetached(QString::fromLatin1(c), {}))
                return;
#endif
    };
    // Searches beside the executable, then under tools/backup, then on the search path; an empty
    // result from findExecutable is skipped. If nothing starts, it throws, and that error reaches
    // the user through the runGuarded that wraps runCommand.
    m_backupApp = [] {
        // Installed beside the program; in a build tree, in its own folder.
        const QString here = QCoreApplication::applicationDirPath();
        for (const QString &candidate : {here + QStringLiteral("/vardenix-backup"), here + QStringLiteral("/tools/backup/vardenix-backup"),
                                         QStandardPaths::findExecutable(QStringLiteral("vardenix-backup"))})
            if (!candidate.isEmpty() && QFileInfo(candidate).isExecutable() && QProcess::startDetached(candidate, {}))
                return;
        throw vx::Error(QStringLiteral("O Vardenix Backup (vardenix-backup) não foi encontrado junto com o programa."));
    };
}

TForm1::~TForm1()
{
    // The backup thread holds a pointer to m_cancelBackup, a member of this window, so the thread
    // is stopped before the window's members go away.
    stopAutomaticBackup();
    // Removed only if startUp installed the filter, and only while the application object still
    // exists.
    if (m_keyHookInstalled && qApp)
        qApp->removeEventFilter(this);
}

// Walks the command table once. A new tab starts whenever the tab name changes and a new group
// whenever the group name changes. Each finished tab gets a closing "Sair" group, including the
// last tab, which is closed after the loop.
void TForm1::buildRibbon()
{
    QString lastTab;
    int tab = -1;
    QString lastGroup;
    auto addExitGroup = [this](int t, const QString &tabName) {
        m_ribbon->addGroup(t, QStringLiteral("Sair"));
        // The trailing space matters: "Relatórios " is the tab name in the table, distinct from
        // the group name "Relatórios".
        const bool shortCaption = tabName == QStringLiteral("Relatórios ") || tabName == QStringLiteral("Cadastros");
        QToolButton *b = m_ribbon->addButton(t, shortCaption ? QStringLiteral("Sair Sistema") : QStringLiteral("Sair do Sistema"),
                                             vx::pictogramIcon(Pictogram::Door));
        connect(b, &QToolButton::clicked, this, [this] { close(); });
    };
    for (const Command &c : commands()) {
        if (c.tab != lastTab) {
            if (tab >= 0)
                addExitGroup(tab, lastTab);
            tab = m_ribbon->addTab(c.tab);
            lastTab = c.tab;
            // Clearing the group forces a new group at the start of every tab, even when its first
            // group name equals the previous tab's last one.
            lastGroup.clear();
        }
        if (c.group != lastGroup) {
            m_ribbon->addGroup(tab, c.group);
            lastGroup = c.group;
        }
        QToolButton *b = m_ribbon->addButton(tab, c.caption, vx::pictogramIcon(pictogramFor(c.caption)));
        // Names are btn_<tab index>_<position>, counted after the button is added. So the first
        // button of tab 0 is btn_0_1 and the third is btn_0_3.
        b->setObjectName(QStringLiteral("btn_%1_%2").arg(tab).arg(m_ribbon->buttons(tab).size()));
        // The lambda below keeps its own copy of the row, and the inner lambda passed to
        // runGuarded refers to that copy for as long as the connection exists.
        const Command cmd = c;
        connect(b, &QToolButton::clicked, this, [this, cmd] { vx::runGuarded([this, &cmd] { runCommand(cmd); }); });
    }
    // Closes the last tab, which the loop never reaches a tab change for.
    addExitGroup(tab, lastTab);
}

// Matches both the tab text and the button text exactly. The first match wins, the exit buttons
// can be found too, and nullptr means no match.
QToolButton *TForm1::button(const QString &tab, const QString &caption) const
{
    for (int i = 0; i < m_ribbon->count(); ++i)
        if (m_ribbon->tabText(i) == tab)
            for (QToolButton *b : m_ribbon->buttons(i))
                if (b->text() == caption)
                    return b;
    return nullptr;
}

void TForm1::runCommand(const Command &c)
{
    // The two built-in commands are recognised by caption, including the leading space of " Backup
    // Restore", and need no access check here.
    if (c.caption == QStringLiteral("Altera Imagem Central do Sistema"))
        return AlteraImagemCentral();
    if (c.caption == QStringLiteral(" Backup Restore"))
        return BackupRestore();
    // Only the users screen and commands that are not Master pass true as the last argument, so
    // for TFormCFG, the other Master command, it is false.
    const bool isUsers = c.screen == QStringLiteral("TFormManSen");
    // The denial text for TFormCFG differs from the others only by a trailing space.
    const QString denied = c.screen == QStringLiteral("TFormCFG") ? QStringLiteral("Acesso não autorizado ")
                                                                   : QStringLiteral("Acesso não autorizado");
    if (!RequireRight(c.access, c.bit, this, denied, isUsers || c.access != Access::Master))
        return;
    OpenModalScreen(c.screen, this);
}

// The start-up runs inside runGuarded, so an exception ends it and the result is false. The result
// is also false when any step asked the application to end, for example when the login left
// CurrentUserName empty.
bool TForm1::startUp()
{
    if (m_ribbon->count() > 0 && m_ribbon->isTabVisible(0))
        m_ribbon->setCurrentIndex(0);
    const bool ok = vx::runGuarded([this] {
        m_dataModule = std::make_unique<TLogon>();
        m_dataModule->DataModuleCreate();
        // DataModuleCreate can ask the program to end, and in that case none of the steps below
        // run.
        if (vx::applicationEndRequested())
            return;
        // The database is prepared before the login screen, so these steps run once per start,
        // whichever user then logs in.
        PrepareSearchIndexes(this);
        products::DeleteCodelessProducts();
        UpgradeSchema();
        vx::installLocale(); // short dates "dd/mm/yy"
        // Only the first line of the workstation file is used. value(0) gives an empty string when
        // there are no lines, which loads the built-in banner. A path that fails to load leaves no
        // picture, so the next line loads the banner instead.
        loadCentralPicture(vx::ReadWorkstationLines(vx::Paths::templogoIni()).value(0), false);
        if (m_pictureSource.isNull())
            loadCentralPicture(QString(), false);
        TFormProtecao login(this);
        OpenModalScreen(login);
        if (CurrentUserName.isEmpty())
            vx::requestApplicationEnd();
        else if (m_automaticBackup)
            startAutomaticBackup();
        // The flag stops a second startUp from installing the filter again, which would handle
        // every key twice.
        if (!m_keyHookInstalled) {
            qApp->installEventFilter(this);
            m_keyHookInstalled = true;
        }
    });
    return ok && !vx::applicationEndRequested();
}

// An empty path selects the built-in banner at 720×240. For an unreadable file, reportErrors false
// keeps the current picture silently, while true throws so the caller's runGuarded shows the
// message.
void TForm1::loadCentralPicture(const QString &path, bool reportErrors)
{
    if (path.isEmpty()) {
        m_pictureSource = vx::bannerPicture(720, 240);
        m_builtInPicture = true;
        rescalePicture();
        return;
    }
    QImageReader reader(path);
    const QImage img = reader.read();
    if (img.isNull()) {
        if (reportErrors)
            throw vx::Error(QStringLiteral("Formato de imagem desconhecido: %1").arg(path));
        return;
    }
    m_pictureSource = QPixmap::fromImage(img);
    m_builtInPicture = false;
    rescalePicture();
}

void TForm1::rescalePicture()
{
    if (m_pictureSource.isNull() || !m_picture)
        return;
    // The built-in banner is never enlarged past its own size: a 1440×900 area draws it at
    // 720×240. A chosen picture fills the label instead. Both keep their aspect ratio.
    const QSize area = m_builtInPicture ? m_picture->size().boundedTo(m_pictureSource.size()) : m_picture->size();
    m_picture->setPixmap(m_pictureSource.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TForm1::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // Rescaled on every resize, so the picture follows the window.
    rescalePicture();
}

void TForm1::AlteraImagemCentral()
{
    QFileDialog chooser(this, QStringLiteral("Abrir imagem"), QString(),
                        QStringLiteral("Imagens (*.bmp *.jpg *.jpeg *.png *.ico *.gif);;Todos (*)"));
    chooser.setObjectName(QStringLiteral("OpenPictureDialog1"));
    chooser.setFileMode(QFileDialog::ExistingFile);
    // Cancelling, or accepting without a file, changes nothing.
    if (OpenModalScreen(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    const QString path = chooser.selectedFiles().first();
    // Loaded before saving, so a file that is not a readable image throws here and is never
    // written to the workstation file.
    loadCentralPicture(path, true);
    // In the workstation's code page, as the old program wrote and reads it.
    if (!vx::WriteWorkstationLines(vx::Paths::templogoIni(), {QDir::toNativeSeparators(path)}))
        throw vx::Error(QStringLiteral("Não foi possível gravar %1").arg(vx::Paths::templogoIni()));
}

void TForm1::BackupRestore()
{
    ShowMessageBox(QStringLiteral("Backup do Sistema"),
                   QStringLiteral("Utilize o Aplicativo instalado\r\njunto com o programa\r\npara fazer o Backup e restauração\r\nda base de dados"),
                   QStringLiteral("1"));
    // The check guards the call, although the constructor always sets m_backupApp.
    if (m_backupApp)
        m_backupApp();
}

namespace {

// The database the data module really opened (after a fallback to the local file, that one).
backup::DatabaseInUse databaseOpened(const TLogon &dm)
{
    // When the current database's connect string differs from what the data module opened, the
    // server is dropped and the path replaced, so the backup works on the database actually open.
    backup::DatabaseInUse db = backup::CurrentDatabase();
    if (db.connectString() != dm.databaseName()) {
        db.target.server.clear();
        db.path = dm.databaseName();
    }
    return db;
}

} // namespace

void TForm1::startAutomaticBackup()
{
    // Does nothing without a live connection, or while a backup thread already exists, so a second
    // call during a run starts nothing.
    if (!m_dataModule || !m_dataModule->isConnected() || m_backupThread)
        return;
    const backup::AutoSettings settings = backup::ReadAutoSettings();
    if (!settings.enabled())
        return;
    const backup::DatabaseInUse db = databaseOpened(*m_dataModule);
    const QDateTime now = vx::now();
    backup::AutoState state;
    // A state that cannot be read leaves the default-constructed AutoState, and the backup goes on
    // from there.
    try {
        state = backup::ReadState(db.connectString());
    } catch (const vx::Error &) {
    }
    // Told once per login, and only when it matters.
    const QString notice = backup::LoginNotice(state, settings, now);
    if (!notice.isEmpty())
        ShowMessageBox(QStringLiteral("Backup do Sistema"), notice, QStringLiteral("1"));
    m_backupStatus->show();
    // If a backup is already known for today, the panel is updated and no thread starts.
    if (state.known && state.day == now.date()) {
        m_backupStatus->setText(backup::StatusText(state));
        return;
    }
    m_backupStatus->setText(QStringLiteral("Backup em andamento…"));
    m_cancelBackup = false;
    // The thread gets copies of db, settings and now, plus a pointer to m_cancelBackup, which
    // stopAutomaticBackup sets to ask it to stop. The thread has no parent, so stopAutomaticBackup
    // deletes it.
    m_backupThread = QThread::create([db, settings, now, this] { backup::RunAutomatic(db, settings, now, &m_cancelBackup); });
    // With this window as the context object, the handler runs on the window's thread, where the
    // label lives, and it rereads the saved state rather than using a result from the thread.
    connect(m_backupThread, &QThread::finished, this, [this, db] {
        try {
            m_backupStatus->setText(backup::StatusText(backup::ReadState(db.connectString())));
        } catch (const vx::Error &) {
            m_backupStatus->setText(QStringLiteral("Backup: não foi possível ler a situação"));
        }
    });
    m_backupThread->start(QThread::LowPriority);
}

// Waits for the run to end, then delivers the queued finished handler, so the status label is
// current when this returns.
void TForm1::waitForAutomaticBackup()
{
    if (!m_backupThread)
        return;
    m_backupThread->wait();
    QCoreApplication::sendPostedEvents(this);
    QCoreApplication::processEvents();
}

// Sets the cancel flag, waits for the thread, then deletes it. The pointer is cleared so that
// later calls see no thread.
void TForm1::stopAutomaticBackup()
{
    if (!m_backupThread)
        return;
    m_cancelBackup = true;
    m_backupThread->wait();
    delete m_backupThread;
    m_backupThread = nullptr;
}

// Returns the panel's text when the panel is visible or has text, and an empty string otherwise.
QString TForm1::backupStatus() const { return m_backupStatus->isVisible() || !m_backupStatus->text().isEmpty() ? m_backupStatus->text() : QString(); }

void TForm1::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Restored from minimised, the window keeps the size and the line the user left it with.
    if (m_shown)
        return;
    // The setup below is done only on the first show.
    m_shown = true;
    // With no logged-in user, the window closes on a later turn of the event loop rather than
    // inside showEvent.
    if (CurrentUserName.trimmed().isEmpty()) {
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    m_statusText->setText(QStringLiteral("|  ") + CompanyName + QStringLiteral("   |   Operador: ") + CurrentUserName
                          + QStringLiteral("   | "));
    if (!isMaximized()) {
        setWindowState(windowState() | Qt::WindowMaximized);
        // Without a window manager the state alone does not size the window.
        if (QScreen *s = screen())
            setGeometry(s->availableGeometry());
    }
}

void TForm1::closeEvent(QCloseEvent *e)
{
    // Without a connection there is nowhere to write the line: the start-up has already shown
    // why, and a second error box for the same cause helps nobody.
    if (!m_closing && m_dataModule && m_dataModule->isConnected()) {
        // m_closing limits the audit line to one per window. The backup is stopped on every close,
        // even when no line is written.
        m_closing = true;
        vx::runGuarded([] { WriteAuditLine(QStringLiteral("Saiu do sistema nessa data e hora")); });
    }
    stopAutomaticBackup();
    e->accept();
    // Accepting alone only closes the window; the end of the application is requested explicitly.
    vx::requestApplicationEnd();
}

// Lists the lock toggles that are on, then INS or OVR. For example, caps on with the others off
// and insert off reads "CAPS OVR".
void TForm1::updateKeyPanel()
{
    QStringList s;
    if (m_capsLock)
        s << QStringLiteral("CAPS");
    if (m_numLock)
        s << QStringLiteral("NUM");
    if (m_scrollLock)
        s << QStringLiteral("SCRL");
    s << (m_insertMode ? QStringLiteral("INS") : QStringLiteral("OVR"));
    m_keyPanel->setText(s.join(u' '));
}

bool TForm1::eventFilter(QObject *obj, QEvent *e)
{
    // Cleared on release, so a later press is never matched against the previous one.
    if (e->type() == QEvent::KeyRelease)
        m_lastKey = nullptr;
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // A key ignored by a control travels on to its parents; look at it once.
        auto *w = qobject_cast<QWidget *>(obj);
        // A press counts as already seen when the same event now reaches an ancestor of the widget
        // that received it before. So F3 ignored by a line edit and passed on to its dialog opens
        // only one calendar.
        const bool repeat = e == m_lastKey && m_lastKeyReceiver && w && w != m_lastKeyReceiver
                            && w->isAncestorOf(m_lastKeyReceiver);
        m_lastKey = e;
        m_lastKeyReceiver = w;
        // Events aimed at objects that are not widgets are never acted on.
        if (w && !repeat) {
            if (k->key() == Qt::Key_F2) {
                if (m_calculator)
                    m_calculator();
            } else if (k->key() == Qt::Key_F3) {
                // The "S"/"N" flag stops F3 pressed inside the open calendar from opening another
                // one, since the modal loop still passes keys through this filter.
                if (m_calendarOpen != QStringLiteral("S")) {
                    m_calendarOpen = QStringLiteral("S");
                    // Parented to the active window, so the calendar opens over the screen in use.
                    TFormCalender cal(QApplication::activeWindow());
                    OpenModalScreen(cal);
                    m_calendarOpen = QStringLiteral("N");
                }
            } else if (k->key() == Qt::Key_Insert || k->key() == Qt::Key_CapsLock || k->key() == Qt::Key_NumLock
                       || k->key() == Qt::Key_ScrollLock) {
                // The toolkit reports no lock states; the panel follows the toggles it sees.
                bool &state = k->key() == Qt::Key_Insert ? m_insertMode
                              : k->key() == Qt::Key_CapsLock ? m_capsLock
                              : k->key() == Qt::Key_NumLock ? m_numLock
                                                            : m_scrollLock;
                state = !state;
                updateKeyPanel();
            }
        }
    }
    // Never swallows the event, so keys handled here still reach their widget.
    return QMainWindow::eventFilter(obj, e);
}
