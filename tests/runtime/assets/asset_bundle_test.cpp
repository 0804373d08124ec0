/*
 * Writes real bundle files into a temporary folder, loads them through AssetBundle and checks the
 * assets, the log lines and the frames in which operations finish. Asynchronous loads need the
 * application to tick, so the fixture's helpers tick until an operation is done and then hand back
 * its result. Failed loads end as finished operations with a null result and a logged reason, and
 * the tests look at both. The count of loaded bundles is kept statically by AssetBundle, so the
 * fixture unloads them all after each test.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "../core/log_capture.h"
#include "model_fixture.h"
#include "pack/bundle_writer.h"
#include "pack/click_sound.h"
#include "runtime/assets/asset_bundle.h"
#include "runtime/assets/sprite.h"
#include "runtime/audio/audio_source.h"
#include "runtime/core/application.h"
#include "runtime/device/persistent_data.h"
#include "runtime/physics/box_collider.h"
#include "runtime/render/animator.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/ui/image.h"
#include "support/temp_dir.h"
#include "support/tick_until.h"

namespace {

using rt::AssetBundle;

// A zip archive of exactly these entries.
void WriteZip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        // The last argument, 0, leaves the buffer with the caller. libzip reads it only in
        // zip_close, so the strings in `entries` must live until then; binding them by reference,
        // not copying each pair in the loop, keeps that true.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, 0), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

class AssetBundleTest : public ::testing::Test {
protected:
    // The bundle's file is named after the model and has no extension; the tests rely on that name
    // in paths, in name() and in log lines.
    std::filesystem::path WriteModelBundle(const std::string& name)
    {
        pack::WriteModelBundle(Model(name), dir.path(), false);
        return dir.path() / name;
    }

    // Ticks until `done` holds, giving the background worker a moment between frames; false
    // after ten seconds.
    bool TickUntil(const std::function<bool()>& done) { return testing_support::TickUntil(app, done, 10.0); }
    // Holds the operation by shared pointer while ticking and returns it even after a timeout,
    // which is a non-fatal failure, so the caller still goes on to read the result.
    template <class Op>
    std::shared_ptr<Op> Await(std::shared_ptr<Op> operation)
    {
        EXPECT_TRUE(TickUntil([&] { return operation->isDone(); }));
        return operation;
    }

    // Null when the file gives no bundle; tests that need one assert on it first.
    std::shared_ptr<AssetBundle> Load(const std::filesystem::path& file)
    {
        return Await(AssetBundle::LoadFromFileAsync(file))->assetBundle();
    }

    // The destructor's body runs before the members go, so bundles are unloaded while the
    // application, the folder and the log capture still exist.
    ~AssetBundleTest() override { AssetBundle::UnloadAllAssetBundles(); }

    // Members are destroyed in reverse order: the application first, then the folder its files are
    // in, and the log capture last.
    LogCapture log;
    testing_support::TempDir dir;
    rt::Application app;
};

// Loads a bundle and its template from a task, as the model cache does.
class BundleUser : public rt::Behaviour {
public:
    // Read inside the task, so it has to be set before the task is started.
    std::filesystem::path file;
    std::shared_ptr<rt::Template> loaded;
    // Frame counts noted after each await; -1 means that the task has not come that far.
    std::int64_t bundleFrame = -1;
    std::int64_t doneFrame = -1;

    // The name is taken by value because a coroutine keeps its parameters in its own frame; a
    // reference could dangle once the task is suspended.
    rt::Task<> LoadModel(std::string name)
    {
        auto bundleLoad = AssetBundle::LoadFromFileAsync(file);
        co_await bundleLoad;
        bundleFrame = rt::Time::frameCount();
        // A failed bundle load ends the task here, with `loaded` null and `doneFrame` still -1.
        if (!bundleLoad->assetBundle()) co_return;
        auto assetLoad = bundleLoad->assetBundle()->LoadAssetAsync<rt::Template>(name);
        co_await assetLoad;
        loaded = assetLoad->asset<rt::Template>();
        doneFrame = rt::Time::frameCount();
    }
};

TEST_F(AssetBundleTest, ATaskWhoseOwnerGoesWhileALoadRunsIsNeverResumed)
{
    const auto file = WriteModelBundle("RedCube");
    // Gone while the bundle loads (no frame yet), or while its template loads (one frame on).
    for (int framesFirst : {0, 1}) {
        SCOPED_TRACE(framesFirst);
        rt::SceneObject* object = app.CreateObject("cache");
        auto* user = object->AddComponent<BundleUser>();
        user->file = file;
        const rt::TaskHandle task = user->StartTask(user->LoadModel("RedCube"));
        for (int frame = 0; frame < framesFirst; ++frame) app.Tick(1.0f / 60);
        // `user` dangles from here on; only the task's handle is used below.
        app.DestroyImmediate(object);
        // These frames give the pending load time to complete. A task resumed then would write to
        // the members of a destroyed component.
        for (int frame = 0; frame < 4; ++frame) app.Tick(1.0f / 60);
        EXPECT_FALSE(task.IsRunning());
    }
}

TEST_F(AssetBundleTest, ATaskLoadsABundleAndItsTemplateInLaterFrames)
{
    auto* user = app.CreateObject("cache")->AddComponent<BundleUser>();
    user->file = WriteModelBundle("RedCube");
    user->StartTask(user->LoadModel("RedCube"));
    EXPECT_EQ(user->bundleFrame, -1) << "nothing completes during the call";
    ASSERT_TRUE(TickUntil([&] { return user->loaded != nullptr; }));
    // The load was asked for before the first tick, so it can come back in frame 1 at the
    // earliest.
    EXPECT_GE(user->bundleFrame, 1);
    EXPECT_GT(user->doneFrame, user->bundleFrame) << "the asset load started with the bundle completes in a later frame";

    auto* copy = app.Instantiate(*user->loaded);
    // The components sit on the child "GameObject", not on the root of the copy.
    auto* body = copy->Find("GameObject");
    ASSERT_NE(body, nullptr);
    auto* renderer = body->GetComponent<rt::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->mesh);
    EXPECT_EQ(renderer->material()->shader, "3d/dissolve");
    EXPECT_NEAR(renderer->bounds().size.x, 0.3f, 1e-4f);
    auto* source = body->GetComponent<rt::AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->clip) << "the clip named by the template comes from the same bundle";
    EXPECT_NEAR(source->clip->length(), 0.3f, 1e-3f);
    ASSERT_NE(body->GetComponent<rt::Animator>(), nullptr);
    EXPECT_FLOAT_EQ(body->GetComponent<rt::Animator>()->FindClip("click")->length, 1.2f);
    auto* collider = body->GetComponent<rt::BoxCollider>();
    ASSERT_NE(collider, nullptr) << "the physics component reads the collider spec";
    EXPECT_NEAR(collider->size.y, 0.3f, 1e-5f);
    EXPECT_FALSE(collider->isTrigger);
}

TEST_F(AssetBundleTest, FramesGoOnWhileTheWorkerReadsABundle)
{
    const auto file = WriteModelBundle("RedCube");
    std::atomic<bool> busy = true;
    // This job keeps the worker occupied until `busy` is cleared. It reads a local of this test
    // through a reference, so it must end before the test returns; the flag is atomic because two
    // threads use it.
    app.worker().Run(
        [&busy] {
            while (busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 0;
        },
        [](int) {});
    auto load = AssetBundle::LoadFromFileAsync(file);
    for (int frame = 0; frame < 10; ++frame) app.Tick(1.0f / 60);
    EXPECT_FALSE(load->isDone()) << "the bundle is read by the worker, after what it was doing";
    // Has to come before Await, which would otherwise tick for its full ten seconds behind the
    // blocked worker.
    busy = false;
    ASSERT_TRUE(Await(load)->assetBundle());
    auto asset = Await(load->assetBundle()->LoadAssetAsync<rt::Template>("RedCube"));
    EXPECT_TRUE(asset->asset<rt::Template>());
}

TEST_F(AssetBundleTest, TheClickClipMovesTheObjectAsItPlays)
{
    auto bundle = Load(WriteModelBundle("BlueBall"));
    ASSERT_TRUE(bundle);
    auto* copy = app.Instantiate(*bundle->LoadAsset<rt::Template>("BlueBall"));
    auto* body = copy->Find("GameObject");
    auto* animator = body->GetComponent<rt::Animator>();
    ASSERT_NE(animator, nullptr);
    app.Tick(1.0f / 60);
    EXPECT_EQ(body->transform().localScale, glm::vec3(1.0f)) << "the idle state plays nothing";
    // Playback starts at this call, so the frame counts below are measured from here.
    animator->Play("Play");
    for (int frame = 0; frame < 18; ++frame) app.Tick(1.0f / 60);  // 0.3 s: the top of the bounce
    EXPECT_NEAR(body->transform().localScale.x, 1.3f, 1e-4f);
    for (int frame = 0; frame < 9; ++frame) app.Tick(1.0f / 60);  // 0.45 s: halfway down towards 0.9
    // 18 + 9 = 27 frames make 0.45 s, and the middle between 1.3 and 0.9 is 1.1. The checks take
    // x, y and z in turn, which also shows that the scale is uniform.
    EXPECT_NEAR(body->transform().localScale.y, 1.1f, 1e-3f);
    // 87 frames in all are 1.45 s, enough to run past the end of the clip, which must then hold
    // its last value and not start over.
    for (int frame = 0; frame < 60; ++frame) app.Tick(1.0f / 60);
    EXPECT_NEAR(body->transform().localScale.z, 1.0f, 1e-4f) << "the clip ends where it began";
}

TEST_F(AssetBundleTest, AssetsAreFoundByNameAndKindOnly)
{
    auto bundle = Load(WriteModelBundle("BlueBall"));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "BlueBall");
    auto clip = Await(bundle->LoadAssetAsync<rt::AudioClip>("click"))->asset<rt::AudioClip>();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels, 1);
    // Compares pointers: the direct load must return the very object that the asynchronous one
    // made.
    EXPECT_EQ(bundle->LoadAsset<rt::AudioClip>("click"), clip) << "decoded once";

    // A missing asset still completes the operation, or Await would time out; only its result is
    // null.
    EXPECT_FALSE(Await(bundle->LoadAssetAsync<rt::Template>("Missing"))->asset<rt::Template>());
    EXPECT_TRUE(log.Contains("asset bundle BlueBall: no template named Missing"));
    EXPECT_FALSE(Await(bundle->LoadAssetAsync<rt::Template>("click"))->asset<rt::Template>()) << "a clip is no template";
    auto request = Await(bundle->LoadAssetAsync<rt::Template>("BlueBall"));
    // The result is typed: reading a template request as a clip gives null and leaves the template
    // readable.
    EXPECT_FALSE(request->asset<rt::AudioClip>()) << "asked as a template, not a clip";
    EXPECT_TRUE(request->asset<rt::Template>());
}

TEST_F(AssetBundleTest, AFileThatIsNoValidBundleGivesNoBundleAndALoggedReason)
{
    // The stream is a temporary, closed at the end of its statement, so the bytes are on disk
    // before the path is returned.
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir.path() / name, std::ios::binary) << bytes;
        return dir.path() / name;
    };
    const auto zip = [&](const std::string& name, std::vector<std::pair<std::string, std::string>> entries) {
        WriteZip(dir.path() / name, entries);
        return dir.path() / name;
    };
    std::ifstream in(WriteModelBundle("GoldCone"), std::ios::binary);
    const std::string good(std::istreambuf_iterator<char>(in), {});
    const std::string wav = [] {
        const auto bytes = pack::MakeClickSound();
        return std::string(bytes.begin(), bytes.end());
    }();
    struct Case {
        std::filesystem::path file;
        const char* reason;
    };
    // Each case gets further into loading than a plain unreadable file. A zip keeps its directory
    // of entries at the end, so the first half of a good bundle is no archive, while a file of
    // zero bytes passes as an archive without entries and fails only for want of a manifest. The
    // last two have a readable manifest whose contents are wrong.
    const std::vector<Case> cases{
        {dir.path() / "absent", "cannot read"},
        {write("text", "this is not an archive"), "not a zip archive"},
        {write("truncated", good.substr(0, good.size() / 2)), "not a zip archive"},
        {write("empty", ""), "no manifest.json"},
        {zip("no-manifest", {{"a.wav", wav}}), "no manifest.json"},
        {zip("not-json", {{"manifest.json", "{"}}), "manifest.json is not JSON"},
        {zip("unknown-kind", {{"manifest.json", R"({"assets": [{"name": "a", "kind": "script", "file": "a.wav"}]})"},
                              {"a.wav", wav}}),
         "unknown kind \"script\""},
        {zip("missing-file", {{"manifest.json", R"({"assets": [{"name": "a", "kind": "audioClip", "file": "b.wav"}]})"}}),
         "names b.wav, which is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        EXPECT_FALSE(Load(c.file));
        // The reason for this case is the newest line; earlier cases have left theirs in the same
        // capture.
        const std::string line = log.Lines().empty() ? "" : log.Lines().back();
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(line.rfind("asset bundle " + c.file.filename().string() + ": cannot load: ", 0), 0u) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
    EXPECT_TRUE(AssetBundle::LoadFromFile(dir.path() / "GoldCone")) << "the good bundle loads";
}

TEST_F(AssetBundleTest, ADamagedBundleFileNeverCrashesAndNeverGivesADamagedAsset)
{
    std::ifstream in(WriteModelBundle("RedCube"), std::ios::binary);
    const std::string good(std::istreambuf_iterator<char>(in), {});
    const auto file = dir.path() / "damaged";
    std::size_t refused = 0;
    // Damages one byte per round, at every 31st position, to sample the whole file without a load
    // for each byte.
    for (std::size_t at = 0; at < good.size(); at += 31) {
        std::string damaged = good;
        // XOR with a non-zero value always changes the byte: the leading 'P' (0x50) of a zip
        // becomes 0x0A.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        auto bundle = AssetBundle::LoadFromFile(file);
        if (!bundle) {
            ++refused;
            continue;
        }
        // Whatever still loads was checked by its entry's checksum on the way.
        if (auto model = bundle->LoadAsset<rt::Template>("RedCube")) {
            // A refused template is acceptable here; one that does load must still have its child
            // node.
            EXPECT_NE(Child(model->root, "GameObject"), nullptr) << "damaged at byte " << at;
        }
        // A round counts once at most, since a refused bundle has already gone on to the next.
        if (!bundle->LoadAsset<rt::AudioClip>("click")) ++refused;
    }
    // Without this the loop would also pass if no damage were ever noticed.
    EXPECT_GT(refused, 0u);
}

TEST_F(AssetBundleTest, UnloadingKeepsWhatWasMadeFromTheBundle)
{
    auto bundle = Load(WriteModelBundle("RedCube"));
    ASSERT_TRUE(bundle);
    auto loaded = bundle->LoadAsset<rt::Template>("RedCube");
    ASSERT_TRUE(loaded);
    auto* first = app.Instantiate(*loaded);
    EXPECT_EQ(AssetBundle::LoadedCount(), 1u);

    bundle->Unload();
    EXPECT_TRUE(bundle->isUnloaded());
    EXPECT_EQ(AssetBundle::LoadedCount(), 0u);
    app.Tick(1.0f / 60);
    ASSERT_TRUE(first->Find("GameObject")->GetComponent<rt::AudioSource>()->clip);
    EXPECT_TRUE(first->Find("GameObject")->GetComponent<rt::MeshRenderer>()->mesh);
    auto* second = app.Instantiate(*loaded);  // the template handed out stays whole
    EXPECT_TRUE(second->Find("GameObject")->GetComponent<rt::AudioSource>()->clip);
    // The bundle object outlives its unloading but hands out nothing more, not even the template
    // it gave before.
    EXPECT_FALSE(bundle->LoadAsset<rt::Template>("RedCube"));
    EXPECT_TRUE(log.Contains("asset bundle RedCube: unloaded; cannot load template RedCube"));
}

TEST_F(AssetBundleTest, UnloadAllReachesEveryLoadedBundle)
{
    auto cube = Load(WriteModelBundle("RedCube"));
    auto ball = Load(WriteModelBundle("BlueBall"));
    ASSERT_TRUE(cube && ball);
    // Both bundles stay held here by shared pointers, so their unloaded state can still be asked
    // for after the call.
    EXPECT_EQ(AssetBundle::LoadedCount(), 2u);
    AssetBundle::UnloadAllAssetBundles();
    EXPECT_TRUE(cube->isUnloaded());
    EXPECT_TRUE(ball->isUnloaded());
}

TEST_F(AssetBundleTest, ALoadedBundleIsReadInPlaceAndOutlivesItsFile)
{
    const auto file = WriteModelBundle("GoldCone");
    auto bundle = Load(file);
    ASSERT_TRUE(bundle);
    // On POSIX systems a removed file stays readable through a handle or mapping that is still
    // open. The template is asked for only after the removal, so a bundle that went back to the
    // path would fail.
    std::filesystem::remove(file);  // the cache replaces a stored bundle while one is loaded
    EXPECT_TRUE(bundle->LoadAsset<rt::Template>("GoldCone"));
}

TEST_F(AssetBundleTest, EntryNamesNeverBecomePathsOnDisk)
{
    // A crafted bundle whose entry names climb out of any folder.
    pack::WriteBundle(dir.path() / "crafted", {{"click", rt::AssetKind::AudioClip, "../../click.wav", pack::MakeClickSound()}});
    // The working folder belongs to the whole process, so it is put back before the checks below.
    const auto previous = std::filesystem::current_path();
    std::filesystem::create_directories(dir.path() / "a" / "b");
    // From a/b the entry's "../../click.wav" leads to click.wav in the temporary folder, the place
    // looked at in the end.
    std::filesystem::current_path(dir.path() / "a" / "b");
    auto bundle = Load(dir.path() / "crafted");
    // A null bundle is handled in the expression, since an assertion here would return before the
    // working folder is restored.
    std::shared_ptr<rt::AudioClip> clip = bundle ? bundle->LoadAsset<rt::AudioClip>("click") : nullptr;
    std::filesystem::current_path(previous);
    EXPECT_TRUE(clip);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "click.wav"));
}

TEST_F(AssetBundleTest, TexturesDecodeFromPngAndJpegAndSpritesCoverThem)
{
    // Four bytes for each of 3 by 2 pixels, 24 in all; the values below rise in tens up to 230 and
    // so fit a byte.
    std::vector<std::uint8_t> pixels(4 * 3 * 2);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 10);
    pack::Bytes png, jpg;
    // Appends, because stb may deliver one picture in several calls; `context` is the byte vector
    // to fill.
    const auto sink = [](void* context, void* data, int size) {
        auto* out = static_cast<pack::Bytes*>(context);
        out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    // The last argument is the length of a row in bytes: 3 pixels of 4 bytes, 12.
    ASSERT_TRUE(stbi_write_png_to_func(sink, &png, 3, 2, 4, pixels.data(), 3 * 4));
    ASSERT_TRUE(stbi_write_jpg_to_func(sink, &jpg, 3, 2, 4, pixels.data(), 90));
    pack::WriteBundle(dir.path() / "images", {{"panel", rt::AssetKind::Texture, "panel.png", png},
                                              {"photo", rt::AssetKind::Texture, "photo.jpg", jpg},
                                              {"broken", rt::AssetKind::Texture, "broken.png", {1, 2, 3}}});
    // The broken picture does not stop the bundle from loading; its failure shows when that
    // texture is asked for.
    auto bundle = Load(dir.path() / "images");
    ASSERT_TRUE(bundle);
    auto panel = bundle->LoadAsset<rt::Texture>("panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->width, 3);
    EXPECT_EQ(panel->height, 2);
    // PNG is lossless, so the pixels must match exactly. JPEG is lossy and has no alpha, so for
    // the photo only the size is checked, which is still four bytes a pixel.
    EXPECT_EQ(panel->pixels, pixels);
    auto photo = bundle->LoadAsset<rt::Texture>("photo");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->pixels.size(), 3u * 2u * 4u);
    EXPECT_FALSE(bundle->LoadAsset<rt::Texture>("broken"));
    EXPECT_TRUE(log.Contains("cannot load texture broken"));

    auto sprite = rt::Sprite::Create(panel, {0.5f, 0.0f});
    EXPECT_EQ(sprite->size, glm::vec2(3, 2));
    EXPECT_EQ(sprite->pivot, glm::vec2(0.5f, 0.0f));
    EXPECT_EQ(sprite->texture, panel);
    EXPECT_FALSE(rt::Sprite::Create(nullptr));

    // A picture among the built-in resources is a sprite over all of it, as an image element names it.
    std::filesystem::create_directories(dir.path() / "UI");
    std::ofstream(dir.path() / "UI/frame.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    rt::Resources::Current().SetRoot(dir.path());
    auto* node = app.CreateObject("frame");
    auto* image = node->AddComponent<rt::Image>();
    // The sprite is named relative to the resource root and without the file's extension.
    image->LoadProperties({{"sprite", "UI/frame"}});
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->size, glm::vec2(3, 2));
    // With no pivot given the sprite's is its centre, unlike the one created above.
    EXPECT_EQ(image->sprite->pivot, glm::vec2(0.5f));
    EXPECT_EQ(image->sprite->texture->pixels, pixels);
}

TEST_F(AssetBundleTest, StorageIsReadyOnceThePersistentFolderExists)
{
    rt::PersistentData::SetFolder({});
    EXPECT_FALSE(rt::BundleStorage::ready());
    rt::PersistentData::SetFolder(dir.path() / "not-yet");
    EXPECT_FALSE(rt::BundleStorage::ready());
    // The folder is created without being set again, so ready() has to look at the disk when it is
    // called.
    std::filesystem::create_directories(dir.path() / "not-yet");
    EXPECT_TRUE(rt::BundleStorage::ready());
    // The setting is static and would otherwise go on naming a folder that is deleted with the
    // fixture.
    rt::PersistentData::SetFolder({});
}

}  // namespace
