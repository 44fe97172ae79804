// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Registers the icons (":/icon/icon/...") compiled into calmerix_ui. The
// window's own code does this before any widget exists, so calling it is only
// needed by code that loads an icon without a MainWindow; it is safe to call
// any number of times.
void initUiResources();
