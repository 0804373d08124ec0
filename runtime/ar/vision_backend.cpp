#include "runtime/ar/vision_backend.h"

#include <algorithm>
#include <chrono>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <utility>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "runtime/ar/camera_source.h"
#include "runtime/ar/frame_smear.h"
#include "runtime/ar/orb_features.h"
#include "runtime/ar/picture_agreement.h"
#include "runtime/ar/picture_alignment.h"
#include "runtime/ar/picture_geometry.h"
#include "runtime/ar/picture_index.h"
#include "runtime/ar/pose_fit.h"
#include "runtime/ar/steep_view.h"
#include "runtime/ar/vision_image.h"
#include "runtime/assets/texture.h"
#include "runtime/core/background_worker.h"
#include "runtime/core/platform_log.h"

namespace rt {

namespace {

// RANSAC tolerances, in pixels: features are only as precise as their pyramid level, the flow
// is sub-pixel.
constexpr double kFeatureTolerance = 3.0;
constexpr double kFlowTolerance = 2.0;
// A homography, or the pose taken from it, that fits its inliers worse than this (root mean
// square, each point's distance counted in units of its own precision: a pixel of a feature's
// pyramid level, a pixel for the flow) is a compromise between points that do not lie on one
// plane, or one that no flat picture seen through this camera gives.
constexpr double kMaxFeatureError = 2.0;
constexpr double kMaxFlowError = 1.2;
// Points bunched in a small part of the picture say little about where the rest of it is.
constexpr double kMinCoverage = 0.05;
// ... unless its features are many and the picture's pixels, aligned from them, fit them and agree
// with the frame at least this well (normalised cross-correlation) over the whole picture.
constexpr double kMinPixelAgreement = 0.9;
// The picture's corners lie beyond its points: there the pose and the homography may part by
// this many times the points' own error before they disagree.
constexpr double kCornerReach = 2.0;
// A picture newly found on fewer inliers than this, or on a small part of it, is reported only
// once a later frame's features find it again where its points flowed: a chance agreement of
// a few features does not repeat from frame to frame, a picture does.
constexpr int kSureInliers = 30;
constexpr double kSureCoverage = 0.2;
// ... or one whose aligned pixels place its inliers further from where its features' own
// homography does than this (root mean square, in units of each inlier's precision). One
// found on few inliers (a far poster has few) is sure where the two agree at its corners too,
// within this many times the inliers' precision: of the sightings placed 4 px off or more that
// get this far, one 4.3 px off parted by less, one 11 px off by 3.2.
constexpr double kSureAgreement = 1.0;
constexpr double kSureCornerAgreement = 3.0;
// A picture found but not yet confirmed is given up after this many frames.
constexpr int kConfirmFrames = 3;
// From one frame to the next a followed picture moves only so far and turns only so much.
constexpr double kMaxJumpPixels = 48.0;
constexpr double kMaxJump = 0.35;  // of the picture's diagonal
constexpr double kMaxTurnDegrees = 20.0;
// Copies of a reference picture whose features are taken besides those of the picture itself:
// their size against it, how much narrower and shorter a view from the side makes them, and
// how many features each gives. The small ones are the picture across a room: 0.25 and 0.17 of
// a 480-pixel picture are a 0.3 m poster 1 and 1.5 m away in a 640 x 480 frame.
struct ReferenceView {
    double scale, across, down;
    int features;
};
constexpr ReferenceView kExtraViews[] = {
    {0.4, 1.0, 1.0, 300},  {0.8, 0.6, 1.0, 300},  {0.8, 1.0, 0.6, 300},  {0.7, 0.42, 1.0, 250}, {0.7, 1.0, 0.42, 250},
    {0.4, 0.6, 1.0, 200},  {0.4, 1.0, 0.6, 200},  {0.25, 1.0, 1.0, 200}, {0.25, 0.6, 1.0, 200}, {0.25, 1.0, 0.6, 200},
    {0.17, 1.0, 1.0, 200}, {0.17, 0.7, 1.0, 200}, {0.12, 1.0, 1.0, 150}, {0.12, 0.7, 1.0, 150}};
// Copies of it as a camera 0.3 m from a 0.25 m picture sees it 65 degrees to either side: close
// up, its near edge is twice as tall as its far one, and a resized copy matches only a strip of it.
constexpr SteepView kSteepViews[] = {{65.0, 0.0, 1.2, 0.7, 250}, {-65.0, 0.0, 1.2, 0.7, 250}};
// Copies of the picture smeared as a camera turning while it exposes smears it: a smear wipes
// out the corners across it and makes new ones at the smeared edges' ends, which no sharp copy
// has. Their size against the picture (0.28 of a 480-pixel picture is about a 0.25 m poster 1 m
// away), the smear's length in pixels of the copy (ORB's levels make it a shorter smear of a
// smaller copy too) and its direction, 45 degrees apart: a smear and its reverse are one. Two
// lengths, 9 and 13 px, find more smeared and far posters than one of 11.
struct SmearedView {
    double scale, length, degrees;
};
constexpr SmearedView kSmearedViews[] = {{0.28, 9.0, 0.0},  {0.28, 9.0, 45.0},  {0.28, 9.0, 90.0},  {0.28, 9.0, 135.0},
                                         {0.28, 13.0, 0.0}, {0.28, 13.0, 45.0}, {0.28, 13.0, 90.0}, {0.28, 13.0, 135.0}};
constexpr int kSmearedFeatures = 200;
// The smeared copies are the picture face-on: a picture placed from their features at more than
// this angle to the line of sight is their error, not its view (through the smear, such finds of
// a picture whose one side has no corners were 4 to 25 px off, every one; those placed right were
// within 20 degrees).
constexpr double kMaxSmearedViewingAngle = 20.0;
// The optical flow's window and pyramid levels.
const cv::Size kFlowWindow(21, 21);
constexpr int kFlowLevels = 3;
// The frame's pyramid.
constexpr float kPyramidScale = 1.2f;
constexpr int kPyramidLevels = 6;
// The state OpenCV's random generator is given for every RANSAC fit.
constexpr std::uint64_t kFitSeed = 0x2545F4914F6CDD1DULL;
// A followed picture turned this far since its last alignment is aligned again.
constexpr double kRealignTurnDegrees = 4.0;
// The middle of the frame searched again at twice its size: how many features, on how many levels
// (the frame's own pyramid covers the coarser ones).
constexpr int kFineFeatures = 700;
constexpr int kFineLevels = 4;
// The enlarged middle's features matched against the smeared copies too.
constexpr std::size_t kFineSmearedFeatures = 350;
// Pictures tried with a homography per search: those with the most matches.
constexpr std::size_t kMaxCandidates = 4;
// Matches whose features turned by more than this from the most common turn between picture
// and frame are taken for chance: a flat picture turns all its features alike, foreshortening
// bends them by some degrees, and chance matches turn every way. In 10-degree steps.
constexpr int kTurnSteps = 36;
constexpr int kTurnReach = 3;
// Two pictures seen covering more than this part of the smaller are taken for one.
constexpr double kMaxOverlap = 0.5;
// A point whose window differs from the last frame's by more than this (mean absolute grey
// difference) did not flow with the picture: a point followed, even through blur, differs by
// at most about 10, one whose picture was swapped for another by about 55.
constexpr float kMaxFlowDifference = 30.0f;
// A picture of which fewer than this part of the points flowed in one frame is lost.
constexpr double kMinFlowShare = 1.0 / 3.0;
// A picture is followed by at most this many of its points: the flow's cost is about the
// number of points, and a homography from more of them is hardly finer.
constexpr std::size_t kMaxFollowedPoints = 120;
// A followed picture whose points thin out below this part of those it started with is
// searched for again while it is followed, to start again from fresh points.
constexpr double kThinPoints = 0.4;

struct Sighting {
    PictureCorners corners;
    PlanePose pose;
    cv::Matx33d planeToFrame;
};

// Points of a picture matched in a frame: where they are on the picture (metres), where in the
// frame, and how precisely each is placed there (pixels).
struct Matched {
    std::vector<cv::Point2f> plane, frame;
    std::vector<float> precision;

    void Keep(const std::vector<unsigned char>& mask)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < plane.size(); ++i)
            if (mask[i]) {
                plane[kept] = plane[i];
                frame[kept] = frame[i];
                precision[kept++] = precision[i];
            }
        plane.resize(kept);
        frame.resize(kept);
        precision.resize(kept);
    }
};

// A picture followed by the optical flow of its points: where they are on the picture
// (metres) and in the last frame.
struct Followed {
    std::size_t index = 0;
    const VisionImage* image = nullptr;
    std::vector<cv::Point2f> plane, frame;
    std::size_t startPoints = 0;
    Sighting last;
    int sinceAlignment = 0;
    PlanePose aligned;  // the pose at the last alignment
    // Frames since it was found while it waits to be found again; 0 once it is sure.
    int unconfirmed = 0;
};

// Keeps `most` of the points (the same ones of both lists), taken evenly through them.
void KeepEvenly(std::vector<cv::Point2f>& plane, std::vector<cv::Point2f>& frame, std::size_t most)
{
    if (plane.size() <= most) return;
    for (std::size_t i = 0; i < most; ++i) {
        const std::size_t at = i * plane.size() / most;
        plane[i] = plane[at];
        frame[i] = frame[at];
    }
    plane.resize(most);
    frame.resize(most);
}

bool Thin(const Followed& picture)
{
    return static_cast<double>(picture.plane.size()) < kThinPoints * static_cast<double>(picture.startPoints);
}

bool Unconfirmed(const Followed& picture) { return picture.unconfirmed > 0; }

double MeanPrecision(const Matched& points)
{
    if (points.precision.empty()) return 1.0;
    double sum = 0.0;
    for (const float precision : points.precision) sum += precision;
    return sum / static_cast<double>(points.precision.size());
}

// The sighting `planeToFrame` gives of `image` if it can be trusted, fitted to `points` within
// `maxError`; `previous` is the picture in the last frame, if followed, and `turnHeld` whether
// its pose's turn holds the new one to it too. A picture not yet confirmed, and one handed over
// from the search, is held to where its corners were only: it is mostly a far one, whose few
// points fix its turn poorly (20 to 27 degrees apart from frame to frame while its corners moved
// 1 to 3 pixels); the first is not reported before a later search finds it again where it went.
std::optional<Sighting> Trust(const VisionImage& image, const cv::Matx33d& planeToFrame, const Matched& points, double maxError,
                              const CameraFrame& camera, const Sighting* previous, bool turnHeld = true)
{
    const std::optional<PictureCorners> corners = CornersThrough(planeToFrame, image.sizeMetres);
    if (!corners || !PlausibleShape(*corners, cv::Size(camera.width, camera.height))) return std::nullopt;
    if (ScaledError(Mapped(planeToFrame, points.plane), points.frame, points.precision) > maxError ||
        Coverage(points.plane, image.sizeMetres) < kMinCoverage)
        return std::nullopt;
    const std::optional<PlanePose> pose = SolvePose(planeToFrame, image.sizeMetres, camera.intrinsics);
    if (!pose) return std::nullopt;
    // Seen through the camera's own intrinsics, the pose puts the picture's points and corners
    // where the homography does, as precisely as the points are placed: a homography has two
    // degrees of freedom more than a flat picture seen through this camera can use.
    if (ScaledError(Projected(*pose, points.plane, camera.intrinsics), points.frame, points.precision) > maxError ||
        CornerDistance(CornersSeenFrom(*pose, image.sizeMetres, camera.intrinsics), *corners) >
            kCornerReach * maxError * MeanPrecision(points))
        return std::nullopt;
    const double diagonal = Diagonal(*corners);
    if (previous && (CornerDistance(*corners, previous->corners) > std::max(kMaxJumpPixels, kMaxJump * diagonal) ||
                     (turnHeld && RotationChange(*pose, previous->pose) > kMaxTurnDegrees)))
        return std::nullopt;
    return Sighting{*corners, *pose, planeToFrame};
}

// Whether the picture's pixels, aligned from `byFeatures` to `aligned`, moved it and put its
// corners where its features do, for the precision its inliers are placed with (`precision`,
// pixels): the corners lie beyond every point, and there the two part first where either is wrong. An
// alignment that did not converge leaves the homography as it was and says nothing.
bool CornersAgree(const VisionImage& image, const cv::Matx33d& byFeatures, const cv::Matx33d& aligned, double precision)
{
    if (aligned == byFeatures) return false;
    const std::optional<PictureCorners> features = CornersThrough(byFeatures, image.sizeMetres);
    const std::optional<PictureCorners> pixels = CornersThrough(aligned, image.sizeMetres);
    return features && pixels && CornerDistance(*features, *pixels) <= kSureCornerAgreement * precision;
}

// Those of `matches` whose features turned about as most of them did, from `image` to the frame.
std::vector<FeatureMatch> SameTurn(const std::vector<FeatureMatch>& matches, const VisionImage& image,
                                   const std::vector<cv::KeyPoint>& keypoints)
{
    std::vector<int> step(matches.size());
    std::array<int, kTurnSteps> count{};
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const float turn = keypoints[static_cast<std::size_t>(matches[i].frameFeature)].angle -
                           image.angles[static_cast<std::size_t>(matches[i].pictureFeature)];
        const float degrees = turn < 0.0f ? turn + 360.0f : turn;
        step[i] = std::clamp(static_cast<int>(degrees * kTurnSteps / 360.0f), 0, kTurnSteps - 1);
        ++count[static_cast<std::size_t>(step[i])];
    }
    const auto apart = [](int a, int b) {
        const int d = std::abs(a - b);
        return std::min(d, kTurnSteps - d);
    };
    int common = 0, most = -1;
    for (int centre = 0; centre < kTurnSteps; ++centre) {
        int near = 0;
        for (int at = centre - kTurnReach; at <= centre + kTurnReach; ++at)
            near += count[static_cast<std::size_t>((at + kTurnSteps) % kTurnSteps)];
        if (near > most) {
            most = near;
            common = centre;
        }
    }
    std::vector<FeatureMatch> kept;
    for (std::size_t i = 0; i < matches.size(); ++i)
        if (apart(step[i], common) <= kTurnReach) kept.push_back(matches[i]);
    return kept;
}

// The affine map from the plane to the frame that fits `points` best (least squares): where the
// points span a small part of the picture, a homography's perspective part is fixed by next to
// nothing and throws its far corners off, while a far picture is seen all but affinely.
std::optional<cv::Matx33d> AffineFit(const Matched& points)
{
    const int count = static_cast<int>(points.plane.size());
    if (count < 3) return std::nullopt;
    cv::Mat from(count, 3, CV_64F), to(count, 2, CV_64F);
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        from.at<double>(i, 0) = points.plane[at].x;
        from.at<double>(i, 1) = points.plane[at].y;
        from.at<double>(i, 2) = 1.0;
        to.at<double>(i, 0) = points.frame[at].x;
        to.at<double>(i, 1) = points.frame[at].y;
    }
    cv::Mat map;
    if (!cv::solve(from, to, map, cv::DECOMP_SVD)) return std::nullopt;
    return cv::Matx33d(map.at<double>(0, 0), map.at<double>(1, 0), map.at<double>(2, 0), map.at<double>(0, 1),
                       map.at<double>(1, 1), map.at<double>(2, 1), 0.0, 0.0, 1.0);
}

// Puts in place of `points` (bunched in one part of the picture) points spread over the whole
// picture, its features' own, placed where `planeToFrame` puts them, as precisely as the points
// were: the picture's pixels placed it, and its flow needs points all over it.
void SpreadOver(Matched& points, const VisionImage& image, const cv::Matx33d& planeToFrame)
{
    const float precision = static_cast<float>(MeanPrecision(points));
    points.plane = image.planePoints;
    points.frame = points.plane;
    KeepEvenly(points.plane, points.frame, kMaxFollowedPoints);
    points.frame = Mapped(planeToFrame, points.plane);
    points.precision.assign(points.plane.size(), precision);
}

// A RANSAC homography from the plane to the frame, which keeps only its inliers in `points`;
// none below `minInliers`.
std::optional<cv::Matx33d> FitHomography(Matched& points, double tolerance, int minInliers)
{
    if (static_cast<int>(points.plane.size()) < minInliers) return std::nullopt;
    // RANSAC draws from OpenCV's random generator: seeded the same for every fit, a frame gives
    // the same answer whatever ran before it.
    const std::uint64_t shared = cv::theRNG().state;
    cv::theRNG().state = kFitSeed;
    std::vector<unsigned char> mask;
    const cv::Mat homography = cv::findHomography(points.plane, points.frame, cv::RANSAC, tolerance, mask);
    cv::theRNG().state = shared;
    if (homography.empty() || cv::countNonZero(mask) < minInliers) return std::nullopt;
    points.Keep(mask);
    return cv::Matx33d(homography);
}

// The homography of the picture's RANSAC pose through `camera`, which keeps only its inliers in
// `points`; none below `minInliers`.
std::optional<cv::Matx33d> FitPicturePose(Matched& points, const CameraIntrinsics& camera, double tolerance, int minInliers)
{
    std::vector<unsigned char> mask;
    const std::optional<cv::Matx33d> homography = FitPose(points.plane, points.frame, camera, tolerance, minInliers, mask);
    if (homography) points.Keep(mask);
    return homography;
}

}  // namespace

// An index built on the background worker, searched with once the library is the one it indexes.
// A second index over the pictures' smeared copies, searched only where the sharp one finds
// nothing, so that their features never compete with sharp ones in the ratio test.
struct PreparedPictureIndex final : ReferenceLibraryIndex {
    PictureIndex index, smeared;

    void Update(std::span<const ReferenceImage> library)
    {
        index.Update(library);
        std::vector<ReferenceImage> copies;
        for (const ReferenceImage& image : library) {
            const auto* vision = dynamic_cast<const VisionImage*>(image.data.get());
            copies.push_back({image.name, image.size, image.index, vision ? vision->smeared : nullptr});
        }
        smeared.Update(copies);
    }
};

namespace {

// A picture a search found: where its inliers are on it and in the search's frame (placed by
// the aligned homography), and how it was seen there.
struct Found {
    std::size_t index = 0;
    std::shared_ptr<const ReferenceImageData> data;
    const VisionImage* image = nullptr;
    std::vector<cv::Point2f> plane, frame;
    Sighting sighting;
    bool sure = false;
    double precision = 1.0;  // the inliers' mean precision, pixels
};

// What a search reads: its own copy of the frame and of the library, the index, and which
// pictures need no search (followed well).
struct SearchRequest {
    cv::Mat grey;
    CameraFrame camera;  // the frame's size and intrinsics (no pixels)
    std::vector<ReferenceImage> library;
    std::shared_ptr<const PreparedPictureIndex> index;
    std::vector<std::size_t> followedWell, followedOther;
    int maxImages = 0;
};

struct SearchResult {
    cv::Mat grey;  // the frame searched, to follow what was found from it to the current one
    std::vector<Found> found;
};

// The search: the frame's features matched against the whole library, a homography for the
// pictures with the most matches, aligned and checked. Where nothing is found, the middle of
// the frame is searched again at twice its size: a far poster (50 to 70 pixels) has next to no
// corners FAST can take at the frame's own scale. Reads only its request; one at a time.
class Searcher {
public:
    explicit Searcher(const VisionSettings& settings)
        : settings(settings),
          orb(cv::ORB::create(settings.frameFeatures, kPyramidScale, kPyramidLevels, 31, 0, 2, cv::ORB::FAST_SCORE, 31, kFrameCornerThreshold)),
          fineOrb(cv::ORB::create(kFineFeatures, kPyramidScale, kFineLevels, 31, 0, 2, cv::ORB::FAST_SCORE, 31, kFrameCornerThreshold))
    {
    }

    SearchResult Search(SearchRequest request)
    {
        SearchResult result;
        result.grey = std::move(request.grey);
        if (!request.index) return result;
        const cv::Mat& grey = result.grey;
        orb->detectAndCompute(grey, cv::noArray(), keypoints, descriptors);
        frameSmeared = LooksSmeared(grey);
        int followedCount = static_cast<int>(request.followedWell.size() + request.followedOther.size());
        TryCandidates(request, grey, 1.0f, result, followedCount, false);
        if (!result.found.empty() || followedCount >= request.maxImages) return result;
        // A smeared frame's corners are those of the pictures' smeared copies; a sharp frame
        // has no use for them.
        if (frameSmeared) {
            TryCandidates(request, grey, 1.0f, result, followedCount, true);
            if (!result.found.empty() || followedCount >= request.maxImages) return result;
        }
        // The middle of the frame at twice its size; its features placed back in the frame.
        const cv::Rect middle(grey.cols / 4, grey.rows / 4, grey.cols / 2, grey.rows / 2);
        cv::resize(grey(middle), enlarged, cv::Size(), 2.0, 2.0, cv::INTER_LINEAR);
        fineOrb->detectAndCompute(enlarged, cv::noArray(), keypoints, descriptors);
        for (cv::KeyPoint& feature : keypoints)
            feature.pt = cv::Point2f(feature.pt.x * 0.5f + static_cast<float>(middle.x) - 0.25f,
                                     feature.pt.y * 0.5f + static_cast<float>(middle.y) - 0.25f);
        TryCandidates(request, grey, 0.5f, result, followedCount, false);
        if (!result.found.empty() || followedCount >= request.maxImages) return result;
        // A far poster's features are those of the pictures' small copies, which the smeared
        // copies are too; a query's cost is its own, so only the strongest features ask.
        KeepStrongest(kFineSmearedFeatures);
        TryCandidates(request, grey, 0.5f, result, followedCount, true);
        return result;
    }

private:
    // Keeps the `count` features of the largest response, in their order.
    void KeepStrongest(std::size_t count)
    {
        if (keypoints.size() <= count) return;
        std::vector<std::size_t> order(keypoints.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count), order.end(),
                         [&](std::size_t a, std::size_t b) { return keypoints[a].response > keypoints[b].response; });
        order.resize(count);
        std::sort(order.begin(), order.end());
        std::vector<cv::KeyPoint> kept;
        cv::Mat keptDescriptors(static_cast<int>(count), descriptors.cols, descriptors.type());
        for (std::size_t i = 0; i < count; ++i) {
            kept.push_back(keypoints[order[i]]);
            descriptors.row(static_cast<int>(order[i])).copyTo(keptDescriptors.row(static_cast<int>(i)));
        }
        keypoints = std::move(kept);
        descriptors = std::move(keptDescriptors);
    }

    // Matches `keypoints` and `descriptors` (features of `grey`, their finest level's pixel
    // `levelPixel` frame pixels large) against the library and adds what is found and trusted
    // to `result`; against the pictures' smeared copies where `smeared`.
    void TryCandidates(const SearchRequest& request, const cv::Mat& grey, float levelPixel, SearchResult& result, int& followedCount,
                       bool smeared)
    {
        const std::span<const ReferenceImage> library = request.library;
        if (descriptors.rows < settings.minInliers) return;
        std::vector<std::vector<FeatureMatch>> matches =
            (smeared ? request.index->smeared : request.index->index).Match(descriptors, settings.ratio);
        // The picture whose features the matches at `i` are of.
        const auto featuresOf = [&](std::size_t i) -> const VisionImage* {
            const auto* image = dynamic_cast<const VisionImage*>(library[i].data.get());
            return image && smeared ? image->smeared.get() : image;
        };
        // Fewer chance matches make RANSAC's work shorter and its answer surer.
        for (std::size_t i = 0; i < matches.size() && i < library.size(); ++i)
            if (const VisionImage* features = featuresOf(i)) matches[i] = SameTurn(matches[i], *features, keypoints);
        const auto listed = [](const std::vector<std::size_t>& list, std::size_t i) {
            return std::find(list.begin(), list.end(), i) != list.end();
        };
        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < matches.size() && i < library.size(); ++i)
            if (static_cast<int>(matches[i].size()) >= settings.minInliers && !listed(request.followedWell, i))
                candidates.push_back(i);
        std::sort(candidates.begin(), candidates.end(),
                  [&](std::size_t a, std::size_t b) { return matches[a].size() > matches[b].size(); });
        if (candidates.size() > kMaxCandidates) candidates.resize(kMaxCandidates);

        for (std::size_t candidate : candidates) {
            const bool followedNow = listed(request.followedOther, candidate);
            if (!followedNow && followedCount >= request.maxImages) break;
            const auto* image = dynamic_cast<const VisionImage*>(library[candidate].data.get());
            const VisionImage* features = featuresOf(candidate);
            if (!image || !features) continue;
            Matched points;
            for (const FeatureMatch& match : matches[candidate]) {
                const cv::KeyPoint& feature = keypoints[static_cast<std::size_t>(match.frameFeature)];
                points.plane.push_back(features->planePoints[static_cast<std::size_t>(match.pictureFeature)]);
                points.frame.push_back(feature.pt);
                // A feature is placed to about a pixel of its pyramid level, and no finer than a
                // pixel of the frame: an enlarged frame has no more detail than the frame.
                points.precision.push_back(std::max(1.0f, levelPixel * static_cast<float>(std::pow(kPyramidScale, feature.octave))));
            }
            // Matches spread along a smear (of a smeared frame, sharp or smeared copies alike), or
            // bunched on a far picture, let a free homography take a shape no camera gives: there
            // the picture's pose is fitted instead. A pose is a homography, so where no free one
            // gathers the inliers hardly a pose does, and the free fit finds that out at a fraction
            // of the cost (a search that finds nothing has such candidates). The free fit's inliers
            // are also what a picture placed by its pixels starts from.
            Matched freeInliers = points;
            std::optional<cv::Matx33d> homography = FitHomography(freeInliers, kFeatureTolerance, settings.minInliers);
            if (!homography) continue;
            if (smeared || frameSmeared || levelPixel < 1.0f)
                homography = FitPicturePose(points, request.camera.intrinsics, kFeatureTolerance, settings.minInliers);
            else
                points = freeInliers;
            if (!homography) continue;
            const cv::Matx33d byFeatures = *homography;
            // Refused before the alignment, which costs up to milliseconds: it leaves the inliers and
            // so their coverage as they are, and in the benches it never made an implausible shape plausible.
            const std::optional<PictureCorners> byFeaturesCorners = CornersThrough(byFeatures, image->sizeMetres);
            if (!byFeaturesCorners || !PlausibleShape(*byFeaturesCorners, cv::Size(request.camera.width, request.camera.height)))
                continue;
            bool byPixels = false;
            if (Coverage(points.plane, image->sizeMetres) >= kMinCoverage) {
                if (settings.alignPicture) homography = Align(*image, grey, *homography);
            } else if (const std::optional<cv::Matx33d> placed = PlacedByPixels(*image, grey, freeInliers, smeared)) {
                homography = placed;
                SpreadOver(points, *image, *placed);
                byPixels = true;
            } else {
                continue;
            }
            const std::optional<Sighting> sighting = Trust(*image, *homography, points, kMaxFeatureError, request.camera, nullptr);
            if (!sighting || (smeared && ViewingAngle(sighting->pose) > kMaxSmearedViewingAngle)) continue;
            // The picture's pixels and its features must agree where the features are before one
            // frame's word is taken: through a smear, both can be off by several pixels, each its own way.
            const bool agree = ScaledError(Mapped(*homography, points.plane), Mapped(byFeatures, points.plane), points.precision) <=
                               kSureAgreement;
            Found found{candidate, library[candidate].data, image, std::move(points.plane), {}, *sighting, false, MeanPrecision(points)};
            // One placed by its pixels is never sure on one search's word: its inliers cover too
            // little of it, and its points are its own, spread over it.
            found.sure = !byPixels && agree && ((static_cast<int>(found.plane.size()) >= kSureInliers &&
                                    Coverage(found.plane, image->sizeMetres) >= kSureCoverage) ||
                                   CornersAgree(*image, byFeatures, *homography, found.precision));
            // The flow starts from where the (aligned) homography puts the points, finer than
            // the features' own positions.
            found.frame = Mapped(*homography, found.plane);
            result.found.push_back(std::move(found));
            if (!followedNow) ++followedCount;
        }
    }

    // Where a picture's many inliers are bunched in a small part of it (a far poster of smooth
    // texture has corners in few places), the homography its pixels align to from them, if they
    // fit the inliers and agree with the frame over the whole picture. The alignment, started from
    // the inliers' affine map, moves it far; a second one from where it stopped settles it. Not
    // from the smeared copies, whose features and pixels are each off their own way.
    std::optional<cv::Matx33d> PlacedByPixels(const VisionImage& image, const cv::Mat& grey, const Matched& points, bool smeared) const
    {
        if (!settings.alignPicture || smeared || static_cast<int>(points.plane.size()) < kSureInliers) return std::nullopt;
        const std::optional<cv::Matx33d> start = AffineFit(points);
        if (!start) return std::nullopt;
        const cv::Matx33d moved = Align(image, grey, *start);
        if (moved == *start) return std::nullopt;
        const cv::Matx33d aligned = Align(image, grey, moved);
        if (ScaledError(Mapped(aligned, points.plane), points.frame, points.precision) > kMaxFeatureError ||
            PixelAgreement(image, grey, aligned) < kMinPixelAgreement)
            return std::nullopt;
        return aligned;
    }

    VisionSettings settings;
    cv::Ptr<cv::ORB> orb, fineOrb;
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors, enlarged;
    bool frameSmeared = false;  // whether the frame searched looks smeared
};

}  // namespace

struct VisionBackend::State {
    std::shared_ptr<Searcher> searcher;
    std::shared_ptr<PreparedPictureIndex> index = std::make_shared<PreparedPictureIndex>();
    std::shared_ptr<PreparedPictureIndex> adopted;
    std::shared_ptr<PreparedPictureIndex> retired;  // holds the index `index` replaced
    CameraFrame frame;
    bool frameValid = false;  // whether `frame` holds the last processed picture
    cv::Size previousSize;  // of the last frame
    // The flow's pyramids of the last frame and of this one, each built once for the two frames
    // that flow from and to it (empty while nothing is followed).
    std::vector<cv::Mat> previousPyramid, pyramid;
    std::vector<Followed> followed;
    int sinceSearch = 0;
    std::int64_t searched = 0;
    bool searching = false;  // a search is in flight on the worker
    std::optional<SearchResult> ready;  // its result, handed over, for this frame to take
    // Last, so that it stops (and drops its hand-overs, which point here) before the rest goes.
    std::unique_ptr<BackgroundWorker> worker;

    // Moves every followed picture's points by the optical flow from the last frame; those
    // whose homography is not trusted any more are dropped.
    void Follow(const cv::Mat& grey, const VisionSettings& settings)
    {
        if (followed.empty()) return;
        std::vector<cv::Point2f> from, to;
        for (const Followed& picture : followed) from.insert(from.end(), picture.frame.begin(), picture.frame.end());
        std::vector<unsigned char> status;
        std::vector<float> error;
        if (previousPyramid.empty()) {
            followed.clear();
            return;
        }
        BuildPyramid(grey);
        Flow(previousPyramid, pyramid, from, to, status, error);
        std::size_t offset = 0;
        std::vector<Followed> kept;
        for (Followed& picture : followed) {
            Matched points = Flowed(picture.plane, to, status, error, offset);
            offset += picture.frame.size();
            // Most points' surroundings changed at once: the picture was covered or swapped for
            // another, and the few points left say nothing about where it is.
            if (static_cast<double>(points.plane.size()) < kMinFlowShare * static_cast<double>(picture.frame.size())) continue;
            // One not yet confirmed by the features of a later frame is given up after a while.
            if (Unconfirmed(picture) && ++picture.unconfirmed > kConfirmFrames) continue;
            std::optional<cv::Matx33d> homography = FitHomography(points, kFlowTolerance, settings.minInliers);
            if (!homography) continue;
            // The flow drifts most while the picture turns.
            const bool realign = settings.alignPicture && (++picture.sinceAlignment >= settings.realignInterval ||
                                                           RotationChange(picture.last.pose, picture.aligned) > kRealignTurnDegrees);
            if (realign) {
                homography = Align(*picture.image, grey, *homography);
                picture.sinceAlignment = 0;
            }
            const double maxError = realign ? kMaxFeatureError : kMaxFlowError;
            const std::optional<Sighting> sighting = Trust(*picture.image, *homography, points, maxError, frame, &picture.last, !Unconfirmed(picture));
            if (!sighting) continue;
            // After an alignment the points start again from where the picture's pixels put them.
            if (realign) points.frame = Mapped(*homography, points.plane);
            picture.plane = std::move(points.plane);
            picture.frame = std::move(points.frame);
            picture.last = *sighting;
            if (realign) picture.aligned = sighting->pose;
            kept.push_back(std::move(picture));
        }
        followed = std::move(kept);
    }

    static void Flow(cv::InputArray from, cv::InputArray to, const std::vector<cv::Point2f>& points,
                     std::vector<cv::Point2f>& moved, std::vector<unsigned char>& status, std::vector<float>& error)
    {
        cv::calcOpticalFlowPyrLK(from, to, points, moved, status, error, kFlowWindow, kFlowLevels,
                                 cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03));
    }

    void BuildPyramid(const cv::Mat& grey)
    {
        if (pyramid.empty()) cv::buildOpticalFlowPyramid(grey, pyramid, kFlowWindow, kFlowLevels, true, cv::BORDER_REFLECT_101,
                                                         cv::BORDER_CONSTANT, false);
    }

    // The points of `plane` (flowed from offset on) that moved with the picture.
    static Matched Flowed(const std::vector<cv::Point2f>& plane, const std::vector<cv::Point2f>& to,
                          const std::vector<unsigned char>& status, const std::vector<float>& error, std::size_t offset)
    {
        Matched points;
        for (std::size_t i = 0; i < plane.size(); ++i)
            if (status[offset + i] && error[offset + i] <= kMaxFlowDifference) {
                points.plane.push_back(plane[i]);
                points.frame.push_back(to[offset + i]);
            }
        // The flow places a point to about a pixel, whatever the picture's size.
        points.precision.assign(points.plane.size(), 1.0f);
        return points;
    }

    // What a search of `grey` needs, copied.
    SearchRequest Request(const cv::Mat& grey, std::span<const ReferenceImage> library, int maxImages) const
    {
        SearchRequest request;
        request.camera.width = frame.width;
        request.camera.height = frame.height;
        request.camera.intrinsics = frame.intrinsics;
        request.library.assign(library.begin(), library.end());
        request.index = index;
        request.maxImages = maxImages;
        for (const Followed& picture : followed)
            (Thin(picture) || Unconfirmed(picture) ? request.followedOther : request.followedWell).push_back(picture.index);
        request.grey = grey;
        return request;
    }

    // Starts a search of `grey`: on the worker, or here (then taken at once).
    void StartSearch(const cv::Mat& grey, std::span<const ReferenceImage> library, int maxImages)
    {
        ++searched;
        if (!worker) {
            ready = searcher->Search(Request(grey, library, maxImages));
            return;
        }
        SearchRequest request = Request(grey.clone(), library, maxImages);
        searching = true;
        worker->Run(
            [searcher = searcher, request = std::move(request)]() mutable {
                try {
                    return std::make_shared<SearchResult>(searcher->Search(std::move(request)));
                } catch (const std::exception& error) {
                    // The frame is given up; the next search starts afresh.
                    PlatformLog::Write(std::string("AR: searching a camera frame failed: ") + error.what());
                }
                return std::make_shared<SearchResult>();
            },
            [this](std::shared_ptr<SearchResult> result) {
                searching = false;
                ready = std::move(*result);
            });
    }

    // Follows the pictures a search found from its frame to `grey` (the same frame, for a search
    // made within it) and starts following them, up to `maxImages` in all.
    void Adopt(SearchResult& result, const cv::Mat& grey, std::span<const ReferenceImage> library, int maxImages,
               const VisionSettings& settings)
    {
        const bool sameFrame = result.grey.data == grey.data;
        if (!sameFrame && result.grey.size() != grey.size()) result.found.clear();
        for (Found& found : result.found) {
            if (found.index >= library.size() || library[found.index].data != found.data) continue;
            const auto current = FindFollowed(found.index);
            if (current != followed.end() && !Thin(*current) && !Unconfirmed(*current)) continue;
            if (current == followed.end() && static_cast<int>(followed.size()) >= maxImages) continue;
            Sighting sighting = found.sighting;
            if (!sameFrame) {
                // The frames since the search's: the picture moved on as its points flowed.
                std::vector<cv::Point2f> to;
                std::vector<unsigned char> status;
                std::vector<float> error;
                BuildPyramid(grey);
                Flow(result.grey, pyramid, found.frame, to, status, error);
                Matched points = Flowed(found.plane, to, status, error, 0);
                if (static_cast<double>(points.plane.size()) < kMinFlowShare * static_cast<double>(found.plane.size())) continue;
                const std::optional<cv::Matx33d> homography = FitHomography(points, kFlowTolerance, settings.minInliers);
                if (!homography) continue;
                // The points are where the search's features and alignment put them, then flowed: as
                // precise as those, not as the flow alone. Held to where its corners were only: the
                // picture found is mostly a far or smeared one, whose turn its few points fix poorly
                // (a sure one seen 20.7 degrees turned while its corners moved 1.1 pixels), and the
                // flow holds its turn from here on.
                const std::optional<Sighting> moved = Trust(*found.image, *homography, points, kMaxFeatureError, frame, &found.sighting, false);
                if (!moved) continue;
                sighting = *moved;
                found.plane = std::move(points.plane);
                found.frame = std::move(points.frame);
            }
            // Found again where the flow took it: the features of two frames agree on where the
            // whole picture is, as precisely as they are placed, its corners within the reach
            // allowed beyond the points (a far poster's few points span a small part of it).
            const bool again = current != followed.end() && Unconfirmed(*current) &&
                               CornerDistance(current->last.corners, sighting.corners) <= kCornerReach * kMaxFeatureError * found.precision;
            KeepEvenly(found.plane, found.frame, kMaxFollowedPoints);
            Followed picture{found.index, found.image, std::move(found.plane), std::move(found.frame), 0, sighting, 0, sighting.pose, 0};
            if (!found.sure && !again)
                picture.unconfirmed = current != followed.end() && Unconfirmed(*current) ? current->unconfirmed : 1;
            picture.startPoints = picture.plane.size();
            if (current != followed.end())
                *current = std::move(picture);
            else
                followed.push_back(std::move(picture));
        }
        // A thinned-out picture not found again goes on with the points it has, counted from
        // now, rather than being searched for every frame.
        for (Followed& picture : followed) picture.startPoints = std::min(picture.startPoints, picture.plane.size());
    }

    // Searches with an index over the very pictures of `library`: the one prepared on the
    // background worker once it is, otherwise one built here. A search in flight keeps its own.
    void UseIndexOf(std::span<const ReferenceImage> library)
    {
        if (adopted && adopted->index.Indexes(library)) {
            // The index it replaces is let go of with the next adopted one, off the main loop.
            retired = std::move(index);
            index = std::move(adopted);
        }
        if (index->index.Indexes(library)) return;
        auto fresh = std::make_shared<PreparedPictureIndex>();
        fresh->Update(library);
        index = std::move(fresh);
    }

    std::vector<Followed>::iterator FindFollowed(std::size_t index)
    {
        return std::find_if(followed.begin(), followed.end(), [&](const Followed& picture) { return picture.index == index; });
    }

    // Of different pictures seen in one place, keeps the one with the most points: two pictures
    // cannot both be seen where one is, and pictures of one layout (a series of posters) share
    // enough features to be found, weakly, where the others are. A picture in the library twice
    // is seen under both names.
    void KeepOnePerPlace()
    {
        std::stable_sort(followed.begin(), followed.end(),
                         [](const Followed& a, const Followed& b) { return a.plane.size() > b.plane.size(); });
        std::vector<Followed> kept;
        for (Followed& picture : followed)
            if (std::none_of(kept.begin(), kept.end(), [&](const Followed& other) {
                    return index->index.Original(picture.index) != index->index.Original(other.index) &&
                           Overlap(picture.last.corners, other.last.corners) > kMaxOverlap;
                }))
                kept.push_back(std::move(picture));
        followed = std::move(kept);
    }

    // Forgets followed pictures that are no longer the library's at their position, and those
    // beyond the number followed.
    void KeepLibrary(std::span<const ReferenceImage> library, int maxImages)
    {
        std::erase_if(followed, [&](const Followed& picture) {
            return picture.index >= library.size() || library[picture.index].data.get() != picture.image;
        });
        if (static_cast<int>(followed.size()) > maxImages) followed.resize(static_cast<std::size_t>(std::max(maxImages, 0)));
    }
};

VisionBackend::VisionBackend(std::shared_ptr<CameraSource> camera, VisionSettings settings)
    : camera(std::move(camera)), settings(settings), state(std::make_unique<State>())
{
    state->searcher = std::make_shared<Searcher>(settings);
    if (settings.searchOffMainLoop) state->worker = std::make_unique<BackgroundWorker>();
}

VisionBackend::~VisionBackend() = default;

std::int64_t VisionBackend::framesSearched() const { return state->searched; }

bool VisionBackend::WaitForSearch()
{
    if (!state->searching) return false;
    // It returns as soon as the search has finished; a search takes milliseconds.
    state->worker->WaitForHandOver(std::chrono::minutes(1));
    return true;
}

PreparedImage VisionBackend::PrepareImage(const Texture& texture, float widthMetres)
{
    PictureFeatures features = ReferenceFeatures(texture);
    if (!EnoughFeatures(features) || !(widthMetres > 0.0f))
        return {AddReferenceImageJobStatus::ErrorInvalidImage, nullptr};
    auto image = std::make_shared<VisionImage>();
    image->descriptors = features.descriptors;
    // Pixel centres to metres from the picture's centre (x along its width, y to its top); the
    // picture's edges are half a pixel outside its outer pixel centres.
    const double heightMetres = static_cast<double>(widthMetres) * texture.height / texture.width;
    const auto planeMap = [&](cv::Size pixels) {
        const double x = widthMetres / static_cast<double>(pixels.width), y = heightMetres / pixels.height;
        return cv::Matx33d(x, 0, 0.5 * x - 0.5 * widthMetres, 0, -y, 0.5 * heightMetres - 0.5 * y, 0, 0, 1);
    };
    const auto addPoints = [&](const PictureFeatures& taken, VisionImage& to) {
        const cv::Matx33d featureToPlane = planeMap(taken.size);
        for (const cv::KeyPoint& point : taken.keypoints) {
            const cv::Vec3d p = featureToPlane * cv::Vec3d(point.pt.x, point.pt.y, 1.0);
            to.planePoints.emplace_back(static_cast<float>(p[0]), static_cast<float>(p[1]));
            to.angles.push_back(point.angle);
        }
    };
    addPoints(features, *image);
    // ORB is neither scale- nor affine-invariant past a point: the features of smaller and of
    // foreshortened copies find the picture across a room and seen from the side.
    const cv::Mat grey = ToGrey(texture);
    for (const ReferenceView& view : kExtraViews) {
        const cv::Size size(std::max(1, cvRound(features.size.width * view.scale * view.across)),
                            std::max(1, cvRound(features.size.height * view.scale * view.down)));
        const PictureFeatures seen = ViewFeatures(grey, size, view.features);
        if (seen.descriptors.empty()) continue;
        cv::vconcat(image->descriptors, seen.descriptors, image->descriptors);
        addPoints(seen, *image);
    }
    for (const SteepView& view : kSteepViews) {
        const PictureFeatures seen = SteepViewFeatures(grey, features.size, view, image->descriptors);
        if (seen.descriptors.empty()) continue;
        cv::vconcat(image->descriptors, seen.descriptors, image->descriptors);
        addPoints(seen, *image);
    }
    auto smeared = std::make_shared<VisionImage>();
    for (const SmearedView& view : kSmearedViews) {
        const cv::Size size(std::max(1, cvRound(features.size.width * view.scale)), std::max(1, cvRound(features.size.height * view.scale)));
        const double radians = view.degrees * CV_PI / 180.0;
        const PictureFeatures seen = ViewFeatures(grey, size, kSmearedFeatures,
                                                  cv::Point2f(static_cast<float>(view.length * std::cos(radians)),
                                                              static_cast<float>(view.length * std::sin(radians))));
        if (seen.descriptors.empty()) continue;
        if (smeared->descriptors.empty()) smeared->descriptors = seen.descriptors;
        else cv::vconcat(smeared->descriptors, seen.descriptors, smeared->descriptors);
        addPoints(seen, *smeared);
    }
    if (!smeared->descriptors.empty()) image->smeared = std::move(smeared);
    const double scale = static_cast<double>(kAlignLongestSide) / std::max(grey.cols, grey.rows);
    const cv::Size templateSize(std::max(1, cvRound(grey.cols * scale)), std::max(1, cvRound(grey.rows * scale)));
    cv::resize(grey, image->alignTemplate, templateSize, 0, 0, cv::INTER_AREA);
    image->templateToPlane = planeMap(templateSize);
    // The template's outer pixels are not aligned: in a frame the picture's edge pixels blend
    // with its surroundings, and an alignment with them settles a pixel or two inside the picture.
    if (templateSize.width > 4 * kAlignInset && templateSize.height > 4 * kAlignInset) {
        image->alignTemplate = image->alignTemplate(cv::Rect(kAlignInset, kAlignInset, templateSize.width - 2 * kAlignInset,
                                                             templateSize.height - 2 * kAlignInset))
                                   .clone();
        image->templateToPlane = image->templateToPlane * cv::Matx33d(1, 0, kAlignInset, 0, 1, kAlignInset, 0, 0, 1);
    }
    image->sizeMetres = {widthMetres, static_cast<float>(heightMetres)};
    return {AddReferenceImageJobStatus::Success, std::move(image)};
}

std::shared_ptr<ReferenceLibraryIndex> VisionBackend::PrepareIndex(std::span<const ReferenceImage> pictures) const
{
    auto prepared = std::make_shared<PreparedPictureIndex>();
    prepared->Update(pictures);
    return prepared;
}

std::shared_ptr<ReferenceLibraryIndex> VisionBackend::AdoptIndex(std::shared_ptr<ReferenceLibraryIndex> index)
{
    auto prepared = std::dynamic_pointer_cast<PreparedPictureIndex>(index);
    if (!prepared) return index;
    std::shared_ptr<ReferenceLibraryIndex> spent = state->adopted ? std::move(state->adopted) : std::move(state->retired);
    state->retired.reset();
    state->adopted = std::move(prepared);
    return spent;
}

const CameraFrame* VisionBackend::cameraPicture() const { return state->frameValid ? &state->frame : nullptr; }

ARFrame VisionBackend::ProcessFrame(std::span<const ReferenceImage> library, int maxImages)
{
    ARFrame result;
    CameraFrame& frame = state->frame;
    state->frameValid = false;
    if (!camera || !camera->NextFrame(frame) || frame.width <= 0 || frame.height <= 0 ||
        frame.grey.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) ||
        !(frame.intrinsics.fx > 0.0f && frame.intrinsics.fy > 0.0f)) {
        state->followed.clear();
        state->ready.reset();
        return result;
    }
    state->frameValid = true;
    result.tracking = true;
    result.devicePose = frame.devicePose;
    const cv::Mat grey(frame.height, frame.width, CV_8UC1, frame.grey.data());
    if (state->previousSize != grey.size()) state->followed.clear();
    state->pyramid.clear();
    state->KeepLibrary(library, maxImages);

    if (state->worker) state->worker->HandOver();
    if (!library.empty() && maxImages > 0) {
        state->UseIndexOf(library);
        const std::size_t wasFollowed = state->followed.size();
        state->Follow(grey, settings);
        const bool lost = state->followed.size() < wasFollowed;
        if (state->ready) {
            state->Adopt(*state->ready, grey, library, maxImages, settings);
            state->ready.reset();
        }
        const bool thin = std::any_of(state->followed.begin(), state->followed.end(),
                                      [](const Followed& picture) { return Thin(picture) || Unconfirmed(picture); });
        const bool room = static_cast<int>(state->followed.size()) < maxImages && state->followed.size() < library.size();
        ++state->sinceSearch;
        if (!state->searching &&
            (state->followed.empty() || lost || thin || (room && state->sinceSearch >= settings.searchInterval))) {
            state->StartSearch(grey, library, maxImages);
            state->sinceSearch = 0;
            // A search made within the frame is taken at once.
            if (state->ready) {
                state->Adopt(*state->ready, grey, library, maxImages, settings);
                state->ready.reset();
            }
        }
        state->KeepOnePerPlace();
    } else {
        // Nothing looks for the pictures now: what was found is stale by the time something does.
        state->ready.reset();
    }

    const Pose& device = frame.devicePose;
    for (const Followed& picture : state->followed) {
        if (Unconfirmed(picture)) continue;
        const Pose inCamera = ToCameraPose(picture.last.pose);
        result.images.push_back({picture.index, TrackingState::Tracking,
                                 {device.position + device.rotation * inCamera.position,
                                  glm::normalize(device.rotation * inCamera.rotation)}});
    }
    // The next frame flows from this one only if something is followed.
    state->previousSize = grey.size();
    if (!state->followed.empty()) state->BuildPyramid(grey);
    state->previousPyramid = std::move(state->pyramid);
    state->pyramid.clear();
    return result;
}

}  // namespace rt
