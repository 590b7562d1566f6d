#pragma once
#include "registers/NumberedNamesScreen.h"

// Cost centres.
class TFormCCustos : public NumberedNamesScreen {
    Q_OBJECT
public:
    explicit TFormCCustos(QWidget *parent = nullptr);
};
