#include "registers/CostCentreScreen.h"

TFormCCustos::TFormCCustos(QWidget *parent)
    : NumberedNamesScreen({QStringLiteral(".: Centro de Custo :."),
                           QStringLiteral("Centro de Custo"),
                           QString(),
                           {QStringLiteral("genero"), QStringLiteral("genero"), QStringLiteral("GENERO"), 20},
                           QStringLiteral("Nomde do Centro de Custo"),
                           QStringLiteral("atualiza"),
                           QStringLiteral("select * from genero order by codigo"),
                           false,
                           true},
                          parent)
{
}
