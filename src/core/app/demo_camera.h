// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A real (not virtual) camera of a supported main model is attached.
bool hasSupportedCamera();

// The demo camera's INI file for an executable in appDir: <appDir>/demo in a
// build tree, the installed data folder's demo/ once installed; empty when
// neither holds one.
QString demoCamerasFileFor(const QString& appDir);

// The demo camera to offer, or empty: only when the user named no virtual
// cameras of their own (even an empty CALMERIX_VIRTUAL_CAMERAS is a choice) and
// no supported camera is attached.
QString demoCamerasToOffer(const QString& appDir, bool userNamedCameras, bool supportedAttached);

// Run before the window opens: points CALMERIX_VIRTUAL_CAMERAS at the demo
// camera when demoCamerasToOffer() names one, and says so on the console.
void offerDemoCamera();
