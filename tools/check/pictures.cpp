/*
 * Fetches the pictures an event names and files what it learns of each as a finding. FetchPicture
 * takes one address through the fetch, the declared size, the limits and the full decoding, and
 * stops at the first that fails. CheckPanelPictures runs it over the panels of the configuration
 * and, when there is a view to fill, stores each decoded picture with the frame FrameOf picks from
 * its key. The keys built there and the prefixes tested in FrameOf have to change together.
 */
#include "check/pictures.h"

#include <cstdint>
#include <span>
#include <stdexcept>

#include "module/net/cache_file_name.h"

namespace check {

namespace {

// Rounds up: 1 byte is 1 KB and 1025 bytes are 2 KB.
std::string Kilobytes(std::size_t bytes) { return std::to_string((bytes + 1023) / 1024) + " KB"; }

std::string Dimensions(std::uint64_t width, std::uint64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

// Each way out that returns files exactly one finding, and a null result means the picture was
// skipped or refused.
std::shared_ptr<rt::Texture> FetchPicture(EventSource& source, const std::string& url, const std::string& answerPlace,
                                          const std::string& key, Findings& findings)
{
    const std::string place = source.FilePlace(url);
    const Fetched fetched = source.File(url);
    // Filed as a warning under the answer that names the address, while the findings below carry
    // the picture's own place.
    if (fetched.skipped) {
        findings.Add(Severity::Warning, "url-not-checked", answerPlace, key, "\"" + url + "\" is " + fetched.error);
        return nullptr;
    }
    // Only 200 will do, so a redirect, which HttpFetch does not follow, is an error as well.
    if (!fetched.reached || fetched.status != 200) {
        findings.Add(Severity::Error, "picture-unreachable", place, key,
                     (fetched.reached ? "HTTP status " + std::to_string(fetched.status) : fetched.error) +
                         ": the module gets no picture from it");
        return nullptr;
    }
    // The runtime's own reading and limits: what it refuses here, the module refuses too.
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(fetched.body.data()), fetched.body.size());
    // Reads only the size the picture declares, so one over the limits is turned away before its
    // pixels are unpacked. The span points into the fetched body, which has to stay unchanged
    // until the decoding is done.
    const std::optional<rt::Texture::DeclaredSize> size = rt::Texture::ReadDeclaredSize(bytes);
    if (!size) {
        findings.Add(Severity::Error, "picture-undecodable", place, key, "neither a PNG nor a JPEG picture");
        return nullptr;
    }
    if (!rt::Texture::Holdable(*size)) {
        findings.Add(Severity::Error, "picture-size", place, key,
                     Dimensions(size->width, size->height) + " pixels: the module decodes no picture with a side over " +
                         std::to_string(rt::Texture::kMaxSide) + " pixels or more than " +
                         std::to_string(rt::Texture::kMaxPixels) + " pixels in all (4096 x 4096), so it never shows or tracks it");
        return nullptr;
    }
    std::shared_ptr<rt::Texture> texture;
    try {
        // Good declared dimensions do not prove the rest: a file cut short can pass both tests
        // above and fail here.
        texture = rt::Texture::Decode(bytes);
    } catch (const std::runtime_error& e) {
        findings.Add(Severity::Error, "picture-undecodable", place, key, std::string("the picture does not decode (") + e.what() + ")");
        return nullptr;
    }
    // WritePanels finds this one by its kind and key to link the picture's caption to it.
    findings.Add(Severity::Info, "picture-size", place, key,
                 Dimensions(size->width, size->height) + ", " + Kilobytes(fetched.body.size()));
    return texture;
}

PanelFrame FrameOf(const std::string& key)
{
    // The frames of the window templates (content/UI): the title window's advert image, the
    // result window's picture (entry 1 is shown after a find, on the award button; 0 and 2 on
    // the play-again button), the AR view's first tip, the dialogs' content image.
    if (key.starts_with("result.advertList")) return {"title window, advert", 106, 106, true};
    // Must stand before the next test, whose prefix matches this key too. The closing bracket
    // keeps entry 10 out; it falls through to the play-again frame.
    if (key.starts_with("result.timeOverTip[1]")) return {"result window, award button", 420, 300, true};
    if (key.starts_with("result.timeOverTip")) return {"result window, play-again button", 388, 190, true};
    if (key.starts_with("result.arViewWindow")) return {"AR view, first tip", 300, 300, true};
    // Whatever matched nothing above ends here, so a new kind of panel needs a test of its own or
    // it is shown as the no-chance dialog.
    return {key.starts_with("result.exitTip") ? "exit dialog" : "no-chance dialog", 360, 260, true};
}

void CheckPanelPictures(EventSource& source, const arhunt::EventConfig& c, const std::string& place, Findings& findings,
                        EventView* view)
{
    const auto check = [&](const std::string& key, const std::optional<std::string>& url,
                           const std::optional<std::string>& tag) {
        // An address that is absent or empty means the panel has no picture, which is no finding.
        if (url.value_or("").empty()) return;
        std::shared_ptr<rt::Texture> picture = FetchPicture(source, *url, place, key, findings);
        if (view && picture) view->panels.push_back({key, source.FilePlace(*url), FrameOf(key), std::move(picture)});
    };
    // The list itself is tested ahead of its size in each round, so an absent list means no
    // rounds.
    for (std::size_t i = 0; c.advertList && i < c.advertList->size(); ++i)
        check("result.advertList[" + std::to_string(i) + "].imageUrl", (*c.advertList)[i].imageUrl, (*c.advertList)[i].tag);
    for (std::size_t i = 0; c.timeOverTip && i < c.timeOverTip->size(); ++i)
        check("result.timeOverTip[" + std::to_string(i) + "].imageUrl", (*c.timeOverTip)[i].imageUrl, (*c.timeOverTip)[i].tag);
    if (c.arViewWindow) check("result.arViewWindow.firstTipImageUrl", c.arViewWindow->firstTipImageUrl, c.arViewWindow->tag);
    if (c.noChanceTip) check("result.noChanceTip.imageUrl", c.noChanceTip->imageUrl, c.noChanceTip->tag);
    if (c.exitTip) check("result.exitTip.imageUrl", c.exitTip->imageUrl, c.exitTip->tag);
}

}  // namespace check
