#pragma once
// The shop the NF-e case files are read against.
#include "data/Schema.h"
#include "data/SupplierCodeStore.h"
#include "data/BarcodeStore.h"
#include "DocumentsSupport.h"

namespace nfetest {

// The folder of the case files: <case>.xml beside <case>.expected.
inline const QString kCasesDir = QStringLiteral(VX_NFE_CASES);

// The fixture every case is read against: the demo shop, plus products whose code is their
// barcode, a box barcode, codes remembered per supplier, a product coded "SEM GTIN" (which no
// item may match), and one key already processed.
class NfeFixture : public documentstest::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        UpgradeSchema();
        addProduct(QStringLiteral("7899900001018"), 0, 0, QStringLiteral("CREME DE LEITE 200G"));
        addProduct(QStringLiteral("7899900001025"), 0, 0, QStringLiteral("CERVEJA PILSEN 600ML"));
        addProduct(QStringLiteral("7899900001032"), 0, 0, QStringLiteral("IOGURTE MORANGO 170G"));
        addProduct(QStringLiteral("SEM GTIN"), 0, 0, QStringLiteral("PRODUTO MAL CADASTRADO"));
        barcodes::Replace(QStringLiteral("000015"), {{QStringLiteral("17899900001022"), QStringLiteral("000015"), 12}});
        supplierinvoices::RecordProcessed({QStringLiteral("35251256789012000134550010000000011000000010"), QStringLiteral("1"), 1,
                                           QStringLiteral("ADMIN"), {{QStringLiteral("BEB-001"), QStringLiteral("000001"), 6}}});
        supplierinvoices::RecordProcessed({QStringLiteral("35251278901234000156550010000000011000000011"), QStringLiteral("1"), 3,
                                           QStringLiteral("ADMIN"), {{QStringLiteral("SA-2002"), QStringLiteral("000017"), 1}}});
    }
};

} // namespace nfetest
