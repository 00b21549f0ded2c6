// DriveListBox: a drop-down list of the drives, the file-system root and the
// mounted media (system::DriveRoots). Drive is the chosen drive's root;
// setting it to any path chooses the drive that holds the path. Change runs
// when the chosen drive changes, by the user or by code.
#pragma once
#include "platform/forms/Control.h"

class QComboBox;

namespace cadrix::forms {

class DriveListBox : public Control {
public:
    explicit DriveListBox(Container& parent);

    QString Drive() const;
    void SetDrive(const QString& path);
    int32_t ListCount() const;
    QString List(int32_t index) const;  // the drive's root
    int32_t ListIndex() const;
    void SetListIndex(int32_t index);
    // Reads the drives again, keeping the chosen one when it is still there.
    void Refresh();

    Event<> Change;

private:
    QComboBox* combo_;
    bool fromCode_ = false;
};

}  // namespace cadrix::forms
