// Refill of the archive page's folder tree (the same call the archive and
// copy-to-media pages make at load and after a folder paste) over an archive
// of 2,002 folders: two fuels, ten makes each, nine models per make, ten ECU
// folders per model.
#include <benchmark/benchmark.h>

#include "pages/archive/ElenchiFile.h"
#include "base/Stato.h"
#include "platform/forms/Form.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/TreeView.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace cadrix;

class Pagina : public forms::Form {
public:
    Pagina() : Form(QStringLiteral("PaginaBench")) { Albero.SetImageList(&Immagini); }
    forms::ImageList Immagini{32, 32};
    forms::TreeView Albero{*this};
};

void BM_RiempioAlberoArchivio(benchmark::State& state) {
    QTemporaryDir dir;
    CartellaApplicazione = dir.path();
    int cartelle = 0;
    for (const char* fuel : {"LPG", "CNG"})
        for (int m = 0; m < 10; ++m)
            for (int n = 0; n < 9; ++n)
                for (int e = 0; e < 10; ++e)
                    QDir().mkpath(dir.path() + QStringLiteral("/USER_MAPS/%1/MARCA%2/MODELLO%3/ECU%4")
                                                  .arg(QLatin1String(fuel)).arg(m).arg(n).arg(e));
    Pagina p;
    for (auto _ : state) {
        CreoElenchiFile(QStringLiteral("USER_MAPS"), QString(), true, true, false, p.Albero, QString());
        cartelle = p.Albero.Count() - 1;
    }
    state.counters["folders"] = cartelle;
}
BENCHMARK(BM_RiempioAlberoArchivio)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
