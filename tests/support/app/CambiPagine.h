// A change of each page that writes, as the technician makes it, for the
// tables that try a page's exit or a new link over its values: the test ECU
// set up for the page (Preparo*), the change on the page as read (Cambio*),
// what the page shows of it (Mostrato*). B is the table's bench: Ecu(),
// Motore(), Impianto(), Campione(), Memoria(), Letture(), Attendo(), Cartella().
#pragma once
#include "calibration/Stato.h"
#include "campione/CampioneEOBD.h"
#include "base/Stato.h"
#include "ecusim/Automappatura.h"
#include "ecusim/Commutazione.h"
#include "ecusim/Deformazione.h"
#include "ecusim/Impianto.h"
#include "ecusim/Iniettori.h"
#include "ecusim/Lambda.h"
#include "ecusim/Transitori.h"
#include "ecusim/VSR.h"
#include "ecusim/Veicolo.h"
#include "link/Stato.h"
#include "obd/TabellaPID.h"
#include "pages/autocal/ModiLight.h"
#include "pages/guided/T_Impianto.h"
#include "pages/guided/T_Lambda.h"
#include "pages/obd/T_ParOBD.h"
#include "pages/tuning/Commutazione.h"
#include "pages/tuning/Deformazione.h"
#include "pages/tuning/PagVSR.h"
#include "pages/tuning/TranRil.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/TextBox.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace cadrix::test::cambi {

template <class P>
P& come(forms::Form& f) {
    return static_cast<P&>(f);
}

// Typed into a box as the technician does: focus, text, validation, focus lost.
inline void Digito(forms::TextBox& t, const QString& testo) {
    if (t.GotFocus) t.GotFocus();
    t.SetText(testo);
    bool annulla = false;
    if (t.Validate) t.Validate(annulla);
    if (!annulla && t.LostFocus) t.LostFocus();
}

// Installation: the first probe's signal switched.
template <class B>
void CambioImpianto(B&, forms::Form& f) {
    auto& p = come<T_Impianto>(f);
    p.SegnaleLambda1.SetEnabled(true);
    p.SegnaleLambda1.SetListIndex(p.SegnaleLambda1.ListIndex() == 1 ? 0 : 1);
}
inline QString MostratoImpianto(forms::Form& f) { return QString::number(come<T_Impianto>(f).SegnaleLambda1.ListIndex()); }

// Changeover: the first box typed.
template <class B>
void PreparoCommutazione(B& b) {
    ecusim::UseChangeoverSample(b.Ecu().memory());
    ecusim::InstallChangeover(b.Ecu(), {});
}
template <class B>
void CambioCommutazione(B&, forms::Form& f) {
    Digito(come<Commutazione>(f).DatoComm(0), QStringLiteral("12"));
}
inline QString MostratoCommutazione(forms::Form& f) { return come<Commutazione>(f).DatoComm(0).Text().trimmed(); }

// Transients: the second release box typed.
template <class B>
void PreparoTransitori(B& b) {
    ecusim::UseLambdaProbes(b.Ecu(), ecusim::HasLambda(b.Campione(), 0), ecusim::HasLambda(b.Campione(), 1));
    ecusim::InstallTransients(b.Ecu(), b.Motore(), {});
    for (int& v : b.Impianto().curvaOL) v = 1024;
    b.Ecu().setRecord(0xDB, ecusim::BlockDB(b.Impianto()));
}
template <class B>
void CambioTransitori(B&, forms::Form& f) {
    Digito(come<TranRil>(f).DatoRComm[1], QStringLiteral("1500"));
}
inline QString MostratoTransitori(forms::Form& f) { return come<TranRil>(f).DatoRComm[1].Text().trimmed(); }

// Deformation: the first probe chosen, the strategy switched.
template <class B>
void PreparoDeformazione(B& b) {
    ecusim::UseLambdaProbes(b.Ecu(), true, true);
    ecusim::InstallDeformation(b.Ecu(), b.Motore(), {true, true, 29});
}
template <class B>
void CambioDeformazione(B& b, forms::Form& f) {
    auto& d = come<Deformazione>(f);
    d.SondaInMem[0].SetValue(true);
    b.Letture();
    d.AbilDef.SetValue(d.AbilDef.Value() == forms::vbChecked ? forms::vbUnchecked : forms::vbChecked);
}
inline QString MostratoDeformazione(forms::Form& f) { return QString::number(come<Deformazione>(f).AbilDef.Value()); }

// Lambda: the first probe's inversion switched.
template <class B>
void PreparoLambda(B& b) {
    ecusim::UseLambdaProbes(b.Ecu(), ecusim::HasLambda(b.Campione(), 0), ecusim::HasLambda(b.Campione(), 1));
    b.Memoria({{163, 0x30}, {164, 3}, {162, 1}, {260, 4}, {261, 100}, {262, 900}, {263, 200}, {264, 450}});
}
template <class B>
void CambioLambda(B&, forms::Form& f) {
    auto& p = come<T_Lambda>(f);
    p.DirInvPre1[1].SetValue(!p.DirInvPre1[1].Value());
}
inline QString MostratoLambda(forms::Form& f) { return QString::number(come<T_Lambda>(f).DirInvPre1[1].Value()); }

// OBD set-up: the defaults applied over the ECU's own list.
template <class B>
void PreparoParOBD(B& b) {
    QString perche;
    ASSERT_GT(campione::CreoDatabaseEOBDCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE_EOBD"), b.Cartella(),
                                                 NomeDatabaseEOBD, &perche),
              0);
    CostruiscoTabellaPID();
    // The ECU's list other than the defaults, MEMORY 6 off (no PID 0x01 added).
    ecusim::InstallVehicle(b.Ecu(), b.Motore(), {.polled = {0x0C, 0x0D}});
    b.Motore()->obdMode6 = 0;
}
template <class B>
void CambioParOBD(B& b, forms::Form& f) {
    auto& p = come<T_ParOBD>(f);
    // The lists shown once the page's link to the vehicle is set up.
    ASSERT_TRUE(b.Attendo([&] {
        return p.BoxParOBD.Enabled() && p.ElencoPIDRichiesti.ListCount() > 0 && CodiceAtteso == -1 && PossoInviare;
    }));
    p.AbilDefault_Click();
}
inline QString MostratoParOBD(forms::Form& f) {
    const forms::ListBox& l = come<T_ParOBD>(f).ElencoPIDRichiesti;
    QStringList v;
    for (int32_t i = 0; i < l.ListCount(); ++i) v << l.List(i);
    return v.join(QLatin1Char('|'));
}

// Fine tuning: the driving slider moved.
template <class B>
void PreparoAffinamento(B& b) {
    ecusim::InstallInjectors(b.Ecu(), b.Motore(), {4, 3});
    ecusim::InstallMapping(b.Ecu(), b.Motore(), std::make_shared<ecusim::Mapping>());
}
template <class B>
void CambioAffinamento(B&, forms::Form& f) {
    come<ModiLight>(f).ModiM.SetValue(come<ModiLight>(f).ModiM.Value() + 10);
}
inline QString MostratoAffinamento(forms::Form& f) { return QString::number(come<ModiLight>(f).ModiM.Value()); }

// VSR: the smoothing switched.
template <class B>
void PreparoVSR(B& b) {
    ecusim::InstallChangeover(b.Ecu());
    ecusim::InstallVsr(b.Ecu(), b.Motore(), {});
    b.Memoria({{163, 0x30}});
}
template <class B>
void CambioVSR(B&, forms::Form& f) {
    auto& p = come<PagVSR>(f);
    p.chkSmoothOff.SetValue(p.chkSmoothOff.Value() == forms::vbChecked ? forms::vbUnchecked : forms::vbChecked);
}
inline QString MostratoVSR(forms::Form& f) { return QString::number(come<PagVSR>(f).chkSmoothOff.Value()); }

}  // namespace cadrix::test::cambi
