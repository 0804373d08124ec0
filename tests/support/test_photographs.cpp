/*
 * Turns installed photographs into textures of fixed sizes. A table names the photograph and the
 * third of it for each poster; PosterSquare computes the square, CutOut shrinks it and ToTexture
 * converts OpenCV's BGR pixels to RGBA. The larger picture set takes its squares from the strips
 * above and below the poster band, so it depends on the same geometry as PosterSquare.
 */
#include "support/test_photographs.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <string>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace testing_support {

namespace {

const std::string kFolder = "/usr/share/backgrounds/mate/";

// An entry's index in kCuts is the poster's number and ends up in its name, so reordering the
// table changes what each "poster-N" shows.
struct Cut {
    const char* photograph;
    int third;  // 0 left, 1 middle, 2 right
};

// The thirds with detail enough for a poster (in focus, not a smooth blur), in an order that
// mixes the photographs, so that the first three are three different scenes.
constexpr std::array<Cut, kPhotoPosters> kCuts{{
    {"abstract/Elephants.jpg", 0}, {"nature/Dune.jpg", 1},       {"nature/Garden.jpg", 2},
    {"nature/RainDrops.jpg", 0},   {"nature/TwoWings.jpg", 1},   {"nature/GreenMeadow.jpg", 0},
    {"nature/YellowFlower.jpg", 2}, {"nature/LadyBird.jpg", 2},  {"nature/Aqua.jpg", 2},
    {"abstract/Elephants.jpg", 1}, {"nature/Dune.jpg", 0},       {"nature/Garden.jpg", 1},
    {"nature/RainDrops.jpg", 1},   {"nature/TwoWings.jpg", 2},   {"nature/GreenMeadow.jpg", 1},
    {"abstract/Elephants.jpg", 2}, {"nature/Dune.jpg", 2},       {"nature/GreenMeadow.jpg", 2},
    {"nature/Wood.jpg", 0},        {"nature/Aqua.jpg", 1},
}};

constexpr std::array<const char*, kPhotoScenes> kScenes{"nature/Storm.jpg", "nature/Blinds.jpg", "nature/FreshFlower.jpg"};

cv::Mat Read(const std::string& file)
{
    cv::Mat photograph = cv::imread(kFolder + file, cv::IMREAD_COLOR);
    if (photograph.empty())
        throw std::runtime_error("no photograph " + kFolder + file + ": install the Debian package mate-backgrounds");
    return photograph;
}

rt::Texture ToTexture(const cv::Mat& bgr, std::string name)
{
    cv::Mat rgba;
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    rt::Texture texture;
    texture.name = std::move(name);
    texture.width = rgba.cols;
    texture.height = rgba.rows;
    // The conversion allocates rgba afresh without padding between rows, so the range from
    // datastart to dataend is exactly width x height x 4 bytes.
    texture.pixels.assign(rgba.datastart, rgba.dataend);
    return texture;
}

// The square is as wide as a third of the photograph and centred vertically. For 1920 x 1200
// pixels and third 2, side is 640 and the square starts at x = 1280, y = (1200 - 640) / 2 = 280.
cv::Rect PosterSquare(const cv::Mat& photograph, int third)
{
    const int side = photograph.cols / 3;
    return {third * side, (photograph.rows - side) / 2, side, side};
}

rt::Texture CutOut(const cv::Mat& photograph, const cv::Rect& square, std::string name)
{
    cv::Mat picture;
    cv::resize(photograph(square), picture, cv::Size(480, 480), 0, 0, cv::INTER_AREA);
    return ToTexture(picture, std::move(name));
}

}  // namespace

std::vector<rt::Texture> PhotoPosters(std::size_t count)
{
    std::vector<rt::Texture> posters;
    // Several posters are cut from one photograph: each is read once.
    std::map<std::string, cv::Mat> photographs;
    for (std::size_t i = 0; i < count && i < kCuts.size(); ++i) {
        // A photograph not met before gets an empty Mat here, which the next line takes as the
        // sign to read it.
        cv::Mat& photograph = photographs[kCuts[i].photograph];
        if (photograph.empty()) photograph = Read(kCuts[i].photograph);
        posters.push_back(CutOut(photograph, PosterSquare(photograph, kCuts[i].third), "poster-" + std::to_string(i)));
    }
    return posters;
}

// An index past the table throws std::out_of_range from at().
rt::Texture PhotoPoster(std::size_t which)
{
    const cv::Mat photograph = Read(kCuts.at(which).photograph);
    return CutOut(photograph, PosterSquare(photograph, kCuts.at(which).third), "poster-" + std::to_string(which));
}

std::vector<rt::Texture> PhotoPictures(std::size_t count)
{
    std::vector<rt::Texture> pictures = PhotoPosters(std::min(count, kPhotoPosters));
    std::vector<std::string> files;
    // Lists each photograph once, leaving out every cut of the last poster's photograph, not only
    // the last one.
    for (const Cut& cut : kCuts)
        if (std::string(cut.photograph) != kCuts.back().photograph &&
            std::find(files.begin(), files.end(), cut.photograph) == files.end())
            files.emplace_back(cut.photograph);
    // Square after square along the strips of one photograph after another: neighbours differ.
    for (std::size_t file = 0; pictures.size() < count && file < files.size(); ++file) {
        const cv::Mat photograph = Read(files[file]);
        // The height of one strip: for 1920 x 1200 pixels (1200 - 640) / 2 = 280, so the squares
        // at y = 0 and y = 920 touch the poster band without entering it. Steps of 280 fit six
        // times across, giving twelve squares.
        const int side = (photograph.rows - photograph.cols / 3) / 2;
        for (int x = 0; x + side <= photograph.cols && pictures.size() < count; x += side)
            for (const int y : {0, photograph.rows - side})
                if (pictures.size() < count)
                    pictures.push_back(CutOut(photograph, cv::Rect(x, y, side, side), "picture-" + std::to_string(pictures.size())));
    }
    // Shorter than `count` when the photographs run out of squares first.
    return pictures;
}

PosterPhotograph PhotographOfPoster(std::size_t which)
{
    const cv::Mat photograph = Read(kCuts.at(which).photograph);
    const cv::Rect square = PosterSquare(photograph, kCuts.at(which).third);
    cv::Mat smaller;
    cv::resize(photograph, smaller, cv::Size(photograph.cols / 3, photograph.rows / 3), 0, 0, cv::INTER_AREA);
    // The fractions are taken at full size and so hold for the smaller copy too, up to rounding.
    // At 1920 x 1200 a poster in third 2 has left 1280 / 1920 = 0.667 and top 280 / 1200 = 0.233.
    const auto across = static_cast<float>(photograph.cols), down = static_cast<float>(photograph.rows);
    return {ToTexture(smaller, std::string(kCuts.at(which).photograph)), static_cast<float>(square.x) / across,
            static_cast<float>(square.y) / down, static_cast<float>(square.width) / across,
            static_cast<float>(square.height) / down};
}

rt::Texture PhotoScene(std::size_t which)
{
    cv::Mat scene;
    // Both sides are set outright, so a photograph that is not 16:10 is stretched rather than
    // cropped.
    cv::resize(Read(kScenes.at(which)), scene, cv::Size(640, 400), 0, 0, cv::INTER_AREA);
    return ToTexture(scene, kScenes.at(which));
}

}  // namespace testing_support
