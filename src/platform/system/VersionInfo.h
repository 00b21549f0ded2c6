// Version information of the program file: set by the build (CMake cache
// settings CADRIX_VERSION_*), replaceable by tests.
#pragma once
#include <QString>

namespace cadrix::system {

struct VersionInfo {
    QString Comments;         // edition tokens ("QY" as delivered)
    QString LegalCopyright;   // legal notice: reference date DD/MM/YYYY of the clock check, or free text
    QString FileDescription;
    QString CompanyName;      // "#" marks a line break
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
};

const VersionInfo& Version();

// Test seam: replaces the built-in values until ResetVersion().
void SetVersionForTest(const VersionInfo& v);
void ResetVersion();
VersionInfo BuiltInVersion();

}  // namespace cadrix::system
