#include "link/Registro.h"

#include <map>

namespace cadrix {
namespace {

std::map<QString, VoceFinestra>& voci() {
    static std::map<QString, VoceFinestra> m;
    return m;
}

}  // namespace

void RegistroFinestra(const QString& nome, VoceFinestra voce) { voci()[nome.toUpper()] = std::move(voce); }

const VoceFinestra* FinestraRegistrata(const QString& nome) {
    const auto it = voci().find(nome.toUpper());
    return it == voci().end() ? nullptr : &it->second;
}

RigaTimeOut RigaTimeOutPagina(int16_t pagina) {
    if (pagina == 0) return nullptr;
    for (const auto& [nome, v] : voci())
        if (v.Pagina == pagina && v.TimeOut) return v.TimeOut;
    return nullptr;
}

void AzzeroRegistroFinestre() { voci().clear(); }

}  // namespace cadrix
