/*
 * Keeps pixmaps scaled to one size in a vector, where position plus one is the index callers use
 * and 0 means none. Clear, which the constructor also runs, puts the folder picture in first, so
 * the first Add after it returns 2. Entries are only appended, so an index holds until Clear.
 */
#include "platform/forms/ImageList.h"

#include <QPainter>

namespace cadrix::forms {
namespace {

// A closed folder: tab and body in yellow with a dark outline.
QPixmap folderPicture(int w, int h) {
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The outline grows with the picture: 32 wide gives a pen of 1, 48 wide a pen of 2.
    g.setPen(QPen(QColor(120, 90, 0), std::max(1, w / 24)));
    g.setBrush(QColor(250, 210, 80));
    const double x = w * 0.08, y = h * 0.22, bw = w * 0.84, bh = h * 0.62;
    // The tab ends at 0.24 of the height and the body starts at 0.22, so the body, drawn second,
    // covers the tab's lower edge.
    g.drawRect(QRectF(x, y - h * 0.1, bw * 0.4, h * 0.12));
    g.drawRect(QRectF(x, y, bw, bh));
    return p;
}

}  // namespace

ImageList::ImageList(int imageWidth, int imageHeight) : width_(imageWidth), height_(imageHeight) { Clear(); }

void ImageList::Clear() {
    pictures_.clear();
    pictures_.push_back({QString(), folderPicture(width_, height_)});
}

int32_t ImageList::Add(const QString& key, const QPixmap& picture) {
    // Entries without a key may repeat, because IndexOf answers 0 for an empty key.
    if (picture.isNull() || (!key.isEmpty() && IndexOf(key) != 0)) return 0;
    pictures_.push_back({key, picture.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)});
    return Count();
}

int32_t ImageList::AddFile(const QString& key, const QString& file) {
    QPixmap p;
    if (!p.load(file)) return 0;
    return Add(key, p);
}

int32_t ImageList::IndexOf(const QString& key) const {
    if (key.isEmpty()) return 0;
    for (size_t i = 0; i < pictures_.size(); ++i)
        if (pictures_[i].key.compare(key, Qt::CaseInsensitive) == 0) return int32_t(i + 1);
    return 0;
}

QPixmap ImageList::Picture(int32_t index) const {
    if (index < 1 || index > Count()) return {};
    return pictures_[size_t(index - 1)].picture;
}

QString ImageList::Key(int32_t index) const {
    if (index < 1 || index > Count()) return {};
    return pictures_[size_t(index - 1)].key;
}

}  // namespace cadrix::forms
