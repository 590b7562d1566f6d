// What holds for every screen the main window can open: each box is found by its caption
// (keyboard users and screen readers rely on it). New screens are covered once registered.
#include "app/AllScreens.h"
#include "data/Schema.h"
#include "platform/ScreenRegistry.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

namespace {

class LayoutTest : public vxtest::DbTest {
protected:
    bool demoData() const override { return true; }
    void SetUp() override
    {
        vxtest::DbTest::SetUp();
        // The program's own tables, as every start makes them: some screens read them on opening.
        UpgradeSchema();
    }
};

TEST_F(LayoutTest, EveryBoxOfEveryScreenIsTheBuddyOfItsCaption)
{
    vx::clearScreens();
    RegisterScreens();
    const QStringList screens = vx::registeredScreens();
    EXPECT_GE(screens.size(), 15);
    for (const QString &name : screens) {
        std::unique_ptr<QDialog> s = vx::createScreen(name, nullptr);
        ASSERT_NE(s, nullptr) << name.toStdString();
        for (QLineEdit *box : s->findChildren<QLineEdit *>()) {
            // The editor inside a spin box or a list is the control's own.
            if (!box->objectName().isEmpty() && box->parentWidget() && box->parentWidget()->inherits("QAbstractSpinBox"))
                continue;
            bool captioned = false;
            for (QLabel *l : s->findChildren<QLabel *>())
                captioned |= l->buddy() == box && !l->text().isEmpty();
            EXPECT_TRUE(captioned) << name.toStdString() << " " << box->objectName().toStdString();
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
