#include "runtime/ar/reference_image_library.h"

#include <cmath>

#include "runtime/ar/ar_backend.h"
#include "runtime/assets/texture.h"
#include "runtime/core/platform_log.h"

namespace rt {

// One scheduled add; it keeps its own copy of the picture until it has run.
class AddReferenceImageJob {
public:
    AddReferenceImageJob(std::weak_ptr<MutableRuntimeReferenceImageLibrary> library, Texture picture,
                         std::string name, float widthMetres)
        : library(std::move(library)), picture(std::move(picture)), name(std::move(name)), widthMetres(widthMetres)
    {
    }

    void Run()
    {
        if (status != AddReferenceImageJobStatus::Pending) return;
        if (refused) {
            status = AddReferenceImageJobStatus::ErrorInvalidImage;
            picture = {};
            return;
        }
        auto owner = library.lock();
        if (!owner) {
            status = AddReferenceImageJobStatus::ErrorUnknown;
            return;
        }
        PreparedImage prepared = owner->backend->PrepareImage(picture, widthMetres);
        status = prepared.status;
        if (status == AddReferenceImageJobStatus::Success) {
            const float height = widthMetres * static_cast<float>(picture.height) / static_cast<float>(picture.width);
            owner->images.push_back({name, {widthMetres, height}, owner->images.size(), std::move(prepared.data)});
        } else {
            PlatformLog::Write("AR: the reference image \"" + name + "\" was refused: too few features or bad size");
        }
        picture = {};
    }

    AddReferenceImageJobStatus status = AddReferenceImageJobStatus::Pending;
    // Refused when scheduled (no pixels, no width): it still ends when it runs, not at once.
    bool refused = false;

private:
    std::weak_ptr<MutableRuntimeReferenceImageLibrary> library;
    Texture picture;
    std::string name;
    float widthMetres;
};

bool JobHandle::IsCompleted() const { return !job || job->status != AddReferenceImageJobStatus::Pending; }

void JobHandle::Complete() const
{
    if (job) job->Run();
}

AddReferenceImageJobStatus JobHandle::status() const { return job ? job->status : AddReferenceImageJobStatus::None; }

MutableRuntimeReferenceImageLibrary::MutableRuntimeReferenceImageLibrary(std::shared_ptr<ARBackend> backend)
    : backend(std::move(backend))
{
}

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
    pending.push_back(job);
    return {JobHandle(job)};
}

void MutableRuntimeReferenceImageLibrary::CompletePendingJobs()
{
    auto jobs = std::move(pending);
    pending.clear();
    for (auto& job : jobs) job->Run();
}

}  // namespace rt
