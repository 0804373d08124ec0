/*
 * Judges the trigger images of an answer one by one and turns each judgement into a finding. A
 * picture is fetched and decoded first, then scored, then reported as refused, weak or fine, and
 * after that kept in the view and drawn to a file where those were asked for. A picture that
 * cannot be fetched or written does not stop the ones after it.
 */
#include "check/posters.h"

#include <cstdio>

#include <opencv2/imgcodecs.hpp>

#include "check/pictures.h"
#include "check/poster_score.h"
#include "module/net/cache_file_name.h"

namespace check {

namespace {

// Rounds to a whole percent: 0.456 becomes "46%".
std::string Share(double value) { return std::to_string(static_cast<int>(std::lround(value * 100.0))) + "%"; }

}  // namespace

void CheckPosters(EventSource& source, const arhunt::TrigglerImage& triggers, const std::string& place,
                  const std::optional<std::filesystem::path>& marks, Findings& findings, EventView* view)
{
    const auto& images = triggers.arEventTriggerImageList;
    for (std::size_t i = 0; images && i < images->size(); ++i) {
        const arhunt::ImageObject& image = (*images)[i];
        const std::string url = image.triggerUrl.value_or("");
        if (url.empty()) continue;
        // The index is the entry's place in the answer, so skipped entries do not shift the keys
        // of later ones.
        const std::string key = "result.arEventTriggerImageList[" + std::to_string(i) + "].triggerUrl";
        const std::shared_ptr<rt::Texture> picture = FetchPicture(source, url, place, key, findings);
        if (!picture) continue;
        const std::string name = image.imageName.value_or("");
        const PosterScore score = ScorePoster(*picture);
        const std::string figures = std::to_string(score.features) + " features, " + Share(score.coverage) +
                                    " of the picture covered, " + Share(score.distinct) + " distinct, contrast " +
                                    Share(score.contrast);
        const std::string line = "\"" + name + "\" scores " + std::to_string(score.score) + "/100 (" + figures + ")";
        // Refusal is tested first: ScorePoster caps a refused picture at 39, below the weak limit
        // of 40, so the next test would report it as a mere warning.
        if (!score.accepted)
            findings.Add(Severity::Error, "poster-refused", source.FilePlace(url), name,
                         line + ": the tracker's validation refuses it (fewer than 60 features), so it is never recognised");
        else if (score.score < kWeakPosterScore)
            findings.Add(Severity::Warning, "poster-weak", source.FilePlace(url), name,
                         line + ": recognised late or not at all");
        else
            findings.Add(Severity::Info, "poster-score", source.FilePlace(url), name, line);
        // This comes before the marks test, so the view gets its posters, refused ones included,
        // even without a marks folder.
        if (view) view->posters.push_back({name, source.FilePlace(url), key, picture, score});
        if (!marks) continue;
        const std::filesystem::path file = *marks / (arhunt::CacheFileName(name) + ".png");
        bool written = false;
        try {
            // A failed write either returns false or throws; both end in the same finding.
            written = cv::imwrite(file.string(), score.marks);
        } catch (const cv::Exception&) {
            written = false;
        }
        if (!written)
            findings.Add(Severity::Error, "check-failed", file.string(), name, "the marked picture cannot be written");
    }
}

}  // namespace check
