// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The one list of microphones. A microphone's position in audioInputs() is its
// audio index everywhere: the recorder picks an index, the companion tool lists
// and records the entry at that index.

struct AudioInput
{
    QString name;            // as the audio system names it
    QByteArray ffmpegFormat; // the ffmpeg input device that opens it by name
};

// The non-null audio inputs of QAudioDeviceInfo, in its order. On Linux ALSA
// names that only stand for plug-ins ("default", "pulse", "jack", ...) are
// kept only while a sound card with a capture device is present, so a machine
// without one has no microphone instead of inputs that cannot be opened.
QList<AudioInput> audioInputs();
