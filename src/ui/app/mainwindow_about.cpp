// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: the About box, with the version and the licence.

#include "app/about.h"
#include "app/mainwindow.h"
#include "ui_mainwindow.h"
#include "window/message_text.h"

#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

// Adds an About button at the end of the Setting page's layout, which must exist by then, and
// shows a modal box with the version and licence on a click.
void MainWindow::addAboutButton()
{
    aboutButton = new QPushButton(ui->settingWidget);
    aboutButton->setObjectName("bt_about");
    aboutButton->setText(messageText(QT_TRANSLATE_NOOP("MainWindow", "About")));
    ui->settingWidget->layout()->addWidget(aboutButton);
    connect(aboutButton, &QPushButton::clicked, this, &MainWindow::showAbout);
}

void MainWindow::showAbout()
{
    // Both values go in with one arg call, so a percent sign in the first is not taken for a
    // placeholder.
    const QString text =
        messageText(QT_TRANSLATE_NOOP("MainWindow", "Calmerix %1\nFor USB document cameras.\nLicence: %2"))
            .arg(applicationVersionText(), applicationLicence());
    QMessageBox::about(this, messageText(QT_TRANSLATE_NOOP("MainWindow", "About Calmerix")), text);
}
