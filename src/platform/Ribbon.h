#pragma once
// vx::Ribbon: the main window's tabs of large command buttons.
#include <QIcon>
#include <QTabWidget>

class QToolButton;

namespace vx {

// A ribbon of tabs, each holding groups of large buttons with the picture above the caption.
class Ribbon : public QTabWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget *parent = nullptr);
    int addTab(const QString &caption);                     // returns the tab index
    void addGroup(int tab, const QString &caption);         // following buttons go in this group
    QToolButton *addButton(int tab, const QString &caption, const QIcon &icon);
    QList<QToolButton *> buttons(int tab) const;
    QStringList groupCaptions(int tab) const;
    // What a button shows: its caption with the accelerator's "&" taken out ("&&" is one "&").
    static QString shownCaption(const QString &caption);
};

} // namespace vx
