#pragma once
// Checks shared by the screen-shape tests of this folder.
#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <gtest/gtest.h>

namespace usertest {

// Object names of the controls Tab visits, in order, starting from `first`.
inline QStringList tabChain(QDialog &screen, QWidget *first)
{
    QStringList names;
    QWidget *w = first;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&screen) && w->isEnabled() && !w->focusProxy()
            && screen.isAncestorOf(w))
            names << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != first && names.size() < 100);
    return names;
}

// Every caption label named here is the buddy of its box.
inline void expectBuddies(QDialog &screen, const std::vector<std::pair<const char *, const char *>> &pairs)
{
    for (const auto &[label, box] : pairs) {
        auto *l = screen.findChild<QLabel *>(QString::fromLatin1(label));
        ASSERT_NE(l, nullptr) << label;
        ASSERT_NE(l->buddy(), nullptr) << label;
        EXPECT_EQ(l->buddy()->objectName(), QString::fromLatin1(box)) << label;
    }
}

inline QString captionOf(QDialog &screen, const char *name)
{
    if (auto *b = screen.findChild<QAbstractButton *>(QString::fromLatin1(name)))
        return b->text();
    if (auto *l = screen.findChild<QLabel *>(QString::fromLatin1(name)))
        return l->text();
    ADD_FAILURE() << "no control " << name;
    return {};
}

} // namespace usertest
