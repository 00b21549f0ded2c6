#include "platform/system/Program.h"

#include "platform/system/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace cadrix::system {
namespace {

struct State {
    QString programFolder;
    QString lockPath;
    std::unique_ptr<QLockFile> lock;
    std::function<bool(const QDate&)> dateSetter;
    bool registrySet = false;
    std::optional<QString> registryValue;
};

State& state() {
    static State s;
    return s;
}

QString defaultLockPath() {
    return QDir::tempPath() + QStringLiteral("/cadrix-%1.lock").arg(getuid());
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
    if (s.lock && s.lock->isLocked()) return true;
    s.lock = std::make_unique<QLockFile>(s.lockPath.isEmpty() ? defaultLockPath() : s.lockPath);
    s.lock->setStaleLockTime(0);  // a lock left by a crashed run is taken over by its dead pid
    if (s.lock->tryLock(0)) return true;
    s.lock.reset();
    return false;
}

void ReleaseSingleInstance() { state().lock.reset(); }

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
