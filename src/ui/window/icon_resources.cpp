// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/icon_resources.h"

#include <QtGlobal>

void initUiResources()
{
    // A resource compiled into a static library is registered only when
    // something names it; once is enough.
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    Q_UNUSED(registered);
}
