#include "platform/forms/FileListBox.h"

#include "platform/system/Paths.h"

namespace cadrix::forms {

FileListBox::FileListBox(Container& parent) : ListBox(parent) {}

void FileListBox::SetPath(const QString& folder) {
    path_ = folder;
    Refresh();
}

void FileListBox::SetPattern(const QString& pattern) {
    pattern_ = pattern;
    Refresh();
}

QString FileListBox::FileName() const { return ListIndex() < 0 ? QString() : List(ListIndex()); }

void FileListBox::Refresh() {
    Clear();
    if (path_.isEmpty()) return;
    // "*.*" matches every name, also one without a dot.
    const QString p = pattern_ == QLatin1String("*.*") ? QStringLiteral("*") : pattern_;
    for (const QString& nome : system::ListFolder(path_, p, false)) AddItem(nome);
}

}  // namespace cadrix::forms
