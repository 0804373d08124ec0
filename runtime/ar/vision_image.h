// A reference picture as the vision backend sees it. Internal to runtime/ar: only its .cpp
// files include it, so OpenCV's headers stay out of everything else.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <opencv2/core.hpp>

#include "runtime/ar/reference_image_library.h"

namespace rt {

struct VisionImage : ReferenceImageData {
    // ORB descriptors, and for each the point it stands for on the picture, in metres from the
    // centre: (along the width, towards the top).
    cv::Mat descriptors;
    std::vector<cv::Point2f> planePoints;
    // For each descriptor, the direction (degrees) ORB gave its feature in the picture.
    std::vector<float> angles;
    // The picture at about the size it has in a frame, for the fine alignment, and the map
    // from its pixels to the plane (metres).
    cv::Mat alignTemplate;
    cv::Matx33d templateToPlane;
    glm::vec2 sizeMetres{0.0f};
    // The features of smeared copies of the picture (descriptors, plane points and angles only),
    // indexed apart from the sharp ones: they are little distinctive, and beside them they would
    // fail true matches of other pictures' sharp views. None where the copies gave none.
    std::shared_ptr<const VisionImage> smeared;
};

}  // namespace rt
