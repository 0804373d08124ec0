/*
 * Writes the page front to back straight into the stream, one helper for each section, with the
 * pictures encoded into the markup as base64. The sections are tied together by anchors: a
 * finding's id is its index in the whole findings list, and the posters, models and panels look
 * that index up by key and kind to link back to it. An id or a key changed on one side only breaks
 * those links without any error. Text from the findings and the view goes through Escape on its
 * way into the markup.
 */
#include "check/html_report.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "module/play/scan_reach.h"
#include "runtime/web/url_encoding.h"

namespace check {

namespace {

// Fits text for element content and for attributes in either kind of quote. Characters below 0x20,
// line breaks and tabs among them, become spaces. The cast to unsigned char matters where char is
// signed: the bytes of a UTF-8 letter are negative there and would be taken for control
// characters.
std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return out;
}

// Fixed notation with three decimals and no exponent, so 3.8 gives 3.800; snprintf cuts off what
// the buffer cannot hold.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Also takes the four-channel picture of TextureUrl, since PNG keeps the alpha. A picture that is
// empty or cannot be encoded gives an empty data URL, so the img tag still has a source and the
// page stays whole.
std::string PngUrl(const cv::Mat& bgr)
{
    std::vector<unsigned char> bytes;
    if (bgr.empty() || !cv::imencode(".png", bgr, bytes)) return "data:,";
    return "data:image/png;base64," + rt::EncodeBase64(bytes);
}

// Photographs and heat maps: JPEG keeps the page a few hundred kilobytes.
std::string JpegUrl(const cv::Mat& bgr)
{
    std::vector<unsigned char> bytes;
    if (bgr.empty() || !cv::imencode(".jpg", bgr, bytes, {cv::IMWRITE_JPEG_QUALITY, 80})) return "data:,";
    return "data:image/jpeg;base64," + rt::EncodeBase64(bytes);
}

// A panel picture at most `longest` pixels on its longer side: the page shows it at the window's
// frame size, so larger pixels would only weigh the page down.
std::string TextureUrl(const rt::Texture& texture, int longest)
{
    // The matrix wraps the texture's pixels without a copy, as tightly packed rows of four bytes a
    // pixel. The cast is there because OpenCV takes no const pointer; the pixels are only read, as
    // the conversion writes into a matrix of its own.
    const cv::Mat rgba(texture.height, texture.width, CV_8UC4, const_cast<std::uint8_t*>(texture.pixels.data()));
    cv::Mat bgra;
    cv::cvtColor(rgba, bgra, cv::COLOR_RGBA2BGRA);
    // Capped at 1, so small pictures are not enlarged. An 848 x 424 picture with a longest side of
    // 212 gets 0.25 and becomes 212 x 106.
    const double scale = std::min(1.0, static_cast<double>(longest) / std::max(texture.width, texture.height));
    if (scale < 1.0) cv::resize(bgra, bgra, cv::Size(), scale, scale, cv::INTER_AREA);
    return PngUrl(bgra);
}

// Where a finding's record is: a local file or the address itself.
std::string PlaceHref(const std::string& place)
{
    if (place.starts_with("http://") || place.starts_with("https://")) return place;
    // With an error code the call reports failure instead of throwing, and a relative place is
    // resolved against the working directory. The file need not exist.
    std::error_code error;
    const std::string path = std::filesystem::absolute(place, error).string();
    if (!error && path.starts_with("/")) {
        std::string url = "file://";
        std::size_t start = 1;
        // Escapes one segment at a time, so that the slashes between them stay slashes. For "/a/b
        // c" the first round takes "a" (1 to 2), the second "b c" (3 to 6), where min turns "not
        // found" into the length; start is then 7 and the loop ends. The <= lets a path that ends
        // in a slash add one empty segment, which keeps that slash.
        while (start <= path.size()) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            url += "/" + rt::EscapeUrlValue(path.substr(start, end - start));
            start = end + 1;
        }
        return url;
    }
    // An empty result means no link: WriteFindings then prints the place as plain text.
    return {};
}

// The anchor of the first finding of `key` among `kinds`, or none.
std::string AnchorOf(const Findings& findings, const std::string& key, const std::set<std::string>& kinds)
{
    // Counts through the same list, in the same order, as WriteFindings does for its ids. The key
    // must match exactly; with several matches the earliest added wins, whatever its severity.
    const auto& all = findings.all();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].key == key && kinds.contains(all[i].kind)) return "finding-" + std::to_string(i);
    return {};
}

void WriteStyle(std::ostream& out)
{
    // The class names are those the other helpers write: the states of WriteVerdict, the severity
    // names, "flat" and "stretch". The size of the svg text is in the drawing's own units, metres,
    // so 0.16 comes out about 13 pixels high when 7.6 m span 640 pixels.
    out << "<style>\n"
           "body{font-family:sans-serif;margin:24px;color:#222;max-width:1200px}\n"
           "h1{margin-bottom:4px} .verdict{font-size:1.3em;padding:8px 12px;border-radius:6px;display:inline-block}\n"
           ".verdict.ready{background:#d9f2d9}.verdict.warnings{background:#fff1cc}.verdict.errors{background:#f8d0d0}\n"
           "section{margin-top:28px} li{margin:4px 0} code{background:#f2f2f2;padding:0 3px}\n"
           "summary{font-weight:bold;font-size:1.1em;margin-top:8px;cursor:pointer}\n"
           ".error{color:#b00020}.warning{color:#a65f00}.info{color:#446}\n"
           ".posters{display:flex;flex-wrap:wrap;gap:18px} figure{margin:0;text-align:center}\n"
           ".poster{border:1px solid #ccc;padding:8px;border-radius:6px} .poster img{max-height:260px;margin:2px}\n"
           ".flat{opacity:0.85;border-style:dashed}\n"
           ".panels{display:flex;flex-wrap:wrap;gap:18px;align-items:flex-end}\n"
           ".frame{border:1px solid #888;background:#eee;display:flex;align-items:center;justify-content:center}\n"
           ".frame img{max-width:100%;max-height:100%}.frame img.stretch{width:100%;height:100%}\n"
           "svg text{font-size:0.16px;font-family:sans-serif}\n"
           "</style>\n";
}

void WriteVerdict(const Findings& findings, std::ostream& out)
{
    const int errors = findings.Count(Severity::Error), warnings = findings.Count(Severity::Warning);
    // Errors before warnings, the same precedence as Findings::ExitStatus, so that the words and
    // the printed status agree.
    const char* state = errors > 0 ? "errors" : warnings > 0 ? "warnings" : "ready";
    const char* words = errors > 0 ? "not ready to go live" : warnings > 0 ? "ready, with warnings" : "ready";
    out << "<p id=\"verdict\" class=\"verdict " << state << "\">" << words << ": " << errors << " errors, " << warnings
        << " warnings, " << findings.Count(Severity::Info) << " info (exit status " << findings.ExitStatus() << ")</p>\n";
}

void WriteFindings(const Findings& findings, std::ostream& out)
{
    out << "<section id=\"findings\"><h2>Findings</h2>\n";
    for (const Severity severity : {Severity::Error, Severity::Warning, Severity::Info}) {
        const char* name = SeverityName(severity);
        // Info is the bulk of a clean event's findings: folded, so that errors and warnings come first.
        out << "<details" << (severity == Severity::Info ? "" : " open") << "><summary class=\"" << name << "\">" << name
            << " (" << findings.Count(severity) << ")</summary>\n<ul id=\"" << name << "s\">\n";
        const auto& all = findings.all();
        // Walks the whole list once for each severity and skips the others, so i stays the index
        // in the full list. That keeps the ids unique across the three groups and equal to what
        // AnchorOf returns.
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Finding& f = all[i];
            if (f.severity != severity) continue;
            out << "<li id=\"finding-" << i << "\" class=\"finding " << name << "\"><code>" << Escape(f.kind) << "</code> ";
            const std::string href = PlaceHref(f.place);
            if (href.empty()) out << Escape(f.place);
            else out << "<a class=\"record\" href=\"" << Escape(href) << "\">" << Escape(f.place) << "</a>";
            if (!f.key.empty()) out << " [<code>" << Escape(f.key) << "</code>]";
            out << ": " << Escape(f.message) << "</li>\n";
        }
        out << "</ul></details>\n";
    }
    out << "</section>\n";
}

// Marks and heat map side by side, then the caption. The caption links to a finding only when
// there is an anchor; the flat picture has none.
void WritePoster(const std::string& title, const std::string& anchor, const PosterScore& score, const std::string& classes,
                 std::ostream& out)
{
    out << "<figure class=\"" << classes << "\">";
    out << "<img alt=\"" << Escape(title) << "\" src=\"" << JpegUrl(score.marks) << "\">";
    out << "<img class=\"heat\" alt=\"heat map of " << Escape(title) << "\" src=\"" << JpegUrl(score.heat) << "\">";
    out << "<figcaption>";
    if (!anchor.empty()) out << "<a href=\"#" << anchor << "\">" << Escape(title) << "</a>";
    else out << Escape(title);
    // Coverage and distinctness are fractions, shown as rounded percentages: 0.256 reads as 26%.
    out << ": <b class=\"score\">" << score.score << "/100</b>" << (score.accepted ? "" : " (refused)") << "<br>"
        << score.features << " features, " << std::lround(score.coverage * 100) << "% covered, "
        << std::lround(score.distinct * 100) << "% distinct</figcaption></figure>\n";
}

// A plain gradient, the flattest picture a poster can be: what a score means next to it.
PosterScore FlatPicture()
{
    cv::Mat flat(640, 480, CV_8UC3);
    // Integer steps from 60 in the top row, through 130 in row 320, to 199 in the last: 140 * 639
    // / 640 is cut to 139.
    for (int row = 0; row < flat.rows; ++row) flat.row(row).setTo(cv::Scalar::all(60 + 140 * row / flat.rows));
    return ScorePoster(flat);
}

void WritePosters(const Findings& findings, const EventView& view, std::ostream& out)
{
    out << "<section id=\"posters\"><h2>Trigger pictures</h2>\n<p>Each as the tracker sees it (cells with too few "
           "distinct features shaded red, features ringed green, look-alikes orange) and the heat map of its distinct "
           "features; last, a flat picture for comparison.</p>\n<div class=\"posters\">\n";
    for (const PosterView& poster : view.posters) {
        // Findings about a trigger picture are looked up by its name as their key; one filed under
        // another key would leave the caption without a link.
        const std::string anchor = AnchorOf(findings, poster.name, {"poster-score", "poster-weak", "poster-refused"});
        WritePoster(poster.name, anchor, poster.score, "poster", out);
    }
    WritePoster("a flat picture", "", FlatPicture(), "poster flat", out);
    out << "</div></section>\n";
}

// Sorts a model by how surely a probe reaches it. The result serves both as a CSS class and as a
// key of the colour table in WriteTopView, so a new name needs an entry there.
const char* ReachClass(const ModelView& model)
{
    if (!model.point) return "off-grid";
    // Without a reach the model counts as unreached, just as with zero points reached. Of 12
    // points, 5 reached give "partly" and 12 give "reached".
    if (!model.reach || model.reach->reached == 0) return "unreached";
    return model.reach->reached < model.reach->points ? "partly" : "reached";
}

// Seen from above: x to the right, forward (z) up the page, metres; the device at the centre.
void WriteTopView(const Findings& findings, const EventView& view, std::ostream& out)
{
    std::vector<const ModelView*> offGrid;
    for (const ModelView& model : view.models)
        if (!model.point) offGrid.push_back(&model);
    // How far the drawing goes below the centre. With off-grid models it is 4.6 instead of 3.8,
    // room for their row at y 4.2; the view box is then 8.4 high and the picture 640 * 8.4 / 7.6,
    // or 707 pixels.
    const double bottom = 3.8 + (offGrid.empty() ? 0.0 : 0.8);
    out << "<section id=\"grid\"><h2>Top view of the grid</h2>\n<p>The device stands at the centre, facing up the page. "
           "Dashed circles: the rings. Blue bands: where each pattern's near probe reaches (its distance, &#177;"
        << arhunt::kScanDistanceStart << " m); green bands: the far probe (&#177;" << arhunt::kScanDistanceEnd
        << " m). Models: green when a probe reaches them wherever the grid puts them, orange when only sometimes, red "
           "never; grey below the grid: not on it, never placed.</p>\n";
    out << "<svg id=\"top-view\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-3.8 -3.8 7.6 " << Number(3.8 + bottom)
        << "\" width=\"640\" height=\"" << std::lround(640 * (3.8 + bottom) / 7.6) << "\">\n";
    out << "<rect x=\"-3.8\" y=\"-3.8\" width=\"7.6\" height=\"" << Number(3.8 + bottom) << "\" fill=\"#fbfbfb\"/>\n";
    // One entry for each distinct pair of probe distances. Models that share a pair would
    // otherwise draw the same translucent bands on top of each other and darken them.
    std::set<std::pair<double, double>> probes;
    for (const ModelView& model : view.models)
        if (model.reach) probes.insert({model.reach->start, model.reach->end});
    // A stroke lies half inside and half outside its radius, so a width of twice the tolerance
    // makes a band of that tolerance to either side. A radius cannot be negative, hence the
    // absolute value, while the title keeps the sign.
    for (const auto& [start, end] : probes) {
        out << "<circle class=\"probe-near\" cx=\"0\" cy=\"0\" r=\"" << Number(std::abs(start)) << "\" fill=\"none\" stroke=\"#3b6fd8\" "
            << "stroke-opacity=\"0.18\" stroke-width=\"" << Number(2 * arhunt::kScanDistanceStart) << "\"><title>near probe at "
            << Number(start) << " m</title></circle>\n";
        out << "<circle class=\"probe-far\" cx=\"0\" cy=\"0\" r=\"" << Number(std::abs(end)) << "\" fill=\"none\" stroke=\"#2f9e44\" "
            << "stroke-opacity=\"0.18\" stroke-width=\"" << Number(2 * arhunt::kScanDistanceEnd) << "\"><title>far probe at "
            << Number(end) << " m</title></circle>\n";
    }
    // Ring n is a circle of n metres. Its label sits just inside the top of it: for ring 1 at y
    // -0.83.
    for (int ring = 1; ring <= 3; ++ring)
        out << "<circle class=\"ring\" cx=\"0\" cy=\"0\" r=\"" << ring << "\" fill=\"none\" stroke=\"#999\" stroke-width=\"0.015\" "
            << "stroke-dasharray=\"0.06 0.05\"/><text x=\"0.03\" y=\"" << -ring + 0.17 << "\" fill=\"#777\">ring " << ring << "</text>\n";
    out << "<path d=\"M -0.09 0.08 L 0 -0.14 L 0.09 0.08 Z\" fill=\"#333\"><title>the device, facing forward</title></path>\n";
    // Must hold each name ReachClass can return, because the lookup below throws on a missing key.
    const std::map<std::string, std::string> colours = {
        {"reached", "#2f9e44"}, {"partly", "#f08c00"}, {"unreached", "#c92a2a"}, {"off-grid", "#868e96"}};
    std::size_t offIndex = 0;
    for (const ModelView& model : view.models) {
        const std::string kind = ReachClass(model);
        double x = 0.0, y = 0.0;
        if (model.point) {
            x = model.point->x;
            // In SVG y grows downwards, so forward is negated: a model at z 2 is drawn at y -2.
            y = -model.point->z;
        } else {
            // Eight places 0.9 apart, from x -3.4 to 2.9; the remainder keeps x inside the view
            // box however many models are off the grid.
            x = -3.4 + 0.9 * static_cast<double>(offIndex++ % 8);
            y = 4.2;
        }
        const std::string entry = "result[" + std::to_string(model.entry) + "]";
        // A placed model links to what was found about its reach, an off-grid one to the finding
        // about its location, each filed under a different key of the same entry. Without a match
        // the link is a bare "#", which leads to the top of the page.
        const std::string anchor = model.point ? AnchorOf(findings, entry + ".patternEntity", {"model-reach", "model-unreachable"})
                                               : AnchorOf(findings, entry + ".locationNum", {"location-outside-grid"});
        out << "<a href=\"#" << anchor << "\"><g class=\"model " << kind << "\">";
        out << "<circle cx=\"" << Number(x) << "\" cy=\"" << Number(y) << "\" r=\"0.08\" fill=\"" << colours.at(kind) << "\"/>";
        out << "<text x=\"" << Number(x + 0.1) << "\" y=\"" << Number(y + 0.05) << "\">" << model.locationNum << "</text>";
        out << "<title>" << Escape(model.name) << " at " << model.locationNum;
        if (model.reach)
            out << ": " << Number(model.reach->nearest) << " to " << Number(model.reach->farthest) << " m away; probes at "
                << Number(model.reach->start) << " and " << Number(model.reach->end) << " m reach " << model.reach->reached
                << " of " << model.reach->points << " of its points";
        else if (!model.point)
            out << ": not on the grid";
        out << "</title></g></a>\n";
    }
    if (!offGrid.empty()) out << "<text x=\"-3.7\" y=\"3.95\" fill=\"#555\">outside the grid, never placed:</text>\n";
    out << "</svg></section>\n";
}

void WritePanels(const Findings& findings, const EventView& view, std::ostream& out)
{
    out << "<section id=\"panels\"><h2>Panel pictures</h2>\n<p>Each in the frame its window shows it in, at the window's "
           "reference size.</p>\n<div class=\"panels\">\n";
    // Each view must hold a picture, since it is used without a test; CheckPanelPictures adds none
    // without one.
    for (const PanelView& panel : view.panels) {
        const std::string anchor = AnchorOf(findings, panel.key, {"picture-size"});
        // The box has the window's reference size and the style sheet fits the picture inside it
        // or, with "stretch", over all of it. The picture is capped at twice the longer side, 840
        // pixels for a 420 x 300 frame, which leaves some detail for zooming in. The caption gives
        // the size of the texture itself, not of the reduced copy.
        out << "<figure class=\"panel\"><div class=\"frame\" style=\"width:" << panel.frame.width << "px;height:" << panel.frame.height
            << "px\"><img " << (panel.frame.keepsAspect ? "" : "class=\"stretch\" ") << "alt=\"" << Escape(panel.key)
            << "\" src=\"" << TextureUrl(*panel.picture, 2 * std::max(panel.frame.width, panel.frame.height)) << "\"></div>"
            << "<figcaption>" << Escape(panel.frame.window) << "<br><a href=\"#" << anchor << "\"><code>" << Escape(panel.key)
            << "</code></a> (" << panel.picture->width << " x " << panel.picture->height << ")</figcaption></figure>\n";
    }
    out << "</div></section>\n";
}

}  // namespace

// Does not look at the stream's state; the caller has to test it afterwards to know that the page
// was written.
void WriteHtml(const Findings& findings, const EventView& view, std::ostream& out)
{
    // The policy permits just what the page uses, data: images and inline styles. A script, a web
    // font or a picture from an address added later would be blocked by the browser until the
    // policy names it. The empty icon keeps the browser from asking for one.
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; style-src 'unsafe-inline'\">\n"
           "<link rel=\"icon\" href=\"data:,\">\n<title>arhunt-check</title>\n";
    WriteStyle(out);
    out << "</head><body>\n<h1>Event check</h1>\n";
    WriteVerdict(findings, out);
    WriteFindings(findings, out);
    WritePosters(findings, view, out);
    WriteTopView(findings, view, out);
    WritePanels(findings, view, out);
    out << "</body></html>\n";
}

}  // namespace check
