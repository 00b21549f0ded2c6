#include "platform/system/VersionInfo.h"

#include "cadrix_version.h"

#include <optional>

namespace cadrix::system {
namespace {

std::optional<VersionInfo>& overrideInfo() {
    static std::optional<VersionInfo> v;
    return v;
}

}  // namespace

VersionInfo BuiltInVersion() {
    VersionInfo v;
    v.Comments = QString::fromUtf8(CADRIX_VERSION_COMMENT);
    v.LegalCopyright = QString::fromUtf8(CADRIX_VERSION_LEGAL);
    v.FileDescription = QString::fromUtf8(CADRIX_VERSION_DESCRIPTION);
    v.CompanyName = QString::fromUtf8(CADRIX_VERSION_COMPANY);
    v.Major = CADRIX_VERSION_MAJOR;
    v.Minor = CADRIX_VERSION_MINOR;
    v.Revision = CADRIX_VERSION_REVISION;
    return v;
}

const VersionInfo& Version() {
    static const VersionInfo builtIn = BuiltInVersion();
    const auto& o = overrideInfo();
    return o ? *o : builtIn;
}

void SetVersionForTest(const VersionInfo& v) { overrideInfo() = v; }
void ResetVersion() { overrideInfo().reset(); }

}  // namespace cadrix::system
