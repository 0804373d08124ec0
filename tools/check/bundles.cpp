/*
 * Downloads the bundle of each distinct pattern, stores it in a temporary folder and opens it with
 * the runtime's own loader, then looks for what a tap on the model needs. CheckBundles picks the
 * patterns and owns the folder and the one application that all checks share. CheckBundle takes a
 * pattern through address, download, version, loading, template and sound, and returns early when
 * a later step would have nothing to work on. CheckTemplate makes a live copy of the template to
 * inspect its body and animator. Findings about a field point to the answer, those about a
 * bundle's content to the bundle file.
 */
#include "check/bundles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "module/net/cache_file_name.h"
#include "pack/file_digest.h"
#include "runtime/assets/asset_bundle.h"
#include "runtime/audio/audio_clip.h"
#include "runtime/core/application.h"
#include "runtime/core/scene_object.h"
#include "runtime/render/animator.h"

namespace check {

namespace fs = std::filesystem;

namespace {

// The hunt's tap plays this state and clip, and reports the tap this far into the clip.
constexpr const char* kClickState = "Play";
constexpr const char* kClickClip = "click";
constexpr float kClickReportTime = 1.05f;

// A folder of its own for the downloaded bundles, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp writes the unique name over the six X's, so it needs a writable string of its
        // own. If it fails, `folder` stays empty, which is how CheckBundles learns of it.
        std::string pattern = (fs::temp_directory_path() / "arhunt-check-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder = pattern;
    }
    ~ScratchFolder()
    {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
    // A copy would remove the same folder a second time, perhaps while the other object still uses
    // it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return folder; }

private:
    fs::path folder;
};

// Tells a real digest from a free-form version label: a sign such as "v2" is legitimate and is not
// compared with the file.
bool LooksLikeMd5(const std::string& sign)
{
    return sign.size() == 32 && std::all_of(sign.begin(), sign.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

struct Model {
    std::string key;  // of the first position that names it
    // Points into the caller's arrangement, which must outlive the list and stay unchanged
    // meanwhile. CheckBundles lists only patterns with a non-empty name, so the functions below
    // dereference it without asking.
    const arhunt::PatternEntity* pattern;
};

void CheckTemplate(rt::Application& app, const rt::Template& model, const Model& m, const std::string& place,
                   Findings& findings)
{
    const std::string name = *m.pattern->name;
    // Components are looked up on an instance, as for a model in play. When no copy can be made,
    // the finding is the same as for a missing body.
    rt::SceneObject* copy = app.Instantiate(model);
    rt::SceneObject* body = copy ? copy->Find("GameObject") : nullptr;
    if (!body) {
        findings.Add(Severity::Error, "bundle-no-body", place, name,
                     "the template has no child \"GameObject\": the tap finds no model controller");
    } else if (auto* animator = body->GetComponent<rt::Animator>(); !animator) {
        findings.Add(Severity::Warning, "bundle-no-click-clip", place, name,
                     "\"GameObject\" has no animator: a tap plays nothing and sends no \"click_model\" report");
    } else {
        const rt::AnimationClip* clip = animator->FindClip(kClickClip);
        const bool hasState = std::any_of(animator->states().begin(), animator->states().end(),
                                          [](const rt::Animator::State& state) { return state.name == kClickState; });
        // One finding covers both cases, and the missing clip is named first: if the state is
        // missing too, that shows only once the clip is there. A clip of 1.0 s is too short for
        // the report, one of exactly 1.05 s is long enough.
        if (!clip || !hasState)
            findings.Add(Severity::Warning, "bundle-no-click-clip", place, name,
                         std::string("the animator has no ") + (clip ? "state \"Play\"" : "clip \"click\"") +
                             ": a tap plays no click animation");
        else if (clip->length < kClickReportTime)
            findings.Add(Severity::Warning, "bundle-no-click-clip", place, name,
                         "the clip \"click\" lasts " + std::to_string(clip->length) +
                             " s: the tap's \"click_model\" report at 1.05 s never comes");
    }
    // The copy goes before CheckBundle unloads the bundle its template came from, and before the
    // shared application receives the next model.
    if (copy) app.DestroyImmediate(copy);
}

void CheckBundle(EventSource& source, rt::Application& app, const fs::path& scratch, const Model& m,
                 const std::string& answerPlace, Findings& findings)
{
    const std::string name = *m.pattern->name;
    const std::string url = m.pattern->androidUploadUrl.value_or("");
    if (url.empty()) {
        findings.Add(Severity::Error, "bundle-unreachable", answerPlace, m.key + ".patternEntity.androidUploadUrl",
                     "no address: the model " + name + " is never loaded");
        return;
    }
    const std::string place = source.FilePlace(url);
    const Fetched fetched = source.File(url);
    // Must come before the test of `reached`: a skipped address was not reached either, and would
    // be reported as an error instead of as not checked.
    if (fetched.skipped) {
        findings.Add(Severity::Warning, "url-not-checked", answerPlace, m.key + ".patternEntity.androidUploadUrl",
                     "\"" + url + "\" is " + fetched.error);
        return;
    }
    if (!fetched.reached || fetched.status != 200) {
        findings.Add(Severity::Error, "bundle-unreachable", place, name,
                     (fetched.reached ? "HTTP status " + std::to_string(fetched.status) : fetched.error) +
                         ": the model is asked for again and again and never placed");
        return;
    }
    // The cache keeps a stored bundle for as long as the sign stays the same.
    const std::string sign = m.pattern->androidMd5Sign.value_or("");
    // Taken over the bytes as downloaded. The comparison applies only when the sign has the form
    // of an MD5; any other non-empty sign passes.
    const std::string digest = pack::Md5Hex(fetched.body);
    if (sign.empty())
        findings.Add(Severity::Warning, "bundle-version", answerPlace, m.key + ".patternEntity.androidMd5Sign",
                     "no version: a device that has stored this bundle never fetches a new one");
    else if (LooksLikeMd5(sign) && sign != digest)
        findings.Add(Severity::Warning, "bundle-version", answerPlace, m.key + ".patternEntity.androidMd5Sign",
                     "\"" + sign + "\" is not the bundle's MD5 (" + digest +
                         "): a device that stored a bundle under this version keeps it");
    // Stored as the cache stores it: under the pattern's name, read in place.
    const fs::path file = scratch / arhunt::CacheFileName(name);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the loader opens it. Binary mode keeps the bytes unchanged.
    std::ofstream(file, std::ios::binary) << fetched.body;
    const auto bundle = rt::AssetBundle::LoadFromFile(file);
    if (!bundle) {
        findings.Add(Severity::Error, "bundle-unloadable", place, name,
                     "not a bundle (a zip with a readable manifest and every file it names): the cache removes it and the model is never placed");
        return;
    }
    // A missing template does not end the check, so a missing sound is still reported in the same
    // run.
    if (const auto model = bundle->LoadAsset<rt::Template>(name)) {
        CheckTemplate(app, *model, m, place, findings);
    } else {
        findings.Add(Severity::Error, "bundle-no-template", place, name,
                     "no template named \"" + name + "\" (the pattern's name): the model is never placed");
    }
    const std::string music = m.pattern->clickMusic.value_or("");
    // Naming no sound is a valid choice and only noted; naming one that the bundle lacks is a
    // warning, though the built-in sound plays in both cases.
    if (music.empty())
        findings.Add(Severity::Info, "bundle-no-sound", answerPlace, m.key + ".patternEntity.clickMusic",
                     "no click sound named: the reveal plays the built-in \"Audio/hit\"");
    else if (!bundle->LoadAsset<rt::AudioClip>(music))
        findings.Add(Severity::Warning, "bundle-no-sound", place, name,
                     "no sound \"" + music + "\" (clickMusic) in the bundle: the reveal plays the built-in \"Audio/hit\"");
    // The file must stay in place until here, as the bundle is read from it; ScratchFolder removes
    // it later.
    bundle->Unload();
}

}  // namespace

void CheckBundles(EventSource& source, const std::vector<arhunt::ModelPosition>& arrangement, const std::string& place,
                  Findings& findings)
{
    // One check per pattern: the cache keeps one bundle of a name.
    std::set<std::string> seen;
    std::vector<Model> models;
    for (std::size_t i = 0; i < arrangement.size(); ++i) {
        const auto& pattern = arrangement[i].patternEntity;
        // The order of the tests matters: the name is dereferenced only once it is known to be
        // there. insert reports false for a name already seen, so patterns a, b, a give two
        // checks, keyed result[0] and result[1].
        if (!pattern || pattern->name.value_or("").empty() || !seen.insert(*pattern->name).second) continue;
        models.push_back({"result[" + std::to_string(i) + "]", &*pattern});
    }
    if (models.empty()) return;
    // Declared before the application, so it is destroyed after it and the files outlast whatever
    // the application holds.
    ScratchFolder scratch;
    if (scratch.path().empty()) {
        // Reported as an error so that bundles nobody looked at do not pass for good ones.
        findings.Add(Severity::Error, "check-failed", fs::temp_directory_path().string(), "",
                     "no scratch folder for the bundles: they are not checked");
        return;
    }
    rt::Application app;
    for (const Model& model : models) CheckBundle(source, app, scratch.path(), model, place, findings);
}

}  // namespace check
