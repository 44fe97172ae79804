// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pictures decoded off the interface thread, so that a large or damaged file
// never freezes the window: the lists' tiles and the Merge image page labels.

#include <QImage>

#include <functional>

class QObject;

// Runs decode on a thread of its own and hands its picture to receive on the
// interface thread. receive runs only while owner lives; destroying owner
// waits for the decodes still running (they must own nothing of it).
// receive looks up what it fills when it runs: by then the entry or label
// that asked may have moved, gone or been given another file.
void decodeInBackground(QObject* owner, std::function<QImage()> decode,
                        std::function<void(const QImage&)> receive);
