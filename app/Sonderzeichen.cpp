/*
 * Holds one-character texts for the non-ASCII letters and signs. They start empty,
 * InitSonderzeichen fills them and Release empties them again. Callers join them with ASCII
 * literals, so any text built before InitSonderzeichen runs lacks these characters.
 */
#include "app/Sonderzeichen.h"

namespace Sonderzeichen {

QString cCR;
QString cGAe;
QString ckae;
QString cGOe;
QString ckoe;
QString cGUe;
QString ckue;
QString csz;
QString cCheckMark;
QString cRegistered;
QString cCopyright;
QString cDegree;
QString cEuro;
QString ckac;
QString ckec;
QString ckic;
QString ckoc;
QString ckuc;
QString ckag;
QString ckeg;
QString ckig;
QString cGEa;
QString ckaa;
QString ckea;
QString ckia;
QString ckoa;
QString cked;
QString cknt;
QString ckccedille;

namespace {
// Every code used here lies in the Basic Multilingual Plane, so one UTF-16 unit makes the whole
// character.
QString ch(char16_t code) {
    return QString(QChar(code));
}
} // namespace

void InitSonderzeichen() {
    // Serves as the line break inside multiline texts, as the About window's version text uses it.
    cCR = ch(0x000D);
    cGAe = ch(0x00C4);
    ckae = ch(0x00E4);
    cGOe = ch(0x00D6);
    ckoe = ch(0x00F6);
    cGUe = ch(0x00DC);
    ckue = ch(0x00FC);
    csz = ch(0x00DF);
    cCheckMark = ch(0x221A); // the square-root sign, as the check mark always was
    cRegistered = ch(0x00AE);
    cCopyright = ch(0x00A9);
    cDegree = ch(0x00B0);
    cEuro = ch(0x20AC);
    ckac = ch(0x00E2);
    ckec = ch(0x00EA);
    ckic = ch(0x00EE);
    ckoc = ch(0x00F4);
    ckuc = ch(0x00FB);
    ckag = ch(0x00E0);
    ckeg = ch(0x00E8);
    ckig = ch(0x00EC);
    cGEa = ch(0x00C9);
    ckaa = ch(0x00E1);
    ckea = ch(0x00E9);
    ckia = ch(0x00ED);
    ckoa = ch(0x00F3);
    cked = ch(0x00EB);
    cknt = ch(0x00F1);
    ckccedille = ch(0x00E7);
}

// Must list every variable above: one left out keeps its text after program end.
void Release() {
    for (QString* text :
         {&cCR,        &cGAe,    &ckae,  &cGOe, &ckoe, &cGUe, &ckue, &csz,  &cCheckMark, &cRegistered,
          &cCopyright, &cDegree, &cEuro, &ckac, &ckec, &ckic, &ckoc, &ckuc, &ckag,       &ckeg,
          &ckig,       &cGEa,    &ckaa,  &ckea, &ckia, &ckoa, &cked, &cknt, &ckccedille}) {
        *text = QString();
    }
}

} // namespace Sonderzeichen
