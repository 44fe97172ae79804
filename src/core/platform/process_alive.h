// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// False only when no process with this id exists; a process of another user
// counts as running.
bool processIsRunning(qint64 pid);
