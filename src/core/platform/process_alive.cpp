// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process_alive.h"

#include <cerrno>
#include <csignal>

// Probes the id with signal 0, which delivers nothing and only checks that the target exists.
bool processIsRunning(qint64 pid)
{
    // kill() takes 0 and negative ids as process groups, so they must not reach it.
    if (pid <= 0) {
        return false;
    }
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}
