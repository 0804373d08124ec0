#include "runtime/ar/reference_image_library.h"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>

#include "runtime/ar/ar_backend.h"
#include "runtime/assets/texture.h"
#include "runtime/core/background_worker.h"
#include "runtime/core/platform_log.h"

namespace rt {

// The worker's side of a library: the pictures it prepared, in the order it prepared them, read
// and grown by the worker's jobs only (they run one at a time); `abandoned` is set by the
// library when it goes, so that the jobs still queued do nothing.
struct PreparedPictures {
    std::vector<ReferenceImage> pictures;
    std::atomic<bool> abandoned{false};
};

namespace {

// One picture's preparation, done once by whoever claims it first: the worker, or a Complete by
// hand, which waits for the worker when it has begun.
class Preparation {
public:
    bool Claim()
    {
        std::lock_guard guard(lock);
        if (state != State::Waiting) return false;
        state = State::Running;
        return true;
    }
    void Store(PreparedImage prepared)
    {
        {
            std::lock_guard guard(lock);
            result = std::move(prepared);
            state = State::Done;
        }
        done.notify_all();
    }
    // The result once stored, waiting for it if the preparation runs elsewhere.
    PreparedImage Await()
    {
        std::unique_lock guard(lock);
        done.wait(guard, [this] { return state == State::Done; });
        return result;
    }

private:
    enum class State { Waiting, Running, Done };
    std::mutex lock;
    std::condition_variable done;
    State state = State::Waiting;
    PreparedImage result;
};

PreparedImage PrepareSafely(ARBackend& backend, const Texture& picture, float widthMetres)
{
    try {
        return backend.PrepareImage(picture, widthMetres);
    } catch (const std::exception& error) {
        PlatformLog::Write(std::string("AR: preparing a reference image failed: ") + error.what());
    }
    return {AddReferenceImageJobStatus::ErrorUnknown, nullptr};
}

}  // namespace

// One scheduled add; it shares its copy of the picture with the worker until it has run.
class AddReferenceImageJob {
public:
    AddReferenceImageJob(std::weak_ptr<MutableRuntimeReferenceImageLibrary> library, const Texture& picture,
                         std::string name, float widthMetres)
        : picture(std::make_shared<const Texture>(picture)), widthMetres(widthMetres), library(std::move(library)),
          name(std::move(name))
    {
    }

    // Runs the add now: prepares the picture, or waits for the worker that is preparing it.
    void Run()
    {
        if (status != AddReferenceImageJobStatus::Pending) return;
        if (refused) {
            status = AddReferenceImageJobStatus::ErrorInvalidImage;
            picture.reset();
            return;
        }
        auto owner = library.lock();
        if (!owner) {
            status = AddReferenceImageJobStatus::ErrorUnknown;
            return;
        }
        Finish(*owner, preparation->Claim() ? PrepareSafely(*owner->backend, *picture, widthMetres)
                                            : preparation->Await());
    }

    // The worker's hand-over: the picture joins the library, unless the job was completed by hand.
    void Prepared(MutableRuntimeReferenceImageLibrary& owner)
    {
        if (status == AddReferenceImageJobStatus::Pending) Finish(owner, preparation->Await());
    }

    AddReferenceImageJobStatus status = AddReferenceImageJobStatus::Pending;
    // Refused when scheduled (no pixels, no width): it still ends when it runs, not at once.
    bool refused = false;
    std::shared_ptr<const Texture> picture;
    float widthMetres;
    const std::shared_ptr<Preparation> preparation = std::make_shared<Preparation>();

private:
    void Finish(MutableRuntimeReferenceImageLibrary& owner, PreparedImage prepared)
    {
        status = prepared.status;
        if (status == AddReferenceImageJobStatus::Success) {
            const float height = widthMetres * static_cast<float>(picture->height) / static_cast<float>(picture->width);
            owner.Join({name, {widthMetres, height}, 0, std::move(prepared.data)});
        } else {
            PlatformLog::Write("AR: the reference image \"" + name + "\" was refused: too few features or bad size");
        }
        // The copy of the picture goes on the worker: the last of many such copies freed gives
        // their memory back to the system at once, which took 4 ms of a frame with 50 pictures.
        if (owner.worker)
            owner.worker->Release(std::move(picture));
        else
            picture.reset();
    }

    std::weak_ptr<MutableRuntimeReferenceImageLibrary> library;
    std::string name;
};

bool JobHandle::IsCompleted() const { return !job || job->status != AddReferenceImageJobStatus::Pending; }

void JobHandle::Complete() const
{
    if (job) job->Run();
}

AddReferenceImageJobStatus JobHandle::status() const { return job ? job->status : AddReferenceImageJobStatus::None; }

MutableRuntimeReferenceImageLibrary::MutableRuntimeReferenceImageLibrary(std::shared_ptr<ARBackend> backend,
                                                                         BackgroundWorker* worker)
    : backend(std::move(backend)), worker(worker), prepared(std::make_shared<PreparedPictures>())
{
}

MutableRuntimeReferenceImageLibrary::~MutableRuntimeReferenceImageLibrary() { prepared->abandoned = true; }

AddReferenceImageJobState MutableRuntimeReferenceImageLibrary::ScheduleAddImageWithValidationJob(
    const Texture& texture, std::string name, float widthMetres)
{
    auto job = std::make_shared<AddReferenceImageJob>(weak_from_this(), texture, std::move(name), widthMetres);
    const bool usable = backend && texture.width > 0 && texture.height > 0 &&
                        texture.pixels.size() == static_cast<std::size_t>(texture.width) * texture.height * 4 &&
                        std::isfinite(widthMetres) && widthMetres > 0.0f;
    if (!usable) {
        job->refused = true;
        PlatformLog::Write("AR: a reference image needs pixels and a positive width");
    }
    if (!usable || !worker) {
        pending.push_back(job);
        return {JobHandle(job)};
    }
    // The worker prepares the picture and, with it, the index over every picture it prepared so
    // far: in the order queued, so its pictures are the library's once the hand-over has run.
    worker->Run(
        [backend = backend, picture = job->picture, widthMetres, preparation = job->preparation,
         prepared = prepared]() -> std::shared_ptr<ReferenceLibraryIndex> {
            if (prepared->abandoned || !preparation->Claim()) return nullptr;
            PreparedImage result = PrepareSafely(*backend, *picture, widthMetres);
            const bool accepted = result.status == AddReferenceImageJobStatus::Success;
            std::shared_ptr<const ReferenceImageData> data = result.data;
            preparation->Store(std::move(result));
            if (!accepted) return nullptr;
            prepared->pictures.push_back({{}, {}, prepared->pictures.size(), std::move(data)});
            try {
                return backend->PrepareIndex(prepared->pictures);
            } catch (const std::exception& error) {
                // The picture still joins; the index is then built where the frame needs it.
                PlatformLog::Write(std::string("AR: indexing the reference images failed: ") + error.what());
            }
            return nullptr;
        },
        [library = weak_from_this(), job](std::shared_ptr<ReferenceLibraryIndex> index) {
            const auto owner = library.lock();
            if (!owner) return;
            job->Prepared(*owner);
            if (!index) return;
            if (auto spent = owner->backend->AdoptIndex(std::move(index)); spent && owner->worker)
                owner->worker->Release(std::move(spent));
        });
    return {JobHandle(job)};
}

void MutableRuntimeReferenceImageLibrary::Join(ReferenceImage image)
{
    image.index = images.size();
    images.push_back(std::move(image));
}

void MutableRuntimeReferenceImageLibrary::CompletePendingJobs()
{
    auto jobs = std::move(pending);
    pending.clear();
    for (auto& job : jobs) job->Run();
}

}  // namespace rt
