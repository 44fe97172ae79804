#pragma once

#include <string>
#include <vector>

// PDF stills are written at once; their text layer follows when recognition
// has read the page. A worker thread recognises each queued still in turn
// (one engine per language, loaded once) and puts the layered document in
// place of the still in one rename, only while the still is the file it
// wrote (a file the user put there meanwhile is never replaced). A page
// where recognition fails or finds nothing stays as it is, logged.

// Queues the one-page PDF at pdfPath whose page is jpeg, for the languages
// named as the recognition engine names them.
void addTextLayerLater(const std::string& pdfPath, std::vector<unsigned char> jpeg,
                       const std::string& languages);

// Waits until every queued still has been handled; false when timeoutMs
// passed first (tests, shutdown).
bool waitForTextLayers(int timeoutMs);
