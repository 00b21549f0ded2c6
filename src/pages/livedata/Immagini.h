// The pictures of the live-data window's toolbar, drawn here.
#pragma once
#include <QPixmap>
#include <QString>

namespace cadrix {

// The picture of the toolbar button with this key (24 x 24 pixels).
QPixmap DisegnoTastoDatiLive(const QString& chiave);

}  // namespace cadrix
