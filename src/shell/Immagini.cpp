/*
 * Lends the pictures held by the main window's hidden controls to other windows, and gives the
 * main window its own background and icon from the same holders. Every procedure reaches them
 * through FormMDISeqF, so a call made before the main window exists builds it.
 */
#include "shell/Immagini.h"

#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Units.h"
#include "shell/MDISeqF.h"
#include "shell/Stato.h"

namespace cadrix {

void ImpostoSfondo(forms::Image& immagine) {
    immagine.SetPicture(FormMDISeqF().SfondoFinestre.Picture());
}

void StendoSfondoFinestra(forms::Form& finestra, forms::Image& sfondo) {
    ImpostoSfondo(sfondo);
    sfondo.Move(0, 0, finestra.ScaleWidth(), finestra.ScaleHeight());
}

void ImpostoSfondoPrincipale() {
    MDISeqF& m = FormMDISeqF();
    const QPixmap p = m.SfondoFinestre.Picture();
    const int w = forms::ToPixels(m.SfondoFinestre.Width());
    const int h = forms::ToPixels(m.SfondoFinestre.Height());
    // With no picture or no usable holder size there is nothing to scale to, so the picture goes
    // over as it is.
    if (p.isNull() || w <= 0 || h <= 0) {
        m.SetPicture(p);
        return;
    }
    m.SetPicture(m.SfondoFinestre.Stretch() ? p.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : p);
}

void ImpostoIconaPrincipale() {
    MDISeqF& m = FormMDISeqF();
    m.SetIcon(m.Logo.Picture());
}

void ImpostoImmagineComm(forms::Image& immagine, int16_t indice) {
    MDISeqF& m = FormMDISeqF();
    if (!m.ImmaginiComm.Exists(indice)) return;
    immagine.SetPicture(m.ImmaginiComm[indice].Picture());
}

void AdattoImmagineComm(forms::Image& immagine) {
    MDISeqF& m = FormMDISeqF();
    const int32_t w0 = m.ImmaginiComm[0].Width();
    const int32_t h0 = m.ImmaginiComm[0].Height();
    if (w0 <= 0) return;
    // The product is taken in double, so it cannot overflow 32 bits, and the result is truncated:
    // width 1000 with a 300 by 200 template gives 666.
    immagine.SetHeight(static_cast<int32_t>(static_cast<double>(immagine.Width()) * h0 / w0));
}

}  // namespace cadrix
