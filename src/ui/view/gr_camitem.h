// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "view/picture_item.h"

// The camera picture in the preview scene: the latest frame, stretched into
// the show rectangle that the view computes for fitting, zoom, pan and rotation.
class Gr_CamItem : public PictureItem
{
public:
    enum { Type = UserType + 1 };

    int type() const override { return Type; }
};
