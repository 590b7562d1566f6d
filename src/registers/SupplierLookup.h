#pragma once
#include "registers/PartyLookup.h"

// Supplier lookup: by name only.
class TFormBuscaForne : public PartyLookup {
    Q_OBJECT
public:
    explicit TFormBuscaForne(QWidget *parent = nullptr);
};
