#pragma once
// TFormCliente, ".:  Cadastro de Cliente  :.": the client register.
#include "registers/PartyScreen.h"

// Client register. Client 1 is the walk-in consumer and is never deleted; on close the last
// client shown is left in SelectedCode for the caller.
class TFormCliente : public PartyScreen {
    Q_OBJECT
public:
    explicit TFormCliente(QWidget *parent = nullptr);
};
