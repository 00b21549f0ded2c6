#include "platform/system/Program.h"

#include "platform/system/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cadrix::system {
namespace {

struct State {
    QString programFolder;
    QString lockPath;
    int lockFd = -1;
    QString lockHeld;  // the file of lockFd
    std::function<bool(const QDate&)> dateSetter;
    bool registrySet = false;
    std::optional<QString> registryValue;
};

State& state() {
    static State s;
    return s;
}

// The user's runtime folder, when it is there and private to the user.
QString runtimeFolder() {
    const QByteArray dir = qgetenv("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !dir.startsWith('/')) return {};
    struct stat st {};
    if (::stat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return QFile::decodeName(dir);
}

// Where the lock may live, in order: the runtime folder; without one, the
// program folder, then the home folder (a file there that is not ours is passed).
QStringList lockCandidates(const State& s) {
    if (!s.lockPath.isEmpty()) return {s.lockPath, s.lockPath + QStringLiteral(".alt")};
    if (const QString r = runtimeFolder(); !r.isEmpty()) return {r + QStringLiteral("/cadrix.lock")};
    const QString name = QStringLiteral("cadrix-%1.lock").arg(::geteuid());
    return {ProgramFolder() + '/' + name, QDir::homePath() + QStringLiteral("/.") + name};
}

enum class Lock { Taken, Held, Unusable };

// An advisory lock on the file: the system drops it when its process ends,
// so a lock left by a run that died is free again.
Lock tryLockFile(const QString& path, int& fd) {
    fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Lock::Unusable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);  // another user's file: not our lock
        fd = -1;
        return Lock::Unusable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        fd = -1;
        return held ? Lock::Held : Lock::Unusable;
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::write(fd, pid.constData(), size_t(pid.size()));
    }
    return Lock::Taken;
}

bool setRealDate(const QDate& date) {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    const QDateTime current = QDateTime::currentDateTime();
    const QDateTime wanted(date, current.time());
    if (!wanted.isValid()) return false;
    const qint64 deltaMs = current.msecsTo(wanted);
    timespec t = now;
    t.tv_sec += static_cast<time_t>(deltaMs / 1000);
    return clock_settime(CLOCK_REALTIME, &t) == 0;
}

}  // namespace

QString ProgramFolder() {
    const State& s = state();
    QString f = s.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : s.programFolder;
    while (f.size() > 1 && f.endsWith('/')) f.chop(1);
    return f;
}

void SetProgramFolderForTest(const QString& folder) { state().programFolder = folder; }

bool AcquireSingleInstance() {
    State& s = state();
    if (s.lockFd >= 0) return true;
    for (const QString& path : lockCandidates(s)) {
        int fd = -1;
        switch (tryLockFile(path, fd)) {
        case Lock::Taken:
            s.lockFd = fd;
            s.lockHeld = path;
            return true;
        case Lock::Held: return false;  // another running instance
        case Lock::Unusable: break;
        }
    }
    return true;  // nowhere to keep a lock: the program runs all the same
}

void ReleaseSingleInstance() {
    State& s = state();
    if (s.lockFd < 0) return;
    ::unlink(QFile::encodeName(s.lockHeld).constData());
    ::close(s.lockFd);
    s.lockFd = -1;
    s.lockHeld.clear();
}

QString InstanceLockPath() { return state().lockHeld; }

void SetInstanceLockPathForTest(const QString& path) {
    ReleaseSingleInstance();
    state().lockPath = path;
}

bool SetSystemDate(const QDate& date) {
    if (!date.isValid()) return false;
    State& s = state();
    if (s.dateSetter) return s.dateSetter(date);
    if (clock::IsFake()) {
        clock::SetFakeDate(date);
        return true;
    }
    return setRealDate(date);
}

void SetSystemDateSetterForTest(std::function<bool(const QDate&)> setter) {
    state().dateSetter = std::move(setter);
}

std::optional<QString> RegistryProgramFilesDir() {
    const State& s = state();
    if (s.registrySet) return s.registryValue;
    const char* v = std::getenv("CADRIX_PROGRAMFILESDIR");
    if (!v) return std::nullopt;
    return QString::fromLocal8Bit(v);
}

void SetRegistryProgramFilesDirForTest(std::optional<QString> value) {
    state().registrySet = true;
    state().registryValue = std::move(value);
}

void ResetRegistryForTest() {
    state().registrySet = false;
    state().registryValue.reset();
}

}  // namespace cadrix::system
