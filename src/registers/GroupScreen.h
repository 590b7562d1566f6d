#pragma once
// TFormTipos, ".: CATEGORIAS DOS PRODUTOS :.": the product groups.
#include "registers/NumberedNamesScreen.h"

// Product groups (categories).
class TFormTipos : public NumberedNamesScreen {
    Q_OBJECT
public:
    explicit TFormTipos(QWidget *parent = nullptr);
};
