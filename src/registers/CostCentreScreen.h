#pragma once
// TFormCCustos, ".: Centro de Custo :.": the cost centres.
#include "registers/NumberedNamesScreen.h"

// Cost centres.
class TFormCCustos : public NumberedNamesScreen {
    Q_OBJECT
public:
    explicit TFormCCustos(QWidget *parent = nullptr);
};
