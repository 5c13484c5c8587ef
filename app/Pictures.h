#pragma once

#include "platform/Picture.h"
#include "platform/Sound.h"

#include <QString>

// The program's named pictures and its alert sound, each loaded by name from the resources folder on
// first use and shared by every caller. A picture whose file cannot be loaded is none and is tried
// again at the next call; the sound is tried once per run. Callers must check for none.
// A new picture needs its accessor here and in Pictures.cpp, its file in Resources/CMakeLists.txt and
// its painting in the generator.
platform::PicturePtr DatrovaIcon();
platform::PicturePtr Kleeblatt1();
platform::PicturePtr Kleeblatt6();
platform::PicturePtr Kleeblatt10();
platform::PicturePtr Kleeblatt16();
platform::PicturePtr Kleeblatt18();
platform::PicturePtr Kleeblatt20();
platform::PicturePtr Kleeblatt25();
platform::PicturePtr Kleeblatt30();
platform::PicturePtr Kleeblatt40();
platform::PicturePtr Kleeblatt50();
platform::PicturePtr Kleeblatt60();
platform::PicturePtr Kleeblatt65();
platform::PicturePtr Kleeblatt70();
platform::PicturePtr Kleeblatt75();
platform::PicturePtr Kleeblatt80();
platform::PicturePtr Kleeblatt85();
platform::PicturePtr Kleeblatt90();
platform::PicturePtr Kleeblatt95();
platform::PicturePtr Kleeblatt100();
platform::PicturePtr GrowBigIcon();
platform::PicturePtr ShrinkSmallIcon();
platform::PicturePtr icon32Cake();
platform::PicturePtr icon32BlauerZahn();
platform::PicturePtr icon32Termin();
platform::PicturePtr icon32Delete();
platform::PicturePtr icon18BlauerZahn();
platform::PicturePtr icon18RoterZahn();
platform::PicturePtr icon18RoterPfeil();
platform::PicturePtr icon18RoterStern();
platform::PicturePtr icon18RotesBlatt();
platform::PicturePtr bluebarleopard();

platform::SoundPtr TerminAlertSndReduziertWave();

namespace PictureStore {

// The resources folder of this program, unless overridden: see ResourcesFolderOf.
QString ResourcesFolder();
// The resources folder of a program in that folder: "share/datrovix/Resources" beside it where the
// program is installed, else "Resources" beside it, as in the build tree.
QString ResourcesFolderOf(const QString& executableFolder);
// Loads from another folder from now on; an empty path restores the default.
void SetResourcesFolder(const QString& path);
// Forgets every loaded picture and the sound, and the sound's load attempt. The program calls it once,
// after the event loop, so that no audio object outlives the application.
void Release();

} // namespace PictureStore
