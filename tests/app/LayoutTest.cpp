// What holds for every screen of the registers: each box is found by its caption.
#include "support/ScreenDriver.h"
#include "registers/ClientLookup.h"
#include "registers/SupplierLookup.h"
#include "registers/CostCentreScreen.h"
#include "registers/ClientScreen.h"
#include "registers/GroupScreen.h"
#include "registers/SupplierScreen.h"
#include "registers/RegisterRules.h"
#include "settings/CompanyScreen.h"

namespace {

class LayoutTest : public vxtest::DbTest {};

TEST_F(LayoutTest, EveryBoxIsTheBuddyOfItsCaption)
{
    const std::function<std::unique_ptr<QDialog>()> screens[] = {
        [] { return std::make_unique<TFormBusca>(); },   [] { return std::make_unique<TFormBuscaForne>(); },
        [] { return std::make_unique<TFormTipos>(); },   [] { return std::make_unique<TFormCCustos>(); },
        [] { return std::make_unique<TFormCliente>(); }, [] { return std::make_unique<TFormForne>(); },
        [] { return std::make_unique<TFormEmpresa>(); },
    };
    for (const auto &make : screens) {
        auto s = make();
        for (QLineEdit *box : s->findChildren<QLineEdit *>()) {
            bool captioned = false;
            for (QLabel *l : s->findChildren<QLabel *>())
                captioned |= l->buddy() == box && !l->text().isEmpty();
            EXPECT_TRUE(captioned) << s->metaObject()->className() << " " << box->objectName().toStdString();
        }
    }
}

} // namespace

