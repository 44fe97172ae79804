// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the window, applies the language given as the first argument and
// prints the texts the language test reads, one "name=text" line each. The
// test runs a copy of it beside a Resources folder of its choosing.

#include "support/test_env.h"

#include "app/globals.h"
#include "app/mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QTextStream>

int main(int argc, char** argv)
{
    enterPrivateHome();
    QApplication app(argc, argv);
    MainWindow window;
    sLanguage = argc > 1 ? QString(argv[1]).toInt() : 0;
    qDebug() << "language update" << sLanguage;
    window.updateUiLanguage();

    QTextStream out(stdout);
    out.setCodec("UTF-8");
    out << "bt_document=" << window.findChild<QAbstractButton*>("bt_document")->text() << '\n';
    out << "cropGpBox=" << window.findChild<QGroupBox*>("cropGpBox")->title() << '\n';
    for (const char* name : {"cropComBox", "nameComBox"}) {
        const QComboBox* box = window.findChild<QComboBox*>(name);
        QStringList items;
        for (int i = 0; i < box->count(); ++i) {
            items << box->itemText(i);
        }
        out << name << '=' << items.join(',') << '\n';
    }
    return 0;
}
