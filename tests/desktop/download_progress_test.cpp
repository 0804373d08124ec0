// The downloads' progress line: which exchanges count and what the line says.
#include <gtest/gtest.h>

#include "desktop/download_progress.h"

namespace desktop {
namespace {

rt::WebExchange Exchange(rt::WebExchange::Stage stage, const char* url, std::vector<std::string_view> headers = {},
                         rt::WebMethod method = rt::WebMethod::Get)
{
    rt::WebExchange exchange;
    exchange.stage = stage;
    exchange.method = method;
    exchange.url = url;
    // The names are views of string literals, which live as long as the program, so the exchange
    // can be kept in a table.
    exchange.headerNames = std::move(headers);
    return exchange;
}

TEST(DownloadProgress, CountsPicturesAndBundlesOnlyWithTheirBytes)
{
    using Stage = rt::WebExchange::Stage;
    // The tracking host is given so that requests to it can be left out of the count.
    DownloadProgress progress("http://track.test");
    const char* poster = "http://files.test/posters/a.jpg";
    const char* bundle = "http://files.test/models/RedCube";
    // A counted start returns no line. Its effect shows only in the total checked below, and
    // ordinary headers such as Cookie do not exclude it.
    EXPECT_FALSE(progress.Seen(Exchange(Stage::Sent, poster, {"Content-Type", "Cookie"})));
    EXPECT_FALSE(progress.Seen(Exchange(Stage::Sent, bundle)));
    const struct {
        rt::WebExchange exchange;
        const char* why;
    } ignored[] = {
        {Exchange(Stage::Sent, "http://api.test/queryEventLogInfo", {"Content-Type", "requestId"}), "a server query"},
        {Exchange(Stage::Sent, "http://track.test/apis/track?x=1"), "a usage report"},
        {Exchange(Stage::Sent, "file:///data/Cache/images/a.jpg"), "a stored file read back"},
        {Exchange(Stage::Sent, "http://api.test/arrange", {}, rt::WebMethod::Post), "a POST"},
    };
    for (const auto& c : ignored) EXPECT_FALSE(progress.Seen(c.exchange)) << c.why;
    // The poster and the bundle make the two. Had any ignored request counted, the total would be
    // higher.
    EXPECT_EQ(progress.Line(), "downloads: 0 of 2 files, 0.0 MB");

    auto done = Exchange(Stage::Completed, poster);
    done.result = rt::WebResult::Success;
    // 1'500'000 bytes print as 1.5 MB, so a megabyte is a million bytes here; with 1024 * 1024 it
    // would be 1.4.
    done.bytes = 1'500'000;
    EXPECT_EQ(progress.Seen(done), "downloads: 1 of 2 files, 1.5 MB");
    // A failed download still counts as finished, giving 2 of 2. It adds nothing to the megabytes
    // and is named separately at the end.
    auto broken = Exchange(Stage::Completed, bundle);
    broken.result = rt::WebResult::ProtocolError;
    EXPECT_EQ(progress.Seen(broken), "downloads: 2 of 2 files, 1.5 MB, 1 failed");
}

}  // namespace
}  // namespace desktop
