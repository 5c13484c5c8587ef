#pragma once

#include <QByteArray>

// The alert sound: a soft two-note chime, 16-bit mono PCM, as the bytes of a WAV file.
QByteArray makeChimeWav();
