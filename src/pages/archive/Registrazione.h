#pragma once

namespace cadrix {

// The windows of this folder by name: how they are registered, opened and
// found (a window's texts are in the section of the same name).
inline constexpr char kFinestraArchMappe[] = "ArchMappe";
inline constexpr char kFinestraCreaDisco[] = "CreaDisco";
inline constexpr char kFinestraAggModel[] = "AggModel";
inline constexpr char kFinestraEsportaReport[] = "EsportaReport";
inline constexpr char kFinestraSchemiEl[] = "SchemiEl";

// The archive's services for the other pages.
void RegistroArchivio();

}  // namespace cadrix
