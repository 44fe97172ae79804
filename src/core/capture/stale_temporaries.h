// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Hidden temporaries that a killed capture leaves beside its files: the
// writers' ".calmerix-<pid>-XXXXXX.part", a name that no cleaned name can
// take (cleaned names never start with a dot). Removes those in folder and in its
// folders one level down whose process is gone, or is this one (it has
// written nothing yet when this runs at start). Nothing else is touched.
// Returns the paths removed.
QStringList removeStaleTemporaries(const QString& folder);
