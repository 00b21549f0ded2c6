// Request codes: the tag each queued request carries into CodiceAtteso, so
// that reply handlers and the time-out handling know what a reply means.
// Each window owns a range of its own, named with its codes beside its entry
// (the header of its folder's registration); these are the ones several
// libraries share. Add a flow's codes here when another library must name them.
#pragma once
#include <cstdint>

namespace cadrix::codice {

inline constexpr int16_t Nessuno = -1;              // nothing awaited (cyclic polling)
inline constexpr int16_t Identificazione = 1;       // 0x1A 0x80 after a fast initialisation
inline constexpr int16_t Collegamento = 2;          // the other link-level request
inline constexpr int16_t FineComunicazione = 20;    // StopCommunication

// Flows that reset the ECU or drop the link as one of their steps and go on
// after the new link set-up.
inline constexpr int16_t ProgrammazioneAccesso = 100;  // programming run: seed before programming
inline constexpr int16_t ProgrammazioneFine = 126;     // programming run: ECU back after programming
inline constexpr int16_t CaricatoreAccesso = 160;      // loader update: seed
inline constexpr int16_t CaricatoreRipresa = 168;      // loader update: after its reset
inline constexpr int16_t SalvataggioAccesso = 600;     // save run: seed before programming
inline constexpr int16_t SalvataggioFine = 626;        // save run: ECU back after programming
inline constexpr int16_t GuidatoAccesso = 800;         // guided download: seed
inline constexpr int16_t GuidatoLettura = 826;         // guided download: read the new calibration
inline constexpr int16_t Reset1020 = 1020;             // ECU-reset steps
inline constexpr int16_t Reset1035 = 1035;
inline constexpr int16_t Reset1040 = 1040;
inline constexpr int16_t Reset1050 = 1050;
inline constexpr int16_t Reset1060 = 1060;
inline constexpr int16_t Reset1070 = 1070;
inline constexpr int16_t Reset1080 = 1080;
inline constexpr int16_t Reset1100 = 1100;
inline constexpr int16_t CancellazioneAccesso = 1500;  // erase run: seed before the erase
inline constexpr int16_t CancellazioneFine = 1511;     // erase run: ECU back after the erase

// The ranges of the programming pages' flows.
inline constexpr int16_t ProgrammazionePrimo = 100;  // the programming page (the loader update too)
inline constexpr int16_t ProgrammazioneUltimo = 199;
inline constexpr int16_t SalvataggioPrimo = 600;     // the save page
inline constexpr int16_t SalvataggioUltimo = 699;
inline constexpr int16_t GuidatoPrimo = 800;         // the guided download
inline constexpr int16_t GuidatoUltimo = 899;
inline constexpr int16_t CopiaPrimo = 900;           // the copy into a calibration file
inline constexpr int16_t CopiaUltimo = 949;
inline constexpr int16_t CancellazionePrimo = 1500;  // the erase page
inline constexpr int16_t CancellazioneUltimo = 1599;

// Memory read into the working image.
inline constexpr int16_t LetturaMemoriaPrimo = 240;   // the memory-read page's range
inline constexpr int16_t LetturaMemoria = 240;        // its read (the one code of its range)
inline constexpr int16_t LetturaMemoriaUltimo = 249;
inline constexpr int16_t LetturaMemoriaGuidata = 847;  // after the guided session's programming
inline constexpr int16_t LetturaMemoriaCopia = 900;    // the copy into a calibration file, after its 0x3B 0xCE write

// Steps of the programming, loader, save, guided-start and erase flows (the
// reply handlers send them; the pages start the flows and the continuation
// and the negative replies take them up again).
inline constexpr int16_t ProgrammazioneChiave = 101;
inline constexpr int16_t ProgrammazioneTester = 102;
inline constexpr int16_t ProgrammazioneData = 103;
inline constexpr int16_t ProgrammazioneCancellazione = 104;
inline constexpr int16_t ProgrammazioneEsitoCancellazione = 105;
inline constexpr int16_t ProgrammazioneDownload = 110;
inline constexpr int16_t ProgrammazioneTrasferimento = 120;        // the first file's lines
inline constexpr int16_t ProgrammazioneControllo = 121;
inline constexpr int16_t ProgrammazioneEsitoControllo = 122;
inline constexpr int16_t ProgrammazioneReset = 125;
inline constexpr int16_t ProgrammazioneSecondoGiro = 130;
inline constexpr int16_t ProgrammazionePrimoBlocco = 135;
inline constexpr int16_t ProgrammazionePrimoGiro = 136;
inline constexpr int16_t ProgrammazioneSecondoFile = 140;          // the second file's download request
inline constexpr int16_t ProgrammazioneTrasferimentoSecondo = 150;  // the second file's lines
inline constexpr int16_t ProgrammazioneControlloSecondo = 151;
inline constexpr int16_t ProgrammazioneEsitoControlloSecondo = 152;
inline constexpr int16_t CaricatoreChiave = 161;
inline constexpr int16_t CaricatoreTester = 162;
inline constexpr int16_t CaricatoreData = 163;
inline constexpr int16_t CaricatoreCancellazione = 164;
inline constexpr int16_t CaricatoreEsitoCancellazione = 165;
inline constexpr int16_t CaricatoreDownload = 170;
inline constexpr int16_t CaricatoreTrasferimento = 180;
inline constexpr int16_t CaricatoreControllo = 181;
inline constexpr int16_t CaricatoreEsitoControllo = 182;
inline constexpr int16_t SalvataggioChiave = 601;
inline constexpr int16_t SalvataggioTester = 602;
inline constexpr int16_t SalvataggioData = 603;
inline constexpr int16_t SalvataggioCancellazione = 604;
inline constexpr int16_t SalvataggioEsitoCancellazione = 605;
inline constexpr int16_t SalvataggioDownload = 610;
inline constexpr int16_t SalvataggioTrasferimento = 620;
inline constexpr int16_t SalvataggioControllo = 621;
inline constexpr int16_t SalvataggioEsitoControllo = 622;
inline constexpr int16_t SalvataggioReset = 625;       // also leaving the save page unsaved
inline constexpr int16_t SalvataggioSecondoGiro = 660;
inline constexpr int16_t GuidatoChiave = 801;
inline constexpr int16_t GuidatoTester = 802;
inline constexpr int16_t GuidatoData = 803;
inline constexpr int16_t GuidatoCancellazione = 804;
inline constexpr int16_t GuidatoEsitoCancellazione = 805;
inline constexpr int16_t GuidatoDownload = 810;
inline constexpr int16_t GuidatoTrasferimento = 820;
inline constexpr int16_t GuidatoControllo = 821;
inline constexpr int16_t GuidatoEsitoControllo = 822;
inline constexpr int16_t GuidatoReset = 825;
inline constexpr int16_t GuidatoPrimoBlocco = 835;
inline constexpr int16_t GuidatoPrimoGiro = 836;
inline constexpr int16_t GuidatoSecondoFile = 840;
inline constexpr int16_t GuidatoSecondoGiro = 845;
inline constexpr int16_t GuidatoTrasferimentoSecondo = 850;
inline constexpr int16_t GuidatoControlloSecondo = 851;
inline constexpr int16_t GuidatoEsitoControlloSecondo = 852;
inline constexpr int16_t GuidatoComando = 870;         // mode command, then the session marker
inline constexpr int16_t GuidatoRifiuto = 890;         // reset after a refused step
inline constexpr int16_t GuidatoRifiutoFine = 891;
inline constexpr int16_t LetturaCalibrazione = 900;    // the copy's read; Bloc Diag's seed
inline constexpr int16_t BlocDiagChiave = 901;
inline constexpr int16_t CancellazioneChiave = 1501;
inline constexpr int16_t CancellazioneTester = 1502;
inline constexpr int16_t CancellazioneData = 1503;
inline constexpr int16_t CancellazioneSecondoGiro = 1504;
inline constexpr int16_t CancellazioneRoutine = 1505;
inline constexpr int16_t CancellazioneEsito = 1506;
inline constexpr int16_t CancellazioneReset = 1510;
inline constexpr int16_t CancellazionePrimoBlocco = 1535;
inline constexpr int16_t CancellazionePrimoGiro = 1536;
inline constexpr int16_t FineGuidato = 1600;         // the guided session's closing marker write
inline constexpr int16_t RifiutoProgrammazione = 9999;  // reset after a refused step

// The live-data window.
inline constexpr int16_t CommutazioneDatiLive = 1300;  // changeover command 0x3B 0xCE
inline constexpr int16_t LetturaOBDDatiLive = 1305;    // the OBD reads of its opening
inline constexpr int16_t ConfigurazioneOBDDatiLive = 1306;  // 0x3B 0xDE with the configuring PIDs
inline constexpr int16_t ValoriOBDDatiLive = 1310;     // 0x3B 0xDE with the PIDs to show
inline constexpr int16_t SceltaOBDDatiLive = 1320;     // 0x3B 0xDE with a new choice of shown PIDs

// The OBD set-up page.
inline constexpr int16_t LetturaParOBD = 1400;         // its reads 0xE0, 0xDE, 0xDC
inline constexpr int16_t ConfigurazioneParOBD = 1401;  // 0x3B 0xDE with the configuring PIDs
inline constexpr int16_t CollegamentoParOBD = 1405;    // link-type write, the reads after it, list restore
inline constexpr int16_t UscitaParOBD = 1410;          // the exit's writes
inline constexpr int16_t RestituzionePIDOBD = 1420;    // a closed page gives the ECU its polled list back

}  // namespace cadrix::codice
