// A registered window entry changed in place (its other hooks kept), as a
// test does after the modules' registration.
#pragma once
#include <QString>
#include <functional>

#include "link/Registro.h"

namespace cadrix::test {

inline void CambioVoce(const QString& nome, const std::function<void(VoceFinestra&)>& cambio) {
    const VoceFinestra* v = FinestraRegistrata(nome);
    VoceFinestra nuova = v ? *v : VoceFinestra{};
    cambio(nuova);
    SostituiscoFinestra(nome, std::move(nuova));
}

}  // namespace cadrix::test
