#pragma once

#include <QString>

// A private home for one test process: HOME and the XDG folders point into a
// fresh temporary folder, so that settings, log and captures never touch a
// real user's files. Must run before the application object exists.
void enterPrivateHome();

// The private home's Documents folder (created).
QString privateDocuments();

// Folders of the build, for tests that start the built programs.
QString builtBinDir();
QString sourceDir();
