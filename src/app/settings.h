#pragma once

#include <QString>

// The eight user options of the "Set" section of scanner.ini.
void readcfgini(QString path);
void writecfgini(QString path);
