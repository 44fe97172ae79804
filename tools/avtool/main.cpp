// SPDX-License-Identifier: GPL-3.0-or-later
#include "avtool.h"

#include <QCoreApplication>

// Passes the arguments, without the program name, to runAvtool and exits with its result.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runAvtool(app.arguments().mid(1));
}
