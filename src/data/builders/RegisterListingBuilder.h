#pragma once
// reports: the client and supplier listings' builder, with no widgets: the register's rows as the
// listing's bands print them.
#include "data/PartyStore.h"
#include "base/MemTable.h"

namespace reports {

// Every client or supplier, in code order or by name: CODIGO, NOME, ENDERECO, CIDADE, ESTADO,
// CEP, CNPJ, ESTADUAL, FONE, FAX, as stored. Read in full, so nothing stays open on the database
// while the preview is.
void BuildRegisterListingRows(vx::MemTable &rows, parties::Kind kind, bool byName);

} // namespace reports
