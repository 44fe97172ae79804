#pragma once

#include <QLabel>

// The assist camera's picture laid over the preview.
class CamTwo_View : public QLabel
{
    Q_OBJECT

public:
    explicit CamTwo_View(QWidget* parent = nullptr);
};
