#pragma once
// TFormBuscaForne, "Pesquisa Fornecedor": the supplier lookup, by name.
#include "registers/PartyLookup.h"

// Supplier lookup: by name only.
class TFormBuscaForne : public PartyLookup {
    Q_OBJECT
public:
    explicit TFormBuscaForne(QWidget *parent = nullptr);
};
