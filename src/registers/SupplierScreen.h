#pragma once
// TFormForne, ".:  Cadastro de Fornecedor  :.": the supplier register.
#include "registers/PartyScreen.h"

// Supplier register. Code 0 is never used: an empty or invalid code keeps the focus with "0".
class TFormForne : public PartyScreen {
    Q_OBJECT
public:
    explicit TFormForne(QWidget *parent = nullptr);
};
