// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// A private home for one test process: HOME and the XDG folders point into a
// fresh temporary folder, so that settings, log and captures never touch a
// real user's files. Must run before the application object exists.
void enterPrivateHome();

// The private home's Documents folder (created).
QString privateDocuments();

// Folders of the build, for tests that start the built programs.
QString builtBinDir();
QString sourceDir();

// The id of a process that has ended (a shell that printed its own id).
qint64 endedProcessId();

// A virtual camera showing a white page at 1280x720 and 5 fps (the smallest
// size the preview takes), in the private home
// beside (not inside) Documents: a window built after this finds a camera, so
// start-up skips the "No camera!" box, and a test may empty Documents freely.
bool useStillCamera();
