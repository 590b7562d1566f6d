/*
 * Builds the clean-up screen from the groups in CleanUpRules. Each group's S/N box is upper-cased,
 * and on exit any answer other than S or N becomes N. Confirmar goes through the groups in order
 * and asks a group's question only when its box holds S. It empties the group only when that
 * answer is also S. The first group that fails stops the walk, so the groups after it stay
 * untouched and the groups already emptied stay emptied.
 */
#include "registers/CleanUpScreen.h"
#include "ui_CleanUpScreen.h"

#include "core/DataScope.h"
#include "platform/MessageScreen.h"
#include "platform/KeyHandling.h"
#include "platform/Wiring.h"
#include "registers/CleanUpRules.h"

#include <QLineEdit>

namespace {

QLineEdit *groupBox(QWidget *screen, const registers::CleanUpGroup &group)
{
    // Each box is found by its object name from CleanUpGroup::box, so those names must match the
    // widgets in the form.
    return screen->findChild<QLineEdit *>(QString::fromLatin1(group.box));
}

} // namespace

TFormLimpa::TFormLimpa(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormLimpa>())
{
    ui->setupUi(this);
    vx::Wiring<TFormLimpa> wire(this);
    for (const registers::CleanUpGroup &group : registers::CleanUpGroups()) {
        QLineEdit *box = groupBox(this, group);
        vx::setUpperCase(box);
        wire.exit(group.box, std::function<void()>([box] {
            const QString answer = box->text().trimmed();
            if (answer != QLatin1String("S") && answer != QLatin1String("N"))
                box->setText(QStringLiteral("N"));
        }));
    }
    // Enter moves down the five boxes in the groups' order and then onto Confirmar.
    wire.enterChain({"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "BitBtn3"});
    wire.click("BitBtn3", &TFormLimpa::BitBtn3Click);
    wire.click("BitBtn4", &TFormLimpa::BitBtn4Click);
}

TFormLimpa::~TFormLimpa() = default;

void TFormLimpa::BitBtn3Click()
{
    // The button stays disabled from here on, including after a failed group, so the walk cannot
    // be started twice from the same screen.
    ui->BitBtn3->setEnabled(false);
    const std::vector<registers::CleanUpGroup> &groups = registers::CleanUpGroups();
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groupBox(this, groups[i])->text() != QLatin1String("S"))
            continue;
        // Asked before the unit opens: no transaction waits on the user.
        if (ShowMessageBox(QStringLiteral("Excluir"), groups[i].question, QStringLiteral("2")) != QLatin1String("S"))
            continue;
        try {
            registers::EmptyGroup(int(i));
        } catch (const vx::DbError &e) {
            ShowMessageBox(QStringLiteral("Atenção"),
                           RefusalMessage(QStringLiteral("As exclusões de \"%1\"").arg(groups[i].label), e),
                           QStringLiteral("1"));
            // The return skips both the final message and accept(), so the screen stays open after
            // the refusal message.
            return;
        }
    }
    ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Processo concluido "), QStringLiteral("1"));
    accept();
}

void TFormLimpa::BitBtn4Click()
{
    reject();
}

