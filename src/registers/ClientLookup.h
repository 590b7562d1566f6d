#pragma once
#include "registers/PartyLookup.h"

// Client lookup: by name or by address.
class TFormBusca : public PartyLookup {
    Q_OBJECT
public:
    explicit TFormBusca(QWidget *parent = nullptr);
};
