#include "runtime/ar/vision_backend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <utility>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "runtime/ar/camera_source.h"
#include "runtime/ar/orb_features.h"
#include "runtime/ar/picture_alignment.h"
#include "runtime/ar/picture_geometry.h"
#include "runtime/ar/picture_index.h"
#include "runtime/ar/vision_image.h"
#include "runtime/assets/texture.h"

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
// The picture's corners lie beyond its points: there the pose and the homography may part by
// this many times the points' own error before they disagree.
constexpr double kCornerReach = 2.0;
// A picture newly found on fewer inliers than this, or on a small part of it, is reported only
// once a later frame's features find it again where its points flowed: a chance agreement of
// a few features does not repeat from frame to frame, a picture does.
constexpr int kSureInliers = 30;
constexpr double kSureCoverage = 0.2;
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
// The state OpenCV's random generator is given for every RANSAC fit.
constexpr std::uint64_t kFitSeed = 0x2545F4914F6CDD1DULL;
// A followed picture turned this far since its last alignment is aligned again.
constexpr double kRealignTurnDegrees = 4.0;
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
// `maxError`; `previous` is the picture in the last frame, if followed.
std::optional<Sighting> Trust(const VisionImage& image, const cv::Matx33d& planeToFrame, const Matched& points, double maxError,
                              const CameraFrame& camera, const Sighting* previous)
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
                     RotationChange(*pose, previous->pose) > kMaxTurnDegrees))
        return std::nullopt;
    return Sighting{*corners, *pose, planeToFrame};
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

}  // namespace

// An index built on the background worker, searched with once the library is the one it indexes.
struct PreparedPictureIndex final : ReferenceLibraryIndex {
    PictureIndex index;
};

struct VisionBackend::State {
    cv::Ptr<cv::ORB> orb;
    PictureIndex index;
    std::shared_ptr<PreparedPictureIndex> adopted;
    std::shared_ptr<PreparedPictureIndex> retired;  // holds the index `index` replaced
    CameraFrame frame;
    bool frameValid = false;  // whether `frame` holds the last processed picture
    cv::Mat previous;  // the last frame, for the optical flow
    std::vector<Followed> followed;
    int sinceSearch = 0;
    std::int64_t searched = 0;
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;

    // Moves every followed picture's points by the optical flow from the last frame; those
    // whose homography is not trusted any more are dropped.
    void Follow(const cv::Mat& grey, const VisionSettings& settings)
    {
        if (followed.empty()) return;
        std::vector<cv::Point2f> from, to;
        for (const Followed& picture : followed) from.insert(from.end(), picture.frame.begin(), picture.frame.end());
        std::vector<unsigned char> status;
        std::vector<float> error;
        cv::calcOpticalFlowPyrLK(previous, grey, from, to, status, error, cv::Size(21, 21), 3,
                                 cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03));
        std::size_t offset = 0;
        std::vector<Followed> kept;
        for (Followed& picture : followed) {
            Matched points;
            for (std::size_t i = 0; i < picture.frame.size(); ++i)
                if (status[offset + i] && error[offset + i] <= kMaxFlowDifference) {
                    points.plane.push_back(picture.plane[i]);
                    points.frame.push_back(to[offset + i]);
                }
            // The flow places a point to about a pixel, whatever the picture's size.
            points.precision.assign(points.plane.size(), 1.0f);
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
            const std::optional<Sighting> sighting = Trust(*picture.image, *homography, points, maxError, frame, &picture.last);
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

    // Matches the frame's features against the whole library and starts following the
    // pictures found, up to `maxImages` followed in all.
    void Search(const cv::Mat& grey, std::span<const ReferenceImage> library, int maxImages, const VisionSettings& settings)
    {
        orb->detectAndCompute(grey, cv::noArray(), keypoints, descriptors);
        if (descriptors.rows < settings.minInliers) return;
        std::vector<std::vector<FeatureMatch>> matches = index.Match(descriptors, settings.ratio);
        // Fewer chance matches make RANSAC's work shorter and its answer surer.
        for (std::size_t i = 0; i < matches.size(); ++i)
            if (const auto* image = dynamic_cast<const VisionImage*>(library[i].data.get()))
                matches[i] = SameTurn(matches[i], *image, keypoints);

        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < matches.size(); ++i) {
            const auto current = FindFollowed(i);
            if (static_cast<int>(matches[i].size()) >= settings.minInliers &&
                (current == followed.end() || Thin(*current) || Unconfirmed(*current)))
                candidates.push_back(i);
        }
        std::sort(candidates.begin(), candidates.end(),
                  [&](std::size_t a, std::size_t b) { return matches[a].size() > matches[b].size(); });
        if (candidates.size() > kMaxCandidates) candidates.resize(kMaxCandidates);

        for (std::size_t candidate : candidates) {
            const auto current = FindFollowed(candidate);
            if (current == followed.end() && static_cast<int>(followed.size()) >= maxImages) break;
            const auto* image = dynamic_cast<const VisionImage*>(library[candidate].data.get());
            if (!image) continue;
            Matched points;
            for (const FeatureMatch& match : matches[candidate]) {
                const cv::KeyPoint& feature = keypoints[static_cast<std::size_t>(match.frameFeature)];
                points.plane.push_back(image->planePoints[static_cast<std::size_t>(match.pictureFeature)]);
                points.frame.push_back(feature.pt);
                // A feature is placed to about a pixel of its pyramid level.
                points.precision.push_back(static_cast<float>(std::pow(orb->getScaleFactor(), feature.octave)));
            }
            std::optional<cv::Matx33d> homography = FitHomography(points, kFeatureTolerance, settings.minInliers);
            if (!homography) continue;
            if (settings.alignPicture) homography = Align(*image, grey, *homography);
            const std::optional<Sighting> sighting = Trust(*image, *homography, points, kMaxFeatureError, frame, nullptr);
            if (!sighting) continue;
            const bool sure = static_cast<int>(points.plane.size()) >= kSureInliers &&
                              Coverage(points.plane, image->sizeMetres) >= kSureCoverage;
            // Found again where the flow took it: the features of two frames agree on where the
            // whole picture is, as precisely as they are placed.
            const bool again = current != followed.end() && Unconfirmed(*current) &&
                               CornerDistance(current->last.corners, sighting->corners) <= kMaxFeatureError * MeanPrecision(points);
            Followed picture{candidate, image, std::move(points.plane), {}, 0, *sighting, 0, sighting->pose, 0};
            if (!sure && !again)
                picture.unconfirmed = current != followed.end() && Unconfirmed(*current) ? current->unconfirmed : 1;
            // The flow starts from where the (aligned) homography puts the points, finer than
            // the features' own positions.
            picture.frame = Mapped(*homography, picture.plane);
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
                    return index.Original(picture.index) != index.Original(other.index) &&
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
    state->orb = cv::ORB::create(settings.frameFeatures, 1.2f, 6, 31, 0, 2, cv::ORB::FAST_SCORE, 31, 10);
}

VisionBackend::~VisionBackend() = default;

std::int64_t VisionBackend::framesSearched() const { return state->searched; }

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
    const auto addPoints = [&](const PictureFeatures& taken) {
        const cv::Matx33d featureToPlane = planeMap(taken.size);
        for (const cv::KeyPoint& point : taken.keypoints) {
            const cv::Vec3d p = featureToPlane * cv::Vec3d(point.pt.x, point.pt.y, 1.0);
            image->planePoints.emplace_back(static_cast<float>(p[0]), static_cast<float>(p[1]));
            image->angles.push_back(point.angle);
        }
    };
    addPoints(features);
    // ORB is neither scale- nor affine-invariant past a point: the features of smaller and of
    // foreshortened copies find the picture across a room and seen from the side.
    const cv::Mat grey = ToGrey(texture);
    for (const ReferenceView& view : kExtraViews) {
        const cv::Size size(std::max(1, cvRound(features.size.width * view.scale * view.across)),
                            std::max(1, cvRound(features.size.height * view.scale * view.down)));
        const PictureFeatures seen = ViewFeatures(grey, size, view.features);
        if (seen.descriptors.empty()) continue;
        cv::vconcat(image->descriptors, seen.descriptors, image->descriptors);
        addPoints(seen);
    }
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
    prepared->index.Update(pictures);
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
        return result;
    }
    state->frameValid = true;
    result.tracking = true;
    result.devicePose = frame.devicePose;
    const cv::Mat grey(frame.height, frame.width, CV_8UC1, frame.grey.data());
    if (state->previous.size() != grey.size()) state->followed.clear();
    state->KeepLibrary(library, maxImages);

    if (!library.empty() && maxImages > 0) {
        if (state->adopted && state->adopted->index.Indexes(library)) {
            // The index it replaces is let go of with the next adopted one, off the main loop.
            std::swap(state->index, state->adopted->index);
            state->retired = std::move(state->adopted);
        }
        state->index.Update(library);
        const std::size_t wasFollowed = state->followed.size();
        state->Follow(grey, settings);
        const bool lost = state->followed.size() < wasFollowed;
        const bool thin = std::any_of(state->followed.begin(), state->followed.end(),
                                      [](const Followed& picture) { return Thin(picture) || Unconfirmed(picture); });
        const bool room = static_cast<int>(state->followed.size()) < maxImages && state->followed.size() < library.size();
        ++state->sinceSearch;
        if (state->followed.empty() || lost || thin || (room && state->sinceSearch >= settings.searchInterval)) {
            state->Search(grey, library, maxImages, settings);
            state->sinceSearch = 0;
            ++state->searched;
        }
        state->KeepOnePerPlace();
    }

    const Pose& device = frame.devicePose;
    for (const Followed& picture : state->followed) {
        if (Unconfirmed(picture)) continue;
        const Pose inCamera = ToCameraPose(picture.last.pose);
        result.images.push_back({picture.index, TrackingState::Tracking,
                                 {device.position + device.rotation * inCamera.position,
                                  glm::normalize(device.rotation * inCamera.rotation)}});
    }
    grey.copyTo(state->previous);
    return result;
}

}  // namespace rt
