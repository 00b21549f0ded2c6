/*
 * Opens a file in the desktop's viewer or starts a program with one argument, after checking that
 * the target is an existing file. While a RecordingOpener is registered, calls are only recorded
 * and its flags supply the result.
 */
#include "platform/forms/Opener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace cadrix::forms {
namespace {

RecordingOpener*& fake() {
    static RecordingOpener* f = nullptr;
    return f;
}

// Needs a registered recorder, which both callers check first. Every attempt goes into tried, only
// successful ones into opened.
bool record(const QString& program, const QString& argument, bool result) {
    fake()->tried.push_back({program, argument});
    if (result) fake()->opened.push_back({program, argument});
    return result;
}

}  // namespace

RecordingOpener::RecordingOpener() { fake() = this; }
RecordingOpener::~RecordingOpener() {
    // A newer recorder may hold the slot and must keep it.
    if (fake() == this) fake() = nullptr;
}

bool OpenWithViewer(const QString& file) {
    if (fake()) return record(QString(), file, fake()->viewerOpens);
    if (!QFileInfo(file).isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

bool OpenWithProgram(const QString& program, const QString& argument) {
    if (fake()) return record(program, argument, fake()->programStarts);
    if (!QFileInfo(program).isFile()) return false;
    // True means the program was started, not that it succeeded.
    return QProcess::startDetached(program, QStringList{argument});
}

}  // namespace cadrix::forms
