// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The application's version, as the build names it, and its licence.
QString applicationVersionText();
QString applicationLicence();
