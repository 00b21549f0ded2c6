// The working calibration image: a file of 8-byte records, one per 16-bit ECU
// word (record n is the word at 0xE0000 + 2(n - 1)): six characters of signed,
// zero-padded decimal text, then CR LF. CDXMAPPA.TMP and its diagnostics copy
// CDXDIAGNOSI.TMP share the format.
//
// Reading or writing a record never makes a missing image: only the memory
// read and the writers of a whole image create one (FileImmagine::Creo).
#pragma once
#include "calibration/Stato.h"
#include "platform/system/RecordFile.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace cadrix {

inline constexpr int kLunghezzaRigaImmagine = 8;
inline constexpr int32_t kIndirizzoRecord1 = 0xE0000;  // ECU address of record 1
inline constexpr int32_t kRecordImmagine = 4000;       // a whole image: 0xE0000-0xE1F3F

QString PercorsoImmagineMappa();     // <program folder>/CDXMAPPA.TMP
QString PercorsoImmagineDiagnosi();  // <program folder>/CDXDIAGNOSI.TMP

// One whole record of a value: its six characters and CR LF.
QByteArray RigaImmagineMappa(double valore);
// The record put into gaps: 000000 CR LF.
QByteArray RigaVuotaImmagine();

// A sensor line from an image, its three words from record `primo` on, as
// current value and value as read.
template <class Immagine>
void LeggoLineaSensore(Immagine& immagine, LineaSensore& linea, int32_t primo) {
    for (RecordParametroTaratura* r : {&linea.OffsetC, &linea.Amplificazione, &linea.OffsetF})
        r->Valore = r->ValoreLetto = immagine.Valore(primo++);
}

class FileImmagine {
public:
    // An image that is there; false when it is missing (nothing is made).
    bool Apro(const QString& percorso, bool soloLettura = false);
    // The same for an image the folder lists as a normal file
    // (VerificoEsistenzaFile); false when it does not or the open fails.
    bool AproSeEsiste(const QString& percorso, bool soloLettura = false);
    // A new, empty image (an old one at that path is emptied).
    bool Creo(const QString& percorso);
    // False when what was written could not be flushed and synced.
    bool Chiudo() { return file_.Close(); }
    // Closed with its writes in the file system, not yet synced: the next
    // Chiudo() or Sincronizzo() of this file takes them to the disk.
    bool ChiudoSenzaSync() { return file_.CloseUnsynced(); }
    bool Aperto() const { return file_.IsOpen(); }

    int32_t NumeroRecord() const { return static_cast<int32_t>(file_.Count()); }
    // The six characters of record n; empty when the record is missing.
    QString Testo(int32_t n);
    // Record n's value: 0 when the record is missing or its text is no integer.
    double Valore(int32_t n);
    // Characters 1-6 of record n take the value's text, the line end stays.
    // Past the end the records between are 000000 CR LF and the new one ends
    // in CR LF. False on a closed or read-only image and on a write error (a
// full disk included: each write is flushed before it counts).
    bool Scrivo(int32_t n, double valore);
    // A whole record, line end included.
    bool ScrivoRiga(int32_t n, const QByteArray& riga);
    // Whole records from n on, in one write.
    bool ScrivoRighe(int32_t n, const QByteArray& righe);
    bool Sincronizzo() { return file_.Sync(); }
    // Why the last open, write or close failed.
    QString Errore() const { return file_.ErrorString(); }

private:
    system::RecordFile file_;
};

// How a save of a page into the image went.
enum class EsitoSalvataggio { Salvato, ImmagineMancante, ErroreScrittura };

// The writes of one save into an open image: after a failed write none
// follows, and what the model takes only once the image holds the values
// (values as read, acknowledged) waits for Chiudo.
class SalvataggioImmagine {
public:
    explicit SalvataggioImmagine(FileImmagine& f) : f_(f) {}
    bool Scrivo(int32_t n, double valore) { return ok_ = ok_ && f_.Scrivo(n, valore); }
    void Fallito() { ok_ = false; }
    bool Riuscito() const { return ok_; }
    void Dopo(std::function<void()> azione) { dopo_.push_back(std::move(azione)); }
    // Closes the image; with every write and the close gone through, the
    // waiting changes are made and the save counts.
    EsitoSalvataggio Chiudo() {
        if (!f_.Chiudo()) ok_ = false;
        if (!ok_) return EsitoSalvataggio::ErroreScrittura;
        for (const auto& a : dopo_) a();
        return EsitoSalvataggio::Salvato;
    }

private:
    FileImmagine& f_;
    bool ok_ = true;
    std::vector<std::function<void()>> dopo_;
};

// One record of the image at `percorso`, opened and closed around the call.
double LeggoValoreImmagine(const QString& percorso, int32_t n);
bool ScrivoValoreImmagine(const QString& percorso, int32_t n, double valore);

}  // namespace cadrix
