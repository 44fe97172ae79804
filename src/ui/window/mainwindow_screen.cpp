// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: the window on its screen. It always fits the screen's available
// area, whatever the scale: on a screen smaller than the designed smallest
// window, the lists, preview and side page scroll, and the bottom bar with
// Captrue stays in view, its mode buttons narrower when the window is.

#include "app/mainwindow.h"

#include "ui_mainwindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>

namespace {

// The mode buttons never get narrower than an icon and a little text.
constexpr int kNarrowestModeButton = 48;

} // namespace

void MainWindow::makeTopScrollable()
{
    // The smallest window the layout is designed for, as the widget tree has it.
    designedMinimum = minimumSize();
    auto* area = new QScrollArea(ui->centralWidget);
    topScroll = area;
    area->setObjectName("topScrollArea");
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    delete ui->verticalLayout_2->replaceWidget(ui->topWidget, area); // the layout's old item
    area->setWidget(ui->topWidget);
    // It scrolls only in a window smaller than designed; down to that size
    // the parts are laid out as they always were.
    ui->topWidget->setMinimumSize(designedMinimum - QSize(0, ui->bottomWidget->maximumHeight()));
}

// Scroll bars only in a window smaller than designed: in a larger one a bar
// left over from a smaller size would cover the side page's edge.
void MainWindow::scrollTopWhenSmall()
{
    if (!topScroll) {
        return;
    }
    const bool small = width() < designedMinimum.width() || height() < designedMinimum.height();
    const Qt::ScrollBarPolicy policy = small ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    topScroll->setHorizontalScrollBarPolicy(policy);
    topScroll->setVerticalScrollBarPolicy(policy);
}

QScreen* MainWindow::currentScreen() const
{
    const QWindow* handle = windowHandle();
    return handle && handle->screen() ? handle->screen() : QGuiApplication::primaryScreen();
}

QSize MainWindow::screenRoom() const
{
    const QScreen* screen = currentScreen();
    if (!screen) {
        return designedMinimum;
    }
    // The frame the window manager adds is known once the window is shown.
    const QSize frame = frameGeometry().size() - geometry().size();
    return screen->availableGeometry().size() - frame;
}

void MainWindow::fitIntoScreen()
{
    const QScreen* screen = currentScreen();
    if (!screen) {
        return;
    }
    const QSize room = screenRoom();
    setMinimumSize(designedMinimum.boundedTo(room));
    resize(size().boundedTo(room));
    // Centred on the available area, never beyond its top left.
    const QRect area = screen->availableGeometry();
    const QSize outer = frameGeometry().size();
    move(area.left() + qMax(0, (area.width() - outer.width()) / 2),
         area.top() + qMax(0, (area.height() - outer.height()) / 2));
}

// Mode buttons wider than the window allows share what is left beside the
// capture buttons.
void MainWindow::narrowModeButtons(const QList<QToolButton*>& modeButtons, int room)
{
    int wanted = ui->scanBtWidget->minimumWidth();
    for (QToolButton* button : modeButtons) {
        wanted += button->minimumWidth() + ui->horizontalLayout_5->spacing();
    }
    if (wanted <= room) {
        return;
    }
    const int spare = room - ui->scanBtWidget->minimumWidth() -
                      (modeButtons.size() + 4) * ui->horizontalLayout_5->spacing();
    const int each = qMax(kNarrowestModeButton, spare / int(modeButtons.size()));
    for (QToolButton* button : modeButtons) {
        button->setMinimumWidth(qMin(button->minimumWidth(), each));
    }
}
