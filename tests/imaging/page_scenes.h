// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Desks photographed from above or at an angle, drawn in code: textured
// desks, printed pages laid on them in perspective through a pinhole camera,
// light falling unevenly, shadows, a hand, sensor noise. Every page's
// quadrilateral in the frame is known exactly.

#include "imaging/page_finder.h"

#include <opencv2/core.hpp>

#include <vector>

enum class Desk { DarkWood, LightWood, Cloth, White, Grey };
enum class Print { Letter, Lined, Squared, Table, Photo, Banknote, Receipt };

// Where a page lies: tilted about the frame's horizontal and vertical axes
// (degrees, the camera looking down at an angle), turned on the desk, its
// centre as a share of the frame's width and height, its longer side as a
// share of the frame's shorter side when seen square-on.
struct PagePose
{
    float tiltX = 0, tiltY = 0, turn = 0;
    cv::Point2f centre{0.5f, 0.5f};
    float size = 0.8f;
};

struct LaidPage
{
    cv::Mat flat;  // the page as printed, BGR
    PageQuad quad; // its corners in the frame, in PageQuad order
};

// The desk's own colour and texture, BGR. Grey is a plain mid-grey desk
// whose pages (paper = greyLevel + 15) stand out by 15 grey levels only.
cv::Mat drawDesk(Desk desk, cv::Size size, cv::RNG& rng);

// A page of the given print, longer side longSide pixels. paper overrides
// the paper's colour (a negative first value keeps the print's own).
cv::Mat drawPage(Print print, int longSide, cv::RNG& rng, cv::Scalar paper = cv::Scalar(-1));

// The page's corners in a frame of the given size, through a camera of
// focal length 0.9 frame widths.
PageQuad posePage(cv::Size frame, cv::Size page, const PagePose& pose);

// Lays flat onto scene inside quad (corners of flat's TL, TR, BR, BL).
void layPage(cv::Mat& scene, const cv::Mat& flat, const PageQuad& quad);

// Light falling off across the frame and towards its corners, by up to
// strength (0.2: a fifth darker at the darkest).
void castUnevenLight(cv::Mat& scene, float strength, cv::RNG& rng);

// A soft shadow (a camera arm's, a lamp's) over the band between two
// parallel lines across the frame, darkening by depth.
void castShadowBand(cv::Mat& scene, cv::Point2f from, cv::Point2f to, float width, float depth);

// A hand reaching in from base (on the frame's edge), fingertips at tip.
void drawHand(cv::Mat& scene, cv::Point2f tip, cv::Point2f base, cv::RNG& rng);

void addSensorNoise(cv::Mat& scene, double sigma, cv::RNG& rng);

// Mean structural similarity of two pictures of one size, on their grey
// levels, with the usual 11-pixel Gaussian window.
double ssim(const cv::Mat& a, const cv::Mat& b);
