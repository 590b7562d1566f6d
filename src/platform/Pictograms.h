#pragma once
// vx::Pictogram: the program's own drawn pictures.
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace vx {

// The program's own pictures, drawn rather than shipped: ribbon buttons and the built-in banner.
enum class Pictogram {
    Box, Move, Edit, Kit, Cart, Report, Summary, Card, Balance, Truck, CostCentre, Client, List,
    Entry, Exit, Minimum, Inventory, Count, Label, LabelSmall, PriceTable, Calendar, Company,
    Group, Key, Network, Picture, Erase, Export, Gear, Backup, Door,
};

QIcon pictogramIcon(Pictogram p, int size = 48);
QPixmap bannerPicture(int width, int height);   // the built-in picture of the login and main window

} // namespace vx
