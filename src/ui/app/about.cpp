// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/about.h"

// Returns the build's version macro and a fixed licence identifier.
QString applicationVersionText()
{
    return QStringLiteral(CALMERIX_VERSION);
}

QString applicationLicence()
{
    return QStringLiteral("GPL-3.0-or-later");
}
