// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The camera models the application works with, identified by the USB vendor
// and product ids at the end of a camera's device name. Built-in rows come
// from models.ini compiled into the program; a user may add rows in
// <config folder>/calmerix/models.ini in the same format.
struct ModelId
{
    QString vid;
    QString pid;
};

struct InsertRow
{
    QString vid;
    QString pid;
    QString flag; // name of the interpolated-resolution flag, e.g. "is800wTo1300w"
};

struct ModelTable
{
    QVector<ModelId> main;     // vid/pid of the main camera models
    QVector<ModelId> assist;   // vid2/pid2 of the assist camera models
    QVector<InsertRow> insert; // which interpolated resolutions a main model offers
};

// Reads rows of the models.ini format into table. Every line it cannot use is
// reported in *problems as "<source>:<line>: <reason>" and skipped; the good
// rows still apply.
void parseModelTable(const QByteArray& text, const QString& source, ModelTable& table, QStringList* problems);

// The user's file of additional rows, and the size over which it is not read.
QString userModelFilePath();
constexpr qint64 kUserModelFileLimit = 256 * 1024;

// Built-in rows plus the user's, read again from disk. Problems go to the
// debug output and the log in one summary line: their count and the first few.
ModelTable loadModelTable();

// The table as last loaded (loaded on first use).
const ModelTable& supportedModels();
// Reads the tables again, so a camera rebuild sees an edited user file; a
// start that rebuilds before any other use reads them once.
void reloadSupportedModels();

// Row index of a supported main / assist model, or -1.
int mainModelRow(const ModelTable& table, const QString& vid, const QString& pid);
bool isAssistModel(const ModelTable& table, const QString& vid, const QString& pid, int row);

// The interpolated-resolution flag with that name, or null.
bool* insertFlagByName(const QString& name);

// Clears all fifteen interpolated-resolution flags, so that a camera rebuild
// that brings another model offers none of the earlier model's sizes.
void clearInsertFlags();

// Sets the flag of every insert row that equals the camera's ids (rows in
// table order; no flag is cleared here).
void CheckInsertValue(QString vid, QString pid);
