/*
 * Fills a list box from a folder: each setter stores its value and runs Refresh, which rebuilds
 * the rows from the stored path and masks, so the list is a snapshot of the folder at the last
 * call.
 */
#include "platform/forms/FileListBox.h"

#include "platform/system/Paths.h"

#include <algorithm>

namespace cadrix::forms {

FileListBox::FileListBox(Container& parent, int16_t multiSelect) : ListBox(parent, multiSelect) {}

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
    QStringList nomi;
    for (const QString& parte : pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // "*.*" matches every name, also one without a dot.
        const QString p = parte.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : parte.trimmed();
        // With the masks "*.txt;a*" the file a.txt comes back from both calls; the contains test
        // keeps the first one.
        for (const QString& nome : system::ListFolder(path_, p, false))
            if (!nomi.contains(nome)) nomi << nome;
    }
    std::stable_sort(nomi.begin(), nomi.end(),
                     [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    for (const QString& nome : nomi) AddItem(nome);
}

}  // namespace cadrix::forms
