// FileListBox: a list box that shows the files of one folder whose names
// match Pattern ("*" and "?", without regard to case), by name with
// extension, in name order. Setting Path or Pattern, or Refresh, lists the
// folder again and leaves nothing selected. Folders are not listed. Pattern
// may join several masks with ";" (a name matching any of them is listed
// once); MultiSelect as for ListBox lets several files be selected.
#pragma once
#include "platform/forms/ListBox.h"

namespace cadrix::forms {

class FileListBox : public ListBox {
public:
    explicit FileListBox(Container& parent, int16_t multiSelect = 0);

    QString Path() const { return path_; }
    void SetPath(const QString& folder);
    QString Pattern() const { return pattern_; }
    void SetPattern(const QString& pattern);
    // The selected file's name; empty when none is selected.
    QString FileName() const;
    void Refresh();

private:
    QString path_;
    QString pattern_ = QStringLiteral("*.*");
};

}  // namespace cadrix::forms
