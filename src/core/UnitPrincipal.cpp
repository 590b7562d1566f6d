/*
 * Main window whose startUp creates the TLogon data module it owns and runs its DataModuleCreate.
 */
#include "core/UnitPrincipal.h"
#include "core/UnitLogON.h"

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral(":: Controle de Vardenix"));
}

TForm1::~TForm1() = default;

bool TForm1::startUp()
{
    m_dataModule = std::make_unique<TLogon>();
    m_dataModule->DataModuleCreate();
    return false;
}
