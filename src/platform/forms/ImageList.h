// ImageList: pictures of one size, 1-based, each with an optional key
// (found without regard to case). Picture 1 is a built-in folder picture, so
// that a node without its own picture always has one. Not a visible control.
#pragma once
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <vector>

namespace cadrix::forms {

class ImageList {
public:
    explicit ImageList(int imageWidth = 32, int imageHeight = 32);

    int ImageWidth() const { return width_; }
    int ImageHeight() const { return height_; }
    int32_t Count() const { return int32_t(pictures_.size()); }
    // Appends a picture (drawn at the list's size); its index, or 0 when the
    // key is taken or the picture is empty.
    int32_t Add(const QString& key, const QPixmap& picture);
    // Loads a picture file and appends it; 0 when it cannot be loaded.
    int32_t AddFile(const QString& key, const QString& file);
    int32_t IndexOf(const QString& key) const;  // 0 when none
    QPixmap Picture(int32_t index) const;       // empty outside 1..Count
    QString Key(int32_t index) const;
    // Back to the built-in picture alone.
    void Clear();

private:
    struct Entry {
        QString key;
        QPixmap picture;
    };
    int width_;
    int height_;
    std::vector<Entry> pictures_;
};

}  // namespace cadrix::forms
