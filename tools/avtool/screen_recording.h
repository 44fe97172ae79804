// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The recording run of calmerix-avtool:
//
//   -f <format> -i <screen>[:<audio>] [-r N | -b B | -ab B | -vsync V]... <output>
//
// <screen> is the index the device listing gives the screen, <audio> an index
// of the microphone list (platform/audio_inputs.h). The system ffmpeg records
// the X11 screen of $DISPLAY at its full size and the microphone through
// PulseAudio or ALSA into <output> (its container chosen by the extension,
// never replacing a file). "q" or the end of standard input finishes the
// file. Every failure is written as a line containing "error". A run cut
// short (a full disk) ends with "recording repaired: <output>" when the file
// now ends after its last whole piece, or "recording removed: <output>" when
// nothing whole was left; a run that wrote nothing leaves no file.

// The ffmpeg arguments for a recording, or an empty list with *problem set.
QStringList ffmpegRecordingArguments(const QStringList& args, const QString& display, QString* problem);

// Runs the recording; the exit status.
int runRecording(const QStringList& args);
