// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// File name of the external tool that probes camera modes, lists capture
// devices and records the screen: the system ffmpeg on macOS, our companion
// tool elsewhere (it answers the same argument lists in the same form).
QString externalToolName();
