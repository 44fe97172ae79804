// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

// calmerix-avtool answers the argument lists that the application hands to
// its external tool, in the form the application parses:
//
//   -f <format> -i <index>                      the camera's modes, one a line:
//                                               "[<format> @ 0x0]   WxH@[min max]fps"
//   -f <format> -list_devices true -i 0         the cameras, "[n] Capture screen 0",
//                                               the microphones; ends on "q" or EOF
//   -f <format> -i <screen>[:<audio>] ... <out>  records the screen (screen_recording.h)
//   --has-supported-camera                      exit status 0 when a real camera of a
//                                               supported main model is attached
//   -h, --help / --version                      the usage text / the version
//
// <format> is any input-format word ("video4linux2", "avfoundation", ...).
// Anything else gets a text containing "error" and a non-zero exit status.

// The mode lines of camera `index`; false with an error text when there is
// no such camera or it reports no modes.
bool probeText(const QByteArray& format, const QString& index, QByteArray* out);

// The device listing, cameras and screen first, then audio inputs.
QByteArray listingText(const QByteArray& format);

// Runs one command line (without the program name); returns the exit status.
int runAvtool(const QStringList& args);
