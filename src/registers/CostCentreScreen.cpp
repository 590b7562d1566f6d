/*
 * Configures the numbered-names screen for the cost-centre table, with no frame caption, a caption
 * for the name box and both trailing flags off.
 */
#include "registers/CostCentreScreen.h"

TFormCCustos::TFormCCustos(QWidget *parent)
    : NumberedNamesScreen({QStringLiteral(".: Centro de Custo :."),
                           QStringLiteral("Centro de Custo"),
                           QString(),
                           groups::CostCentres(),
                           QStringLiteral("Nomde do Centro de Custo"),
                           false,
                           false},
                          parent)
{
}
