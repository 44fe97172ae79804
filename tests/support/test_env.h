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
