// Opening a document outside the program, never through a shell: the
// desktop's viewer for the file's type, or a given program started with the
// file's path as its one argument. Tests put a recording fake in place.
#pragma once
#include <QString>
#include <vector>

namespace cadrix::forms {

// The desktop's viewer for `file` (a file URL). False when it cannot be opened.
bool OpenWithViewer(const QString& file);
// `program` started on its own with `argument` as its only argument, no
// shell between. False when it does not start.
bool OpenWithProgram(const QString& program, const QString& argument);

// While alive, the two calls above are recorded and answered here.
struct RecordingOpener {
    struct Opening {
        QString program;   // empty: the desktop's viewer
        QString argument;  // the file or the program's one argument
    };
    RecordingOpener();
    ~RecordingOpener();
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    std::vector<Opening> opened;  // only the ones that succeeded
    std::vector<Opening> tried;   // every call
    bool viewerOpens = true;
    bool programStarts = true;
};

}  // namespace cadrix::forms
