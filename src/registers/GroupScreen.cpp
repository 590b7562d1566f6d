#include "registers/GroupScreen.h"

TFormTipos::TFormTipos(QWidget *parent)
    : NumberedNamesScreen({QStringLiteral(".: CATEGORIAS DOS PRODUTOS :."),
                           QStringLiteral("Cadastro de Categorias"),
                           QStringLiteral("| Categorias |"),
                           {QStringLiteral("tipos"), QStringLiteral("nome"), QStringLiteral("TIPO"), 40},
                           QString(),
                           QStringLiteral("TIPOS"),
                           QStringLiteral("select * from tipos order by codigo "),
                           true,
                           false},
                          parent)
{
}
