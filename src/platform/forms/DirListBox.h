// DirListBox: the folder list. Its lines are the folders from the root down
// to Path (the open folders, each a step further in), then the folders inside
// Path, in name order without regard to case. List(i) is line i's full path;
// ListIndex is the highlighted line (Path's own line after a change of Path).
// Setting Path to a folder that exists opens it and runs Change; any other
// path leaves the list as it was and returns false. A double click opens the
// line's folder. The user moving the highlight runs Click.
#pragma once
#include "platform/forms/Control.h"

#include <QStringList>

class QListWidget;

namespace cadrix::forms {

class DirListBox : public Control {
public:
    explicit DirListBox(Container& parent);

    QString Path() const { return path_; }
    bool SetPath(const QString& folder);
    int32_t ListCount() const;
    QString List(int32_t index) const;
    int32_t ListIndex() const;
    void SetListIndex(int32_t index);
    // Lists the folders again (Path kept; its parent when it is gone).
    void Refresh();

    Event<> Change;

protected:
    void ApplyColours() override;

private:
    void Fill();

    QListWidget* list_;
    QString path_;
    QStringList paths_;
    bool fromCode_ = false;
};

}  // namespace cadrix::forms
