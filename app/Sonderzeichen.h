#pragma once

#include <QString>

// One-character texts for the letters and signs outside ASCII that the program's texts need; localised
// texts are joined from ASCII pieces and these. Empty until InitSonderzeichen has run.
namespace Sonderzeichen {

extern QString cCR;
extern QString cGAe;
extern QString ckae;
extern QString cGOe;
extern QString ckoe;
extern QString cGUe;
extern QString ckue;
extern QString csz;
extern QString cCheckMark;
extern QString cRegistered;
extern QString cCopyright;
extern QString cDegree;
extern QString cEuro;
extern QString ckac;
extern QString ckec;
extern QString ckic;
extern QString ckoc;
extern QString ckuc;
extern QString ckag;
extern QString ckeg;
extern QString ckig;
extern QString cGEa;
extern QString ckaa;
extern QString ckea;
extern QString ckia;
extern QString ckoa;
extern QString cked;
extern QString cknt;
extern QString ckccedille;

void InitSonderzeichen();
// Releases the texts at program end.
void Release();

} // namespace Sonderzeichen
