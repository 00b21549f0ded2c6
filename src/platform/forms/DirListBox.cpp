/*
 * Shows the chain of folders down to Path and the folders inside it as lines of a QListWidget,
 * while paths_ holds each line's full path in the same order. SetPath and Refresh lead to Fill,
 * which rebuilds both together. fromCode_ silences the row signal while code moves the highlight,
 * so Click comes from the user's moves or from SetListIndex.
 */
#include "platform/forms/DirListBox.h"

#include "platform/system/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>

namespace cadrix::forms {

namespace {

// A folder's absolute form as spelled on disk, without a trailing "/"
// (but "/" itself); empty when it is no folder.
QString cartellaEsistente(const QString& folder) {
    if (folder.trimmed().isEmpty()) return {};
    const QString r = system::ResolvePath(folder.trimmed());
    const QFileInfo fi(r);
    if (!fi.isDir()) return {};
    return QDir::cleanPath(fi.absoluteFilePath());
}

}  // namespace

DirListBox::DirListBox(Container& parent) : Control(parent, new QListWidget(parent.ClientWidget())) {
    list_ = static_cast<QListWidget*>(Widget());
    list_->setFocusPolicy(Qt::StrongFocus);
    // A QListWidget receives the mouse on its viewport, so the mouse events depend on watching it.
    AlsoWatch(list_->viewport());
    QObject::connect(list_, &QListWidget::currentRowChanged, list_, [this](int) {
        if (!fromCode_) Click();
    });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, list_, [this](QListWidgetItem* it) {
        // The refill deletes the item, so its path is looked up before SetPath runs.
        SetPath(List(list_->row(it)));
        DblClick();
    });
    SetPath(QDir::currentPath());
}

bool DirListBox::SetPath(const QString& folder) {
    const QString p = cartellaEsistente(folder);
    if (p.isEmpty()) return false;
    // Opening the same folder again refills the lines without raising Change.
    const bool cambiata = p != path_;
    path_ = p;
    Fill();
    if (cambiata) Change();
    return true;
}

void DirListBox::Refresh() {
    // Climbs to the nearest folder that still exists: with /a/b/c and /a/b gone it stops at /a,
    // and SetPath then raises Change.
    QString p = path_;
    while (cartellaEsistente(p).isEmpty() && p != QLatin1String("/") && !p.isEmpty()) p = QFileInfo(p).path();
    if (p != path_) {
        SetPath(p.isEmpty() ? QStringLiteral("/") : p);
        return;
    }
    Fill();
}

void DirListBox::Fill() {
    paths_.clear();
    QStringList passi;
    // Walks upwards and prepends, so the root comes first: /usr/share gives "/", "/usr" and
    // "/usr/share", indented by 0, 2 and 4 spaces, with its subfolders at 6.
    for (QString p = path_; !p.isEmpty(); p = QFileInfo(p).path()) {
        passi.prepend(p);
        // The parent of a root is the root itself; without this stop the loop would not end.
        if (p == QLatin1String("/") || QFileInfo(p).path() == p) break;
    }
    fromCode_ = true;
    list_->clear();
    int livello = 0;
    for (const QString& p : passi) {
        const QString nome = p == QLatin1String("/") ? p : QFileInfo(p).fileName();
        list_->addItem(QString(livello * 2, QLatin1Char(' ')) + nome);
        paths_ << p;
        ++livello;
    }
    // Path's own line is the last one so far, so its row is taken before the subfolders follow.
    const int aperta = list_->count() - 1;
    for (const QString& nome : system::ListFolder(path_, QStringLiteral("*"), true)) {
        const QString p = path_ == QLatin1String("/") ? '/' + nome : path_ + '/' + nome;
        if (!QFileInfo(p).isDir()) continue;
        list_->addItem(QString(livello * 2, QLatin1Char(' ')) + nome);
        paths_ << p;
    }
    list_->setCurrentRow(aperta);
    fromCode_ = false;
}

int32_t DirListBox::ListCount() const { return static_cast<int32_t>(paths_.size()); }

QString DirListBox::List(int32_t index) const {
    if (index < 0 || index >= paths_.size()) return {};
    return paths_[index];
}

int32_t DirListBox::ListIndex() const { return list_->currentRow(); }

void DirListBox::SetListIndex(int32_t index) {
    // An index of -1 is accepted and removes the highlight; the current row again raises no Click.
    if (index < -1 || index >= list_->count() || index == list_->currentRow()) return;
    fromCode_ = true;
    list_->setCurrentRow(index);
    fromCode_ = false;
    Click();
}

void DirListBox::ApplyColours() {
    ApplyColoursTo(list_, QPalette::Base, QPalette::Text);
}

}  // namespace cadrix::forms
