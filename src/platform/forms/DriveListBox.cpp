/*
 * Lists the drive roots in a QComboBox, each item showing a label and carrying its root as data,
 * by which drives are found again. fromCode_ mutes the index signal while code refills or selects;
 * SetListIndex then raises Change itself.
 */
#include "platform/forms/DriveListBox.h"

#include "platform/system/Paths.h"

#include <QComboBox>
#include <QStorageInfo>

namespace cadrix::forms {

DriveListBox::DriveListBox(Container& parent) : Control(parent, new QComboBox(parent.ClientWidget())) {
    combo_ = static_cast<QComboBox*>(Widget());
    combo_->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(combo_, &QComboBox::currentIndexChanged, combo_, [this](int) {
        if (!fromCode_) Change();
    });
    Refresh();
}

void DriveListBox::Refresh() {
    // Clearing the combo loses the selection, so the drive is kept by its root. If it is gone the
    // first one is selected, without a Change.
    const QString before = Drive();
    fromCode_ = true;
    combo_->clear();
    for (const QString& r : system::DriveRoots()) {
        const QString nome = QStorageInfo(r).displayName();
        // The volume name is added only when it says more than the root, as in "/mnt [Data]".
        combo_->addItem(nome.isEmpty() || nome == r ? r : r + QStringLiteral(" [") + nome + ']', r);
    }
    const int i = combo_->findData(before);
    combo_->setCurrentIndex(i >= 0 ? i : 0);
    fromCode_ = false;
}

QString DriveListBox::Drive() const {
    const int i = combo_->currentIndex();
    return i < 0 ? QString() : combo_->itemData(i).toString();
}

void DriveListBox::SetDrive(const QString& path) {
    const QString r = system::DriveOf(path);
    int i = combo_->findData(r);
    // A drive may have appeared since the last fill, so the list is read once more before falling
    // back to the first entry.
    if (i < 0) {
        Refresh();
        i = combo_->findData(r);
    }
    SetListIndex(i < 0 ? 0 : i);
}

int32_t DriveListBox::ListCount() const { return combo_->count(); }

QString DriveListBox::List(int32_t index) const {
    if (index < 0 || index >= combo_->count()) return {};
    return combo_->itemData(index).toString();
}

int32_t DriveListBox::ListIndex() const { return combo_->currentIndex(); }

void DriveListBox::SetListIndex(int32_t index) {
    // Unlike in DirListBox, -1 is refused here.
    if (index < 0 || index >= combo_->count() || index == combo_->currentIndex()) return;
    fromCode_ = true;
    combo_->setCurrentIndex(index);
    fromCode_ = false;
    Change();
}

}  // namespace cadrix::forms
