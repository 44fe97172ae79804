/*
 * Copies the user options between global variables and the "Set" section of an INI file, one
 * function for each direction. Both spell the key names themselves, so a key renamed in one must
 * be renamed in the other.
 */
#include "app/settings.h"

#include "app/globals.h"

#include <QDebug>
#include <QSettings>

void readcfgini(QString path)
{
    QSettings settings(path, QSettings::IniFormat);
    // A missing or malformed key reads as 0 or as an empty text.
    colorMode = settings.value("Set/colorMode", "").toInt();
    cutMode = settings.value("Set/cutMode", "").toInt();
    fNameType = settings.value("Set/NameType", "").toInt();
    fImgformat = settings.value("Set/Imgformat", "").toInt();
    fRecformat = settings.value("Set/Recformat", "").toString();
    ImgQuality = settings.value("Set/ImgQuality", "").toInt();
    sLanguage = settings.value("Set/Language", "").toInt();
    SaveFolderPath = settings.value("Set/SaveFolderPath", "").toString();
    qDebug() << "SaveFolderPath" << SaveFolderPath;
    qDebug() << "fImgformat" << fImgformat;
    qDebug() << "cutMode" << cutMode.load();
    qDebug() << "colorMode" << colorMode;
}

void writecfgini(QString path)
{
    // setValue() changes the settings in memory; at the latest, the destructor writes them to the
    // file when this function returns.
    QSettings settings(path, QSettings::IniFormat);
    // The group prefixes each key, so "colorMode" is stored as the "Set/colorMode" that
    // readcfgini() asks for.
    settings.beginGroup("Set");
    settings.setValue("colorMode", colorMode);
    // load() takes a plain value out of the atomic for QVariant to hold.
    settings.setValue("cutMode", cutMode.load());
    settings.setValue("NameType", fNameType);
    settings.setValue("Imgformat", fImgformat);
    settings.setValue("Recformat", fRecformat);
    settings.setValue("ImgQuality", ImgQuality);
    settings.setValue("SaveFolderPath", SaveFolderPath);
    settings.setValue("Language", sLanguage);
    settings.endGroup();
}
