#pragma once

#include <QLabel>

// The rectangle the user drags over the preview in manual crop mode.
class ManualCutCtl : public QLabel
{
    Q_OBJECT

public:
    explicit ManualCutCtl(QWidget* parent = nullptr);
};
