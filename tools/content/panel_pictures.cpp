/*
 * Paints the panel pictures from plain OpenCV shapes, each on a canvas of fixed size. Every
 * picture is built from back to front, so the order of the calls decides what covers what. The
 * helpers draw into the caller's picture, and colours are in OpenCV's blue, green, red order.
 * Captions and headlines go through PictureText, while putText draws only the "GO" and "?" marks.
 * Chance enters only in the adverts, through a seed that the caller gives.
 */
#include "content/panel_pictures.h"

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "content/dice.h"

namespace content {
namespace {

const cv::Scalar kInk(40, 32, 28);
const cv::Scalar kWhite(250, 250, 250);
// Blue 40, green 190, red 250: the order is BGR here as in all the colours below.
const cv::Scalar kGold(40, 190, 250);
const cv::Scalar kDeepGold(20, 120, 200);
const cv::Scalar kGreen(90, 220, 60);
const cv::Scalar kCard(70, 50, 40);

// Two crossing boxes leave the four corners open and a disc fills each. The radius may be at most
// half the shorter side, or a box would get a negative size.
void RoundedBox(cv::Mat& picture, cv::Rect box, int radius, const cv::Scalar& colour)
{
    cv::rectangle(picture, cv::Rect(box.x + radius, box.y, box.width - 2 * radius, box.height), colour, cv::FILLED);
    cv::rectangle(picture, cv::Rect(box.x, box.y + radius, box.width, box.height - 2 * radius), colour, cv::FILLED);
    // The last pixel of a box is at x + width - 1, hence the -1 on the right and below. For x 24,
    // width 464 and radius 40 the right centre is 447, and its disc ends at 487, the box's last
    // column.
    for (const cv::Point corner : {cv::Point(box.x + radius, box.y + radius),
                                   cv::Point(box.x + box.width - radius - 1, box.y + radius),
                                   cv::Point(box.x + radius, box.y + box.height - radius - 1),
                                   cv::Point(box.x + box.width - radius - 1, box.y + box.height - radius - 1)})
        cv::circle(picture, corner, radius, colour, cv::FILLED, cv::LINE_AA);
}

// Sets every pixel, so it can serve as the first step on a Mat that was created without a fill.
// The picture must be at least two columns wide, as the divisor is cols - 1; at 720 columns,
// column 719 gets exactly `right`.
void Gradient(cv::Mat& picture, const cv::Scalar& left, const cv::Scalar& right)
{
    for (int x = 0; x < picture.cols; ++x) {
        const double t = static_cast<double>(x) / (picture.cols - 1);
        picture.col(x).setTo(left * (1.0 - t) + right * t);
    }
}

void Star(cv::Mat& picture, cv::Point centre, int radius, const cv::Scalar& colour)
{
    std::vector<cv::Point> points;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up, since y grows downwards, and goes round in steps of 36 degrees. Odd
        // points are pulled in to 0.45 of the radius, which makes five tips and five notches.
        const double angle = -1.5708 + 3.14159 * i / 5;
        const double reach = i % 2 ? radius * 0.45 : radius;
        points.emplace_back(centre.x + static_cast<int>(reach * std::cos(angle)),
                            centre.y + static_cast<int>(reach * std::sin(angle)));
    }
    cv::fillPoly(picture, std::vector<std::vector<cv::Point>>{points}, colour, cv::LINE_AA);
}

// `base` is the middle of the chest's bottom edge. The body is 220 wide and 90 high; with its lid
// the chest reaches 190 above the base when open and 140 when closed.
void Chest(cv::Mat& picture, cv::Point base, bool open)
{
    const cv::Rect body(base.x - 110, base.y - 90, 220, 90);
    if (open) {
        const std::vector<cv::Point> lid{{base.x - 110, base.y - 90}, {base.x - 90, base.y - 190},
                                         {base.x + 90, base.y - 190}, {base.x + 110, base.y - 90}};
        cv::fillPoly(picture, std::vector<std::vector<cv::Point>>{lid}, cv::Scalar(30, 70, 140), cv::LINE_AA);
        Star(picture, {base.x, base.y - 165}, 22, kGold);
        // The coins step through three heights, 100, 112 and 124 above the base. They come before
        // the body, which then hides the lower part of the lowest ones.
        for (int i = 0; i < 9; ++i)
            cv::circle(picture, {base.x - 80 + i * 20, base.y - 100 - (i % 3) * 12}, 16, i % 2 ? kGold : kDeepGold,
                       cv::FILLED, cv::LINE_AA);
    } else {
        // From 180 to 360 degrees is the upper half of the ellipse, again because y grows
        // downwards.
        cv::ellipse(picture, {base.x, base.y - 90}, {110, 50}, 0, 180, 360, cv::Scalar(30, 70, 140), cv::FILLED,
                    cv::LINE_AA);
    }
    cv::rectangle(picture, body, cv::Scalar(40, 90, 170), cv::FILLED);
    cv::rectangle(picture, body, kInk, 4);
    cv::rectangle(picture, cv::Rect(base.x - 18, base.y - 70, 36, 40), kGold, cv::FILLED);
    cv::rectangle(picture, cv::Rect(base.x - 18, base.y - 70, 36, 40), kInk, 3);
}

}  // namespace

cv::Mat DrawFirstTip(const PictureText& text, const std::string& caption)
{
    cv::Mat picture(512, 512, CV_8UC3, cv::Scalar(30, 24, 20));
    RoundedBox(picture, cv::Rect(24, 24, 464, 464), 40, kCard);
    // The phone and, on its screen, a small poster.
    RoundedBox(picture, cv::Rect(166, 70, 180, 320), 26, kInk);
    // The screen lies inside the phone's box and leaves a strip below it for the round button.
    cv::rectangle(picture, cv::Rect(180, 100, 152, 260), cv::Scalar(90, 70, 60), cv::FILLED);
    cv::rectangle(picture, cv::Rect(206, 140, 100, 150), cv::Scalar(60, 160, 70), cv::FILLED);
    cv::rectangle(picture, cv::Rect(206, 140, 100, 30), kWhite, cv::FILLED);
    Star(picture, {256, 235}, 34, kGold);
    // The scan corners around it.
    const cv::Rect frame(192, 124, 128, 182);
    // The frame stands 14 pixels off the poster at the sides and 16 above and below, so the corner
    // marks do not touch it.
    const int arm = 30;
    for (const cv::Point corner : {frame.tl(), cv::Point(frame.br().x, frame.y), frame.br(), cv::Point(frame.x, frame.br().y)}) {
        // The sign turns each arm inwards: from the left corners it runs right, from the right
        // corners left, and likewise up and down. One loop can so draw all four marks.
        const int dx = corner.x == frame.x ? arm : -arm;
        const int dy = corner.y == frame.y ? arm : -arm;
        cv::line(picture, corner, {corner.x + dx, corner.y}, kGreen, 7, cv::LINE_AA);
        cv::line(picture, corner, {corner.x, corner.y + dy}, kGreen, 7, cv::LINE_AA);
    }
    cv::circle(picture, {256, 377}, 8, cv::Scalar(120, 110, 100), cv::FILLED, cv::LINE_AA);
    // Centred at height 440, between the phone's lower edge at 390 and the card's at 488.
    text.Centred(picture, caption, {256, 440}, 46, kWhite, 3, kInk);
    return picture;
}

cv::Mat DrawAdvert(const PictureText& text, const std::string& headline, const std::string& subline, cv::Scalar left,
                   cv::Scalar right, std::uint32_t seed)
{
    // Created without a fill; Gradient has to come before anything else is drawn.
    cv::Mat picture(240, 720, CV_8UC3);
    Gradient(picture, left, right);
    Dice dice(seed);
    // Every draw moves the dice on, so adding, dropping or reordering one changes all the pieces
    // after it. The scatter comes before the text so that it cannot cover the words.
    for (int i = 0; i < 40; ++i) {
        const cv::Point at(dice.Int(0, 719), dice.Int(0, 239));
        const cv::Scalar colour = dice.Chance(0.5) ? kWhite : kGold;
        if (dice.Chance(0.5)) Star(picture, at, dice.Int(6, 14), colour);
        else cv::circle(picture, at, dice.Int(3, 8), colour, cv::FILLED, cv::LINE_AA);
    }
    // Centred at 300 rather than at the middle, 360, to leave the right side for the disc, which
    // spans 568 to 692.
    text.Centred(picture, headline, {300, 95}, 72, kWhite, 5, kInk);
    text.Centred(picture, subline, {300, 180}, 34, kWhite);
    cv::circle(picture, {630, 120}, 62, kGold, cv::FILLED, cv::LINE_AA);
    cv::circle(picture, {630, 120}, 62, kWhite, 5, cv::LINE_AA);
    // putText takes the lower left corner of the text, not its centre, hence the point left of and
    // below the disc's centre.
    cv::putText(picture, "GO", {596, 138}, cv::FONT_HERSHEY_DUPLEX, 1.6, kInk, 4, cv::LINE_AA);
    return picture;
}

cv::Mat DrawResult(ResultKind kind)
{
    cv::Mat picture(360, 480, CV_8UC3);
    // A new kind needs its own case, which must begin with a Gradient: the canvas has no fill, so
    // without one the returned pixels would be undefined.
    switch (kind) {
    case ResultKind::TryAgain:
        Gradient(picture, cv::Scalar(160, 110, 60), cv::Scalar(200, 160, 90));
        cv::circle(picture, {215, 160}, 90, kWhite, 18, cv::LINE_AA);
        cv::circle(picture, {215, 160}, 74, cv::Scalar(230, 210, 170), cv::FILLED, cv::LINE_AA);
        // The handle starts 65 right of and 65 below the lens centre, about 92 pixels out, and so
        // joins the ring of radius 90.
        cv::line(picture, {280, 225}, {370, 315}, kInk, 30, cv::LINE_AA);
        cv::putText(picture, "?", {188, 195}, cv::FONT_HERSHEY_DUPLEX, 3.0, kInk, 8, cv::LINE_AA);
        break;
    case ResultKind::Award:
        Gradient(picture, cv::Scalar(40, 40, 180), cv::Scalar(60, 110, 240));
        // Twelve rays, 30 degrees apart. A length of 300 carries each past the picture's edge,
        // where it is clipped; the chest drawn afterwards hides the point where they meet.
        for (int ray = 0; ray < 12; ++ray) {
            const double angle = 6.2832 * ray / 12;
            cv::line(picture, {240, 190}, {240 + static_cast<int>(300 * std::cos(angle)), 190 + static_cast<int>(300 * std::sin(angle))},
                     cv::Scalar(80, 170, 250), 14, cv::LINE_AA);
        }
        Chest(picture, {240, 320}, true);
        break;
    case ResultKind::DayOver:
        Gradient(picture, cv::Scalar(90, 40, 30), cv::Scalar(130, 60, 50));
        cv::circle(picture, {330, 90}, 55, cv::Scalar(170, 230, 250), cv::FILLED, cv::LINE_AA);
        // Cuts the moon to a crescent. The colour is the mean of the gradient's two ends, so it
        // stays close to the backdrop around it.
        cv::circle(picture, {355, 72}, 50, cv::Scalar(110, 50, 40), cv::FILLED, cv::LINE_AA);
        for (const cv::Point at : {cv::Point(80, 60), cv::Point(160, 110), cv::Point(420, 200), cv::Point(60, 180)})
            Star(picture, at, 14, kWhite);
        Chest(picture, {240, 330}, false);
        break;
    }
    return picture;
}

cv::Mat DrawExitPicture()
{
    cv::Mat picture(300, 400, CV_8UC3);
    Gradient(picture, cv::Scalar(120, 90, 60), cv::Scalar(160, 130, 90));
    cv::rectangle(picture, cv::Rect(120, 50, 130, 220), kInk, cv::FILLED);
    // The free edge at x 215 is 170 high against 202 at the hinge, x 130, which makes the door
    // look ajar within the dark opening.
    const std::vector<cv::Point> door{{130, 60}, {215, 80}, {215, 250}, {130, 262}};
    cv::fillPoly(picture, std::vector<std::vector<cv::Point>>{door}, cv::Scalar(60, 120, 200), cv::LINE_AA);
    cv::circle(picture, {200, 170}, 8, kGold, cv::FILLED, cv::LINE_AA);
    // The head takes 0.4 of the arrow's length, 44 of 110 pixels. The shaft starts inside the
    // opening and ends outside it.
    cv::arrowedLine(picture, {240, 160}, {350, 160}, kWhite, 16, cv::LINE_AA, 0, 0.4);
    return picture;
}

cv::Mat DrawNoChancePicture()
{
    cv::Mat picture(300, 400, CV_8UC3);
    Gradient(picture, cv::Scalar(110, 80, 120), cv::Scalar(150, 110, 160));
    // The points run round the outline in order, pinching to a waist of 10 pixels at height 150;
    // another order would make the shape cross itself elsewhere.
    const std::vector<cv::Point> glass{{140, 50}, {260, 50}, {205, 150}, {260, 250}, {140, 250}, {195, 150}};
    cv::fillPoly(picture, std::vector<std::vector<cv::Point>>{glass}, cv::Scalar(240, 230, 220), cv::LINE_AA);
    // All the sand lies in the lower half, its peak at 190 below the waist, so the glass reads as
    // run out. It is drawn between the glass and the outline to keep the outline whole.
    const std::vector<cv::Point> sand{{150, 250}, {250, 250}, {200, 190}};
    cv::fillPoly(picture, std::vector<std::vector<cv::Point>>{sand}, kGold, cv::LINE_AA);
    cv::polylines(picture, std::vector<std::vector<cv::Point>>{glass}, true, kInk, 5, cv::LINE_AA);
    // The two caps come last and cover the ends of the glass at 50 and 250.
    cv::rectangle(picture, cv::Rect(120, 36, 160, 16), kInk, cv::FILLED);
    cv::rectangle(picture, cv::Rect(120, 248, 160, 16), kInk, cv::FILLED);
    return picture;
}

}  // namespace content
