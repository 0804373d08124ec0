/*
 * Paints the poster themes as layered pictures. DrawPoster lays down a gradient, a band of
 * patterned cells, loose polygons, the emblem, the text panels and a toothed border, each covering
 * what lies beneath, so the order of the steps shapes the result. One Dice, seeded from the theme,
 * is handed by reference through Cell, Polygon and Pick, and each draw moves it on. Colours come
 * from the theme's palette, with Contrast choosing ink or paper to go against them.
 */
#include "content/posters.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "content/dice.h"

namespace content {
namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 1024;
const cv::Scalar kInk(30, 24, 20);
const cv::Scalar kPaper(245, 250, 252);

// Uses one draw of the dice. The palette must not be empty, or the upper bound would be -1.
cv::Scalar Pick(Dice& dice, const std::vector<cv::Scalar>& palette)
{
    return palette[static_cast<std::size_t>(dice.Int(0, static_cast<int>(palette.size()) - 1))];
}

// Channel 0 is blue, hence the smallest weight first. {40, 180, 80} gives 4.56 + 105.66 + 23.92 =
// 134.14, which is above 128 and gets ink; {20, 90, 30} gives about 64 and gets paper.
double Luma(const cv::Scalar& bgr) { return 0.114 * bgr[0] + 0.587 * bgr[1] + 0.299 * bgr[2]; }

// Ink on light colours and paper on dark ones, so that every edge is a strong one.
cv::Scalar Contrast(const cv::Scalar& colour) { return Luma(colour) > 128 ? kInk : kPaper; }

// Dividing by rows - 1 makes the last row exactly the bottom colour; the picture therefore needs
// at least two rows.
void Gradient(cv::Mat& picture, const cv::Scalar& top, const cv::Scalar& bottom)
{
    for (int y = 0; y < picture.rows; ++y) {
        const double t = static_cast<double>(y) / (picture.rows - 1);
        picture.row(y).setTo(top * (1.0 - t) + bottom * t);
    }
}

// Corners go round the centre in order, each nudged by at most 0.3 radians. Even seven corners are
// about 0.9 apart, more than the 0.6 by which two neighbours can close up, so they keep their
// order and the outline does not cross itself. Each lies between 45% and 100% of the radius from
// the centre.
std::vector<cv::Point> Polygon(Dice& dice, cv::Point centre, int radius)
{
    const int corners = dice.Int(3, 7);
    std::vector<cv::Point> points;
    const double turn = dice.Unit() * 6.2832;
    for (int i = 0; i < corners; ++i) {
        const double angle = turn + 6.2832 * i / corners + (dice.Unit() - 0.5) * 0.6;
        const double reach = radius * (0.45 + 0.55 * dice.Unit());
        points.emplace_back(centre.x + static_cast<int>(reach * std::cos(angle)),
                            centre.y + static_cast<int>(reach * std::sin(angle)));
    }
    return points;
}

// One cell of the patterned band: a motif chosen by the dice.
void Cell(cv::Mat& picture, Dice& dice, const std::vector<cv::Scalar>& palette, cv::Rect cell)
{
    const cv::Scalar fill = Pick(dice, palette);
    const cv::Scalar edge = Contrast(fill);
    const cv::Point centre(cell.x + cell.width / 2, cell.y + cell.height / 2);
    // The margin of 4 keeps round motifs off the cell's rim: a 96-pixel cell gives a radius of 44.
    const int radius = std::min(cell.width, cell.height) / 2 - 4;
    cv::rectangle(picture, cell, fill, cv::FILLED);
    switch (dice.Int(0, 5)) {
    case 0: {  // checkerboard of 2 to 4 squares a side
        // A 96-pixel cell divides evenly by 2, 3 and 4, so the squares fill it without a leftover
        // strip.
        const int n = dice.Int(2, 4);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if ((i + j) % 2 == 0)
                    cv::rectangle(picture,
                                  cv::Rect(cell.x + i * cell.width / n, cell.y + j * cell.height / n, cell.width / n,
                                           cell.height / n),
                                  edge, cv::FILLED);
        break;
    }
    case 1:  // rings
        // The step is drawn afresh after each ring, so the spacing varies within one cell.
        for (int r = radius; r > 6; r -= dice.Int(8, 14)) cv::circle(picture, centre, r, edge, 3, cv::LINE_AA);
        break;
    case 2: {  // diagonal stripes, drawn into the cell alone so that they end at its edges
        // This is a view of the same pixels, not a copy, and its coordinates start at the cell's
        // corner. The stripes lean to the right by the cell's height, so they must start that far
        // left of it to cover the upper left corner as well.
        cv::Mat inside = picture(cell);
        for (int d = -cell.height; d < cell.width; d += dice.Int(10, 18))
            cv::line(inside, {d, cell.height}, {d + cell.height, 0}, edge, 4);
        break;
    }
    case 3:  // cross
        cv::line(picture, {cell.x + 8, cell.y + 8}, {cell.x + cell.width - 8, cell.y + cell.height - 8}, edge, 7);
        cv::line(picture, {cell.x + cell.width - 8, cell.y + 8}, {cell.x + 8, cell.y + cell.height - 8}, edge, 7);
        break;
    // Takes both 4 and 5, so this motif has two of the six values and the others one each.
    default: {  // a random polygon with a dot
        const std::vector<std::vector<cv::Point>> shape{Polygon(dice, centre, radius)};
        cv::fillPoly(picture, shape, edge, cv::LINE_AA);
        cv::circle(picture, centre, radius / 4, fill, cv::FILLED, cv::LINE_AA);
        break;
    }
    }
    cv::rectangle(picture, cell, kInk, 2);
}

// Places everything at fixed offsets from c and takes nothing from the dice, so changing an emblem
// leaves the random parts of the poster as they were.
void DrawEmblem(cv::Mat& picture, Emblem emblem, cv::Point c, const std::vector<cv::Scalar>& palette)
{
    const cv::Scalar a = palette.front();
    const cv::Scalar b = palette.back();
    // The thin ink line goes over the middle of the wide paper one, leaving a light rim on both
    // sides of it, so the outline shows on dark and light ground alike.
    const auto outlined = [&picture](const std::vector<cv::Point>& points, const cv::Scalar& colour) {
        const std::vector<std::vector<cv::Point>> shape{points};
        cv::fillPoly(picture, shape, colour, cv::LINE_AA);
        cv::polylines(picture, shape, true, kPaper, 6, cv::LINE_AA);
        cv::polylines(picture, shape, true, kInk, 2, cv::LINE_AA);
    };
    switch (emblem) {
    case Emblem::Tree:
        cv::rectangle(picture, cv::Rect(c.x - 18, c.y + 90, 36, 70), kInk, cv::FILLED);
        for (int tier = 0; tier < 3; ++tier) {
            // Tiers start 70 apart but are 120 tall, so each overlaps the one above by 50. The
            // lowest ends at c.y + 110, covering the top of the trunk, which starts at c.y + 90.
            const int top = c.y - 150 + tier * 70;
            const int half = 70 + tier * 35;
            outlined({{c.x, top}, {c.x + half, top + 120}, {c.x - half, top + 120}}, tier % 2 ? a : b);
        }
        cv::circle(picture, {c.x, c.y - 160}, 18, kPaper, cv::FILLED, cv::LINE_AA);
        break;
    case Emblem::Fish:
        cv::ellipse(picture, c, {150, 85}, 0, 0, 360, a, cv::FILLED, cv::LINE_AA);
        cv::ellipse(picture, c, {150, 85}, 0, 0, 360, kPaper, 6, cv::LINE_AA);
        outlined({{c.x + 130, c.y}, {c.x + 230, c.y - 80}, {c.x + 230, c.y + 80}}, b);
        for (int s = -90; s <= 60; s += 30) cv::ellipse(picture, {c.x + s, c.y}, {22, 50}, 0, -70, 70, kInk, 3, cv::LINE_AA);
        cv::circle(picture, {c.x - 95, c.y - 20}, 16, kPaper, cv::FILLED, cv::LINE_AA);
        cv::circle(picture, {c.x - 95, c.y - 20}, 7, kInk, cv::FILLED, cv::LINE_AA);
        break;
    case Emblem::Towers:
        for (int t = 0; t < 4; ++t) {
            // What is taken off the top is added to the height, so all towers stand on c.y + 160:
            // tower 1 starts at c.y - 165 and is 325 tall.
            const cv::Rect tower(c.x - 200 + t * 100, c.y - 60 - (t % 2) * 90 - t * 15, 80, 220 + (t % 2) * 90 + t * 15);
            cv::rectangle(picture, tower, t % 2 ? a : b, cv::FILLED);
            cv::rectangle(picture, tower, kPaper, 5);
            // Windows step by 24 across, a multiple of 3, and by 28 down, so the remainder changes
            // only from row to row and one whole row in three is ink.
            for (int y = tower.y + 14; y < tower.y + tower.height - 20; y += 28)
                for (int x = tower.x + 12; x < tower.x + tower.width - 16; x += 24)
                    cv::rectangle(picture, cv::Rect(x, y, 12, 14), (x + y) % 3 ? kPaper : kInk, cv::FILLED);
        }
        break;
    }
}

}  // namespace

// Palette order matters: the first colour frames the headline, the second outlines the title, and
// the first and last paint the emblem. A theme therefore needs at least two colours.
std::vector<PosterTheme> PosterThemes()
{
    return {
        {"poster_forest", "森林探險", "走進森林 找出藏起來的寶物", "FOREST QUEST  NO.01", Emblem::Tree,
         {60, 120, 40}, {20, 60, 10},
         {{40, 180, 80}, {20, 90, 30}, {90, 220, 200}, {30, 140, 230}, {200, 240, 240}, {10, 50, 120}}, 101},
        {"poster_ocean", "海洋奇遇", "潛入海底 尋找閃亮的珍珠", "OCEAN TALES  NO.02", Emblem::Fish,
         {200, 140, 40}, {90, 40, 10},
         {{230, 190, 60}, {140, 70, 20}, {250, 240, 200}, {60, 200, 250}, {180, 90, 240}, {70, 30, 10}}, 202},
        {"poster_city", "城市尋寶", "穿梭街角 收集城市的驚喜", "CITY HUNT  NO.03", Emblem::Towers,
         {60, 110, 230}, {40, 30, 120},
         {{50, 170, 250}, {30, 40, 190}, {180, 230, 250}, {140, 60, 120}, {240, 200, 90}, {20, 20, 60}}, 303},
    };
}

cv::Mat DrawPoster(const PosterTheme& theme, const PictureText& text)
{
    // The band, the polygons and the small print draw from this in turn, so one more draw in an
    // early step changes everything random after it.
    Dice dice(theme.seed);
    cv::Mat picture(kHeight, kWidth, CV_8UC3);
    Gradient(picture, theme.top, theme.bottom);

    // The patterned band behind the emblem.
    constexpr int kCell = 96;
    // Rows start at 230, 326, 422, 518 and 614; a sixth would end at 806, past 790. Eight cells
    // fill the width exactly.
    for (int y = 230; y + kCell <= 790; y += kCell)
        for (int x = 0; x < kWidth; x += kCell) Cell(picture, dice, theme.palette, cv::Rect(x, y, kCell, kCell));

    // Scattered polygons over the whole poster, each with a contrasting rim.
    for (int i = 0; i < 70; ++i) {
        const cv::Point centre(dice.Int(20, kWidth - 20), dice.Int(20, kHeight - 20));
        const cv::Scalar fill = Pick(dice, theme.palette);
        const std::vector<std::vector<cv::Point>> shape{Polygon(dice, centre, dice.Int(14, 40))};
        cv::fillPoly(picture, shape, fill, cv::LINE_AA);
        cv::polylines(picture, shape, true, Contrast(fill), 2, cv::LINE_AA);
    }

    DrawEmblem(picture, theme.emblem, {kWidth / 2, 510}, theme.palette);

    // Headline and lines of small print.
    cv::rectangle(picture, cv::Rect(40, 50, kWidth - 80, 150), kInk, cv::FILLED);
    cv::rectangle(picture, cv::Rect(40, 50, kWidth - 80, 150), theme.palette.front(), 6);
    text.Centred(picture, theme.title, {kWidth / 2, 125}, 112, kPaper, 4, theme.palette[1]);
    cv::rectangle(picture, cv::Rect(30, 810, kWidth - 60, 70), kPaper, cv::FILLED);
    text.Centred(picture, theme.subtitle, {kWidth / 2, 845}, 44, kInk);
    static const char* const kWords[] = {"活動期間", "掃描海報", "尋寶", "好禮", "限時", "會員", "驚喜", "挑戰"};
    for (int row = 0; row < 2; ++row) {
        std::string line;
        // Words may repeat within a line, as each is drawn independently.
        for (int w = 0; w < 5; ++w) line += std::string(kWords[dice.Int(0, 7)]) + "  ";
        text.Left(picture, line, {44, 912 + row * 40}, 28, kPaper);
    }
    // OpenCV's built-in Hershey fonts have no Chinese glyphs, so this line has to stay plain
    // ASCII.
    cv::putText(picture, theme.motto, {44, 1000}, cv::FONT_HERSHEY_DUPLEX, 0.9, kPaper, 2, cv::LINE_AA);

    // A ticket border of alternating squares gives the edges sharp corners all round.
    constexpr int kTooth = 24;
    // The width takes exactly 32 teeth. The height does not divide evenly: the 43rd tooth starts
    // at 1008 and is cut off by the picture's edge.
    for (int i = 0; i * kTooth < kWidth; ++i) {
        const cv::Scalar colour = i % 2 ? kInk : kPaper;
        cv::rectangle(picture, cv::Rect(i * kTooth, 0, kTooth, 14), colour, cv::FILLED);
        cv::rectangle(picture, cv::Rect(i * kTooth, kHeight - 14, kTooth, 14), colour, cv::FILLED);
    }
    for (int i = 0; i * kTooth < kHeight; ++i) {
        // Colours are swapped against the top strip, so the two strips contrast where they meet in
        // the top left corner.
        const cv::Scalar colour = i % 2 ? kPaper : kInk;
        cv::rectangle(picture, cv::Rect(0, i * kTooth, 14, kTooth), colour, cv::FILLED);
        cv::rectangle(picture, cv::Rect(kWidth - 14, i * kTooth, 14, kTooth), colour, cv::FILLED);
    }
    return picture;
}

}  // namespace content
