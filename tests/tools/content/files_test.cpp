/*
 * Opens the files of the generated event with the runtime's own loaders, to show that they do what
 * the answers promise. ServedFile maps an address from an answer to the file on disk, so no server
 * is needed. Posters go through the image library and a simulated camera, bundles are loaded and
 * instantiated, and the last test runs the generator again to compare its output byte for byte.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <glm/gtc/quaternion.hpp>

#include "generated_event.h"
#include "module/records/event_image_data.h"
#include "module/records/model_position.h"
#include "module/records/record_json.h"
#include "pack/file_digest.h"
#include "runtime/ar/ar_session.h"
#include "runtime/ar/ar_system.h"
#include "runtime/ar/ar_tracked_image.h"
#include "runtime/ar/ar_tracked_image_manager.h"
#include "runtime/ar/simulated_camera.h"
#include "runtime/ar/vision_backend.h"
#include "runtime/assets/asset_bundle.h"
#include "runtime/audio/audio_source.h"
#include "runtime/core/application.h"
#include "runtime/core/scene_object.h"
#include "runtime/render/animator.h"
#include "runtime/render/material.h"
#include "runtime/render/mesh_renderer.h"

namespace {

using content_tests::GeneratedEvent;
using content_tests::fs::path;
using nlohmann::json;

class DemoFiles : public GeneratedEvent {
protected:
    static path ServedFile(const std::string& url)
    {
        // The prefix gives way to the local folder: "{{server}}/files/models/a" becomes
        // files/models/a below Root().
        static const std::string prefix = "{{server}}/files/";
        EXPECT_EQ(url.rfind(prefix, 0), 0u) << url;
        return Root() / "files" / url.substr(prefix.size());
    }
};

TEST_F(DemoFiles, EveryFileTheAnswersNameIsThereAndEveryPictureDecodes)
{
    std::vector<std::string> named;
    // The addresses are gathered from any depth of the four answers, so a file named by a new
    // field is checked without a change here.
    for (const char* answer : {"queryEventLogInfo", "arConfig", "queryEventArrangeInfo", "EventConfig"})
        content_tests::ServerFiles(Answer(answer), named);
    int pictures = 0;
    for (const std::string& relative : named) {
        const path file = Root() / "files" / relative;
        ASSERT_TRUE(content_tests::fs::is_regular_file(file)) << relative;
        const std::string extension = file.extension().string();
        // Files of other kinds only have to exist; the comparison is case-sensitive.
        if (extension != ".png" && extension != ".jpg") continue;
        // Declared outside the macro so that it stays null if Load throws, and the size check then
        // fails instead of reading a picture that is not there.
        std::shared_ptr<rt::Texture> picture;
        EXPECT_NO_THROW(picture = rt::Texture::Load(file)) << relative;
        EXPECT_TRUE(picture && picture->width >= 200 && picture->height >= 200) << relative;
        ++pictures;
    }
    // Without this the test would pass if no address led to a picture at all.
    EXPECT_GT(pictures, 0);
}

// A picture standing upright half a metre in front of a camera at the origin that looks along z.
rt::Pose InFront()
{
    // Turning by -90 degrees about x takes the local +y axis to -z, back towards the camera, and
    // the local +z axis to +y. A picture lying flat with +y as its normal thus stands up and faces
    // the camera.
    return {{0.0f, 0.0f, 0.5f}, glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0))};
}

TEST_F(DemoFiles, EachPosterPassesTheTrackersValidationAndIsRecognisedAsItself)
{
    arhunt::EventImageData triggers;
    ASSERT_TRUE(arhunt::ReadRecord(AnswerText("arConfig"), triggers));
    const auto& images = *triggers.result->arEventTriggerImageList;
    ASSERT_EQ(images.size(), 3u);

    rt::Application app;
    auto camera = std::make_shared<rt::SimulatedCamera>();
    // The search made within each frame, so that three frames are three searches however busy
    // the machine.
    rt::VisionSettings searchWithinFrame;
    searchWithinFrame.searchOffMainLoop = false;
    rt::ARSystem::Current().SetBackend(std::make_shared<rt::VisionBackend>(camera, searchWithinFrame));
    app.CreateObject("AR Session")->AddComponent<rt::ARSession>();
    auto* tracker = app.CreateObject("Trackables")->AddComponent<rt::ARTrackedImageManager>();
    // Only the mutable kind of library can take images at run time; the cast gives null for any
    // other, and the next line stops the test.
    auto library = std::dynamic_pointer_cast<rt::MutableRuntimeReferenceImageLibrary>(tracker->CreateRuntimeLibrary());
    ASSERT_TRUE(library);
    tracker->SetReferenceLibrary(library);

    // An index must mean the same picture in `images`, `posters` and the library, since
    // Find(other) below is asked by index. Keep the adding in this order.
    std::vector<std::shared_ptr<rt::Texture>> posters;
    for (const auto& image : images) {
        posters.push_back(rt::Texture::Load(ServedFile(*image.triggerUrl)));
        auto job = library->ScheduleAddImageWithValidationJob(*posters.back(), *image.imageName, 0.25f);
        // Complete() waits for the job, so the status read next is the final one.
        job.jobHandle.Complete();
        EXPECT_EQ(job.status(), rt::AddReferenceImageJobStatus::Success) << *image.imageName;
    }
    ASSERT_EQ(library->count(), images.size());

    // One poster is in view at a time and all of them are asked for, which makes 3 x 3 checks. A
    // picture counts as unseen if it has no tracked image or one in another state than Tracking,
    // so the poster shown before must have lost its tracking within these three frames.
    for (std::size_t shown = 0; shown < posters.size(); ++shown) {
        const std::size_t placed = camera->Place(*posters[shown], InFront(), 0.25f);
        for (int frame = 0; frame < 3; ++frame) app.Tick(1.0f / 60);
        for (std::size_t other = 0; other < posters.size(); ++other) {
            const rt::ARTrackedImage* seen = tracker->Find(other);
            const bool tracking = seen && seen->trackingState == rt::TrackingState::Tracking;
            EXPECT_EQ(tracking, other == shown) << *images[other].imageName << " while " << *images[shown].imageName
                                                << " is in view";
        }
        // Taken away before the next one is placed, or two posters would be in view together.
        camera->Remove(placed);
    }
}

TEST_F(DemoFiles, EveryBundleHoldsItsPatternsTemplateWithTheClickClipAndSound)
{
    arhunt::EventDetailData arrangement;
    ASSERT_TRUE(arhunt::ReadRecord(AnswerText("queryEventArrangeInfo"), arrangement));
    rt::Application app;
    // Holds copies of the shader names, which remain after the bundles are unloaded. The
    // comparison at the end is exact: each of the three shaders must be used by some model and no
    // other may occur.
    std::set<std::string> shaders;
    for (const auto& position : *arrangement.result) {
        const auto& pattern = *position.patternEntity;
        const std::string name = *pattern.name;
        const path file = ServedFile(*pattern.androidUploadUrl);
        // The digest is taken over the whole file as it lies on disk and must equal the one the
        // answer announces.
        EXPECT_EQ(pack::Md5Hex(testing_support::ReadTextFile(file)), pattern.androidMd5Sign.value_or("")) << name;

        auto bundle = rt::AssetBundle::LoadFromFile(file);
        ASSERT_TRUE(bundle) << name;
        auto model = bundle->LoadAsset<rt::Template>(name);
        ASSERT_TRUE(model) << "no template named after the pattern " << name;
        EXPECT_TRUE(bundle->LoadAsset<rt::AudioClip>(pattern.clickMusic.value_or(""))) << name;

        rt::SceneObject* copy = app.Instantiate(*model);
        rt::SceneObject* body = copy->Find("GameObject");
        ASSERT_NE(body, nullptr) << name;
        auto* animator = body->GetComponent<rt::Animator>();
        ASSERT_NE(animator, nullptr) << name;
        // The clip is the first "_"-separated piece of the pattern's click animation name.
        const std::string clipName = pattern.clickAniName->substr(0, pattern.clickAniName->find('_'));
        const rt::AnimationClip* clip = animator->FindClip(clipName);
        ASSERT_NE(clip, nullptr) << name << " has no clip " << clipName;
        EXPECT_GT(clip->length, 1.05f) << "the tap's report event at 1.05 s falls inside the clip";
        EXPECT_FALSE(clip->events.empty()) << name;
        auto* source = body->GetComponent<rt::AudioSource>();
        ASSERT_NE(source, nullptr) << name;
        EXPECT_TRUE(source->clip) << name;
        auto* renderer = body->GetComponent<rt::MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->material()) << name;
        shaders.insert(renderer->material()->shader);
        bundle->Unload();
    }
    EXPECT_EQ(shaders, (std::set<std::string>{rt::Material::kDissolveShader, rt::Material::kAlphaBlendShader,
                                              rt::Material::kLitShader}));
}

TEST_F(DemoFiles, EveryRunWritesTheSameBytesAndReplacesOnlyItsOwnFolder)
{
    const path again = dir->path() / "again";
    // The first run creates the folder and the second meets a folder of the generator's own
    // making, so both cases are covered before the comparison.
    ASSERT_EQ(content_tests::Generate(again), 0);
    ASSERT_EQ(content_tests::Generate(again), 0) << "a folder it made is replaced";
    const auto files = content_tests::FilesBelow(Root());
    // FilesBelow sorts its paths, so the lists can be compared directly; the contents follow only
    // once the names agree.
    ASSERT_EQ(content_tests::FilesBelow(again), files);
    for (const std::string& relative : files)
        EXPECT_EQ(testing_support::ReadTextFile(again / relative), testing_support::ReadTextFile(Root() / relative)) << relative;

    // A folder with somebody else's file must be refused with status 1 and left as it was, with no
    // partial output beside it.
    const path foreign = dir->path() / "foreign";
    content_tests::fs::create_directories(foreign);
    std::ofstream(foreign / "notes.txt") << "mine";
    std::string output;
    EXPECT_EQ(content_tests::Generate(foreign, &output), 1);
    EXPECT_NE(output.find("did not make"), std::string::npos) << output;
    EXPECT_EQ(content_tests::FilesBelow(foreign), std::vector<std::string>{"notes.txt"});
    EXPECT_FALSE(content_tests::fs::exists(dir->path() / "foreign.partial"));
}

}  // namespace
