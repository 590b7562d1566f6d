/*
 * Supplies the code-range behaviour shared by the label screens. bindRange must run after the
 * subclass's setupUi: it stores the boxes and the button, wires the exit and Enter handlers, and
 * fills the boxes with the lowest and highest codes. printRange later normalises both codes, reads
 * the products in the range and hands them to the subclass's print callback.
 */
#include "labels/CodeRangeScreen.h"

#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "data/ProductStore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace labels {

void CodeRangeScreen::bindRange(QLineEdit *first, QLineEdit *last, QPushButton *confirm, const char *afterLast)
{
    m_first = first;
    m_last = last;
    m_confirm = confirm;
    // The handlers are found by the object names Edit1 and Edit2, not by the pointers passed in,
    // so a subclass's code boxes must carry those names.
    vx::Wiring<CodeRangeScreen> wire(this);
    wire.exit("Edit1", &CodeRangeScreen::Edit1Exit);
    wire.exit("Edit2", &CodeRangeScreen::Edit2Exit);
    wire.enterMovesTo("Edit1", "Edit2");
    wire.enterMovesTo("Edit2", afterLast);
    vx::runGuarded([this] {
        const auto [lowest, highest] = CodeRange();
        m_first->setText(lowest);
        m_last->setText(highest);
    });
}

void CodeRangeScreen::Edit1Exit() { m_first->setText(products::NormaliseCode(m_first->text())); }
void CodeRangeScreen::Edit2Exit() { m_last->setText(products::NormaliseCode(m_last->text())); }

void CodeRangeScreen::printRange(const std::function<void(const QVector<LabelProduct> &)> &print)
{
    m_confirm->setEnabled(false);
    // The guard re-enables the button even when reading or printing throws; in that case close()
    // is skipped and the screen stays open.
    const auto enable = qScopeGuard([this] { m_confirm->setEnabled(true); });
    // Normalising here also covers a code typed and confirmed without leaving its box.
    Edit1Exit();
    Edit2Exit();
    print(ProductsInRange(m_first->text(), m_last->text()));
    close();
}

} // namespace labels
