// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio_inputs.h"

#include <QAudioDeviceInfo>
#include <QDir>

namespace {

// Turns Qt's audio inputs into pairs of device name and ffmpeg format, dropping null devices and,
// while no capture node exists, those of the "alsa" realm. The node check runs once per call,
// before the loop, so a single answer applies to the whole list.
bool hasCaptureCard()
{
#ifdef Q_OS_LINUX
    // The nodes are character devices, which QDir lists only with the System filter. pcmC0D0c
    // matches, the playback node pcmC0D0p does not.
    return !QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*D*c")}, QDir::System).isEmpty();
#else
    return true;
#endif
}

} // namespace

QList<AudioInput> audioInputs()
{
    QList<AudioInput> inputs;
    const bool card = hasCaptureCard();
    for (const QAudioDeviceInfo& device : QAudioDeviceInfo::availableDevices(QAudio::AudioInput)) {
        if (device.isNull()) {
            continue;
        }
        const bool alsa = device.realm() == QLatin1String("alsa");
        if (alsa && !card) {
            continue;
        }
#ifdef Q_OS_MACOS
        const QByteArray format = "avfoundation";
#else
        const QByteArray format = alsa ? "alsa" : "pulse";
#endif
        inputs.append({device.deviceName(), format});
    }
    return inputs;
}
