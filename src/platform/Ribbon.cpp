/*
 * Builds a tabbed toolbar in which each tab is a horizontally scrolling page holding captioned
 * groups of large picture buttons. Each page's row layout ends in a stretch that stays last, so
 * groups are inserted before it, with a separator before every group but the first. addButton
 * always adds to the last group of the tab, so calls must run addTab, then addGroup, then that
 * group's buttons. The lookups find pages through the scroll area and walk the layouts back.
 */
#include "platform/Ribbon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace vx {

namespace {
// Keeps the caption exact (text()) but draws it on up to two lines under the picture, so long
// captions do not make the buttons wide.
class RibbonButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    // Returns the fixed size set in addButton, so layouts never widen the button to fit its
    // caption on one line.
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        // Text and icon are removed from the option so the style paints only the frame and hover
        // state; the picture and caption are painted by hand below.
        opt.text.clear();
        opt.icon = QIcon();
        p.drawComplexControl(QStyle::CC_ToolButton, opt);
        const QRect r = rect().adjusted(3, 3, -3, -3);
        const QPixmap pm = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // Centres the picture 2 pixels below the inset top: an 84-pixel button has a 78-wide
        // inset, so a 40-pixel icon starts at x = 3 + 19 = 22.
        p.drawPixmap(r.left() + (r.width() - iconSize().width()) / 2, r.top() + 2, pm);
        const QRect textRect(r.left(), r.top() + iconSize().height() + 4, r.width(), r.height() - iconSize().height() - 4);
        p.setPen(palette().color(QPalette::ButtonText));
        // Wraps the caption in the space under the picture, 96 − 6 − 40 − 4 = 46 pixels high,
        // without the "&" markers.
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, Ribbon::shownCaption(text()));
    }
};
} // namespace

Ribbon::Ribbon(QWidget *parent) : QTabWidget(parent)
{
    setDocumentMode(true);
    setObjectName(QStringLiteral("Ribbon"));
    setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 5px 16px; font-weight: bold; }"
        "QTabBar::tab:selected { background: #2B579A; color: white; }"
        "#RibbonPage { background: #F3F5F9; border-bottom: 1px solid #B8C3D6; }"
        "QToolButton { border: 1px solid transparent; border-radius: 4px; padding: 2px; }"
        "QToolButton:hover { background: #DCE6F4; border-color: #9DB3D6; }"
        "QToolButton:pressed { background: #C2D3EC; }"
        "#RibbonGroupCaption { color: #4A5668; }"));
}

// The page starts with only the stretch. The scroll area is fixed at 140 pixels with no vertical
// bar. The page's Ignored vertical policy lets it take the scroll area's height. The tab index
// from QTabWidget is what the other methods take.
int Ribbon::addTab(const QString &caption)
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("RibbonPage"));
    page->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(4, 4, 4, 2);
    row->setSpacing(0);
    row->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    scroll->setFixedHeight(140);
    return QTabWidget::addTab(scroll, caption);
}

// Null when the tab's widget is not a scroll area, which covers tabs not made by addTab and
// indexes out of range.
static QWidget *pageOf(const QTabWidget *t, int tab)
{
    auto *scroll = qobject_cast<QScrollArea *>(t->widget(tab));
    return scroll ? scroll->widget() : nullptr;
}

void Ribbon::addGroup(int tab, const QString &caption)
{
    // Requires a tab made by addTab, since the page is used without a null check.
    QWidget *page = pageOf(this, tab);
    auto *row = static_cast<QHBoxLayout *>(page->layout());
    // More than one item means a group already exists, so this adds a separator before every group
    // but the first.
    if (row->count() > 1) {
        auto *sep = new QFrame(page);
        sep->setFrameShape(QFrame::VLine);
        sep->setFrameShadow(QFrame::Sunken);
        row->insertWidget(row->count() - 1, sep);
    }
    auto *group = new QWidget(page);
    group->setProperty("ribbonGroup", caption);
    auto *col = new QVBoxLayout(group);
    col->setContentsMargins(4, 0, 4, 0);
    col->setSpacing(0);
    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(2);
    col->addLayout(buttons);
    auto *label = new QLabel(caption, group);
    label->setObjectName(QStringLiteral("RibbonGroupCaption"));
    label->setAlignment(Qt::AlignCenter);
    col->addWidget(label);
    row->insertWidget(row->count() - 1, group);
}

QToolButton *Ribbon::addButton(int tab, const QString &caption, const QIcon &icon)
{
    QWidget *page = pageOf(this, tab);
    auto *row = static_cast<QHBoxLayout *>(page->layout());
    // The item just before the trailing stretch is always the newest group, since separators go in
    // before their group; addGroup must have run for this tab.
    QWidget *group = row->itemAt(row->count() - 2)->widget();
    // Item 0 of the group's column is the row of buttons; the caption label follows it.
    auto *buttons = static_cast<QHBoxLayout *>(static_cast<QVBoxLayout *>(group->layout())->itemAt(0)->layout());
    auto *b = new RibbonButton(group);
    b->setText(caption);
    b->setIcon(icon);
    b->setIconSize(QSize(40, 40));
    b->setAutoRaise(true);
    // Wide enough for the caption on two lines.
    const QString shown = shownCaption(caption);
    // Half the one-line caption width plus 24, bounded to 84..136: a 150-pixel caption gives 99,
    // and a 300-pixel one is capped at 136.
    const int half = b->fontMetrics().horizontalAdvance(shown) / 2 + 24;
    b->setFixedSize(qBound(84, half, 136), 96);
    b->setToolTip(shown);
    b->setAccessibleName(shown);
    b->setFocusPolicy(Qt::TabFocus);
    buttons->addWidget(b);
    return b;
}

// Drops each "&" that has a following character and keeps that character, so "&Save" gives "Save"
// and "A && B" gives "A & B"; a trailing "&" stays.
QString Ribbon::shownCaption(const QString &caption)
{
    // The button keeps "&" in its text, so the letter after it stays its Alt shortcut.
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out.trimmed();
}

QList<QToolButton *> Ribbon::buttons(int tab) const
{
    QWidget *page = pageOf(this, tab);
    // Searches recursively, so the result holds every tool button under the page across all its
    // groups.
    return page ? page->findChildren<QToolButton *>() : QList<QToolButton *>();
}

QStringList Ribbon::groupCaptions(int tab) const
{
    QStringList out;
    QWidget *page = pageOf(this, tab);
    // Needs a tab made by addTab. Only group widgets carry the property, so the stretch and the
    // separators are skipped and the captions come out left to right.
    auto *row = static_cast<QHBoxLayout *>(page->layout());
    for (int i = 0; i < row->count(); ++i)
        if (QWidget *w = row->itemAt(i)->widget(); w && w->property("ribbonGroup").isValid())
            out << w->property("ribbonGroup").toString();
    return out;
}

} // namespace vx
