// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// Bytes that a long list keeps all day but reads rarely (the entries'
// compressed pictures), written to one temporary file of the process instead
// of memory. Any thread may store and read; the file has no name, so it goes
// with the process however that ends.
struct SpilledBytes
{
    qint64 offset = -1; // -1: not stored (no temporary file could take them)
    int size = 0;
};

SpilledBytes spillBytes(const QByteArray& bytes);
// The bytes as stored, or empty when they cannot be read back.
QByteArray readSpilledBytes(const SpilledBytes& spilled);
