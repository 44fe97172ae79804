// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// PDF stills are written at once; their text layer follows when recognition
// has read the page. A worker thread recognises each queued still in turn
// (one engine per language, loaded once) and puts the layered document in
// place of the still in one rename, only while the still is the file it
// wrote (a file the user put there meanwhile is never replaced). A page
// where recognition fails or finds nothing stays as it is, logged. Each
// queued still is recorded in a hidden folder beside the settings until it
// has been handled, so that a process killed meanwhile leaves it for the
// next start (resumeTextLayers).

// Queues the one-page PDF at pdfPath whose page is jpeg, for the languages
// named as the recognition engine names them.
void addTextLayerLater(const std::string& pdfPath, std::vector<unsigned char> jpeg,
                       const std::string& languages);

// Queues again the stills whose process ended before their layer was made,
// those still unchanged since they were written; the records of the others
// go. The records of running processes are left to them. Returns how many
// were queued.
int resumeTextLayers();

// Waits until every queued still has been handled; false when timeoutMs
// passed first (tests, shutdown).
bool waitForTextLayers(int timeoutMs);
