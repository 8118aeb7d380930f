/*
 * Draws the current colour as the button's icon and changes it through a popup menu. The basic
 * colours and the custom picker both go through SetColor, which filters out non-changes, redraws
 * and then emits the signal. Because the icon is a pixmap of fixed size and state, it is redrawn
 * on resizing and on enabling or disabling too.
 */
#include "ColorSwatchButton.h"

#include "Prompts.h"

#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <utility>

namespace {
// The sixteen basic colours, in the order colour lists usually show them.
const std::array<std::pair<const char*, QRgb>, 16> BASIC_COLORS = {{
    {"Black", 0x000000}, {"Maroon", 0x800000}, {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},  {"Purple", 0x800080}, {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},   {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},  {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF}, {"White", 0xFFFFFF},
}};
// Side of the square menu icons, and also the least width of the swatch on the button.
constexpr int MENU_SWATCH = 14;
// Room left beside the swatch for the button's frame and menu arrow.
constexpr int SWATCH_MARGIN_X = 26;
constexpr int SWATCH_HEIGHT = 12;

QPixmap Swatch(const QColor& color, QSize size, bool enabled)
{
    // At least 1x1, because QPainter cannot paint on a null pixmap.
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(enabled ? QColor(90, 90, 90) : QColor(170, 170, 170));
    QColor fill = color;
    if (!enabled)
        fill.setAlpha(90);
    painter.setBrush(fill);
    // A one pixel pen draws the outline one pixel beyond the rectangle's width and height, so the
    // rectangle is shrunk to keep the right and bottom edges inside.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}
} // namespace

TColorSwatchButton::TColorSwatchButton(QWidget* parent)
    : QToolButton(parent)
    , FMenu(new QMenu(this))
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    FillMenu();
    setMenu(FMenu);
    UpdateSwatch();
}

void TColorSwatchButton::SetColor(const QColor& color)
{
    // Setting the same colour again emits nothing, which stops two objects that update each other
    // from looping.
    if (!color.isValid() || color == FColor)
        return;
    FColor = color;
    UpdateSwatch();
    emit ColorChanged(FColor);
}

void TColorSwatchButton::resizeEvent(QResizeEvent* event)
{
    QToolButton::resizeEvent(event);
    UpdateSwatch();
}

void TColorSwatchButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        UpdateSwatch();
}

void TColorSwatchButton::FillMenu()
{
    for (const auto& [name, rgb] : BASIC_COLORS) {
        // This QColor constructor ignores the alpha byte, so table values without one still give
        // opaque colours.
        const QColor color(rgb);
        QAction* action = FMenu->addAction(QIcon(Swatch(color, QSize(MENU_SWATCH, MENU_SWATCH), true)),
                                           QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, color] { SetColor(color); });
    }
    FMenu->addSeparator();
    FCustomAction = FMenu->addAction(QStringLiteral("Custom..."));
    connect(FCustomAction, &QAction::triggered, this, &TColorSwatchButton::PickCustomColor);
}

void TColorSwatchButton::PickCustomColor()
{
    // Starts as the current colour; it is applied only when the picker reports a choice.
    QColor chosen = FColor;
    if (Prompts().PickColor(window(), FColor, &chosen))
        SetColor(chosen);
}

void TColorSwatchButton::UpdateSwatch()
{
    // A 60 pixel button gets a 34 pixel swatch; at 30 pixels the remainder of 4 is raised to 14.
    const QSize size(std::max(width() - SWATCH_MARGIN_X, MENU_SWATCH), SWATCH_HEIGHT);
    setIconSize(size);
    setIcon(QIcon(Swatch(FColor, size, isEnabled())));
    setToolTip(FColor.name(QColor::HexRgb).toUpper());
}
