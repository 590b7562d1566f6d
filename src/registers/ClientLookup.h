#pragma once
// TFormBusca, "Pesquisa Cliente": the client lookup, by name or by address.
#include "registers/PartyLookup.h"

// Client lookup: by name or by address.
class TFormBusca : public PartyLookup {
    Q_OBJECT
public:
    explicit TFormBusca(QWidget *parent = nullptr);
};
