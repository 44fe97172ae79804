// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "view/picture_item.h"

// A second item of the preview scene above the picture. It paints like the
// picture item, but nothing hands it an image, so it stays transparent.
class Gr_ShapeItem : public PictureItem
{
public:
    enum { Type = UserType + 2 };

    int type() const override { return Type; }
};
