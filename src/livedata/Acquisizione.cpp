/*
 * Turns buffered live samples into semicolon-separated lines and checks which file names a
 * recording may use. The header and the data rows are built from the same channel list in the same
 * order, which keeps names, units and values in matching columns. Writing hands over the whole
 * buffer in one call and then empties it whatever the result, so the caller learns of trouble
 * through the shared error code.
 */
#include "livedata/Acquisizione.h"

#include "base/Stato.h"
#include "livedata/DatiLive.h"
#include "livedata/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/system/Testo1252.h"
#include "replies/Stato.h"

#include <QFileInfo>

namespace cadrix {

int CanaliRegistrati() {
    int n = 0;
    for (const VoceListaCanali& v : ListaCanali)
        if (v.Canale >= 0 && v.Memorizzato == 1) ++n;
    return n;
}

QStringList IntestazioneAcquisizione() {
    QStringList nomi{QStringLiteral("N.sample"), TabellaCanali[49].Nome.trimmed()};
    QStringList unita{QStringLiteral("n"), TabellaCanali[49].Unita.trimmed()};
    for (const VoceListaCanali& v : ListaCanali) {
        // Entries skipped here are not counted by CanaliRegistrati either, so header and rows
        // agree on the channel columns.
        if (v.Canale < 0 || v.Memorizzato != 1) continue;
        const bool noto = v.Canale < int(TabellaCanali.size());
        // An id beyond the channel table still gets a column, with an empty name and "[-]" as
        // unit, so the later columns do not shift.
        nomi << (noto ? TabellaCanali[size_t(v.Canale)].Nome.trimmed() : QString());
        const QString u = noto ? TabellaCanali[size_t(v.Canale)].Unita.trimmed() : QString();
        unita << (u.isEmpty() ? QStringLiteral("[-]") : u);
    }
    for (const RecordValoreOBD& o : TabellaValoriOBD) {
        nomi << o.Nome.left(50).trimmed();
        unita << o.Unita.left(10).trimmed();
    }
    return {nomi.join(';'), unita.join(';')};
}

QString CartellaAcquisizioni() { return CartellaApplicazione + QStringLiteral("/ARCHIVI/DIR_DATI"); }

QString FileAcquisizioneAmmesso(const QString& nome) {
    const QString n = nome.trimmed();
    if (n.isEmpty() || !n.endsWith(QLatin1String(".ACQ"), Qt::CaseInsensitive)) return QString();
    if (!system::PathInside(n, CartellaAcquisizioni())) return QString();
    // The resolved path serves the checks alone; the trimmed name is what comes back, so it must
    // be resolved again before the file is opened.
    const QFileInfo f(system::ResolvePath(n));
    if (f.exists()) return f.isFile() && f.isReadable() ? n : QString();
    return QFileInfo(f.absolutePath()).isDir() ? n : QString();
}

QString Campo8(const QString& testo) { return testo.size() > 8 ? testo.right(8) : testo.rightJustified(8); }

QString RigaAcquisizione(const RecordValoriCanali& c, int celle) {
    QStringList campi{Campo8(basic::Format(c.NumeroCampione, QStringLiteral("#0"))),
                      Campo8(basic::Format(c.TempoTrascorso, QStringLiteral("#0.000")))};
    for (int k = 0; k < celle && k < int(c.Cella.size()); ++k) campi << c.Cella[size_t(k)];
    for (const QString& o : c.CellaOBD) campi << o;
    return campi.join(';');
}

bool ScrivoCampioniRegistrazione() {
    if (UltimoCampione < 0 || StatoRegistrazione != 1) return false;
    const QString percorso = system::ResolvePath(FileRegistrazione.trimmed());
    QStringList righe;
    // A new file takes its header in the same write as its first samples.
    if (!QFileInfo(percorso).isFile()) righe = IntestazioneAcquisizione();
    // The count is taken now, but the cells were packed when each sample was buffered, so the list
    // must not change in between.
    const int celle = CanaliRegistrati();
    for (int i = 0; i <= UltimoCampione && i < int(BufferCampioni.size()); ++i)
        righe << RigaAcquisizione(BufferCampioni[size_t(i)], celle);
    int perche = 0;
    const bool scritto = !percorso.isEmpty() && !QFileInfo(percorso).isDir() &&
                         system::WriteLinesWindows1252(percorso, righe, true, &perche);
    const int16_t errore = scritto ? 0 : int16_t(system::FileErrorNumber(perche, percorso, true));
    // The samples of a failed write are lost, but the label says so; the file
    // keeps its whole lines. A full disk takes no more: the recording stops.
    UltimoCampione = -1;
    if (errore == kErroreDiscoPieno) {
        StatoRegistrazione = 0;
        ErroreRegistrazione = errore;
        return true;
    }
    // The same result twice stays quiet: a repeated failure is reported once, and the first good
    // write after it returns true with code 0.
    if (errore == ErroreRegistrazione) return false;
    ErroreRegistrazione = errore;
    return true;
}

}  // namespace cadrix
