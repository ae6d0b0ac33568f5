#pragma once
// Finding a form page in a picture (inside the library only: it speaks OpenCV). The QR code gives
// the page's identity and a first, rough placing, which tells the markers apart; the markers'
// corners then give the fit, a homography with outlier rejection.

#include "paperform/PageReader.h"

#include <opencv2/core.hpp>

namespace vorp::paperform::detail {

struct Location {
  PageIdentity identity;
  PageFit fit;
  cv::Matx33d pageToImage; // straightened-page pixels (ReadingDpi) to pixels of `image`
  cv::Mat image;           // the grey picture the fit refers to (shrunk when the photo was large)
};

// `grey` is the whole picture, 8-bit; the Location's image may share its pixels.
Result<Location> locatePage(const cv::Mat &grey, const QString &name);

// The page straightened to ReadingDpi (white beyond the picture's edges).
cv::Mat straighten(const Location &location);

// Darkness of a straightened page, 0..255 for 0..1: 1 - pixel / (the paper's brightness around it),
// the paper's brightness estimated at a large scale, so shadows and uneven light drop out.
cv::Mat darkness(const cv::Mat &straightened);

// Page points to straightened-page pixels.
inline double toPixels(double points) { return points * ReadingDpi / 72.0; }

} // namespace vorp::paperform::detail
