/*
 * Configures the numbered-names screen for the product groups, with a frame caption, no name-box
 * caption and both trailing flags on.
 */
#include "registers/GroupScreen.h"

TFormTipos::TFormTipos(QWidget *parent)
    : NumberedNamesScreen({QStringLiteral(".: CATEGORIAS DOS PRODUTOS :."),
                           QStringLiteral("Cadastro de Categorias"),
                           QStringLiteral("| Categorias |"),
                           groups::Groups(),
                           QString(),
                           true,
                           true},
                          parent)
{
}
