#pragma once
// vx::Paths: where every file of the system lives.
#include <QString>

// Every file of the system. On Windows the system's own folders under C:\Tramela are used;
// elsewhere C:\Tramela maps to ~/Tramela. The system names the same folder with different
// capitals, so each folder has one canonical spelling here and nowhere else.
namespace vx::Paths {

void setRoot(const QString &root);   // tests: a temporary folder
QString root();                      // C:\Tramela
QString estoqueDir();                // C:\Tramela\Estoque
QString ulvinaDir();                 // C:\Tramela\ulvina
QString imagesDir();                 // C:\Tramela\Estoque\imagens

QString databaseFile();              // ESTFBTRAMELA22.FDB in Estoque
QString setupRedeIni();              // SetupRede.Ini in Estoque
QString connectionIni();             // SetupBanco.Ini in Estoque: database user and password
QString serverPathIni();             // SetupServidor.Ini in Estoque: the database's path or alias on the server
QString templogoIni();               // templogo.ini in Estoque
QString instanceLock();              // the single-instance lock
QString productPhoto(const QString &productCode); // imagens\<code>.jpg

QString inRoot(const QString &fileName);
QString inEstoque(const QString &fileName);
QString inUlvina(const QString &fileName);

// Creates Estoque, ulvina and imagens when missing. What it creates (the root included) is
// private to the user: those folders hold the database and the login to it.
bool ensureDirs();
// Creates `dir` and the missing folders above it, each readable by its owner only; a folder
// that exists is left as it is.
bool makePrivatePath(const QString &dir);

} // namespace vx::Paths
