// The reference images the image tracker looks for. A mutable runtime library grows while the
// application runs: each picture is added by a job that validates it (the backend extracts its
// features; a picture with too few is refused). Given the application's background worker, the
// job prepares the picture there and the picture joins the library on the main loop when it is
// ready; a job completed by hand is prepared (or waited for) at once. Without a worker, a job
// runs at the next frame's input step at the latest; one refused at once (no pixels, no width)
// ends there too.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace rt {

class ARBackend;
class BackgroundWorker;
class Texture;

// What a backend keeps of a reference picture (its features); opaque to everyone else.
struct ReferenceImageData {
    virtual ~ReferenceImageData() = default;
};

struct ReferenceImage {
    std::string name;
    glm::vec2 size{0.0f};  // metres: the physical width and the height that the picture's aspect gives
    std::size_t index = 0;  // position in its library
    std::shared_ptr<const ReferenceImageData> data;
};

enum class AddReferenceImageJobStatus { None, Pending, Success, ErrorInvalidImage, ErrorUnknown };

class AddReferenceImageJob;
struct PreparedPictures;

// The handle of a scheduled add: IsCompleted tells whether it has run, Complete runs it now.
class JobHandle {
public:
    JobHandle() = default;
    explicit JobHandle(std::shared_ptr<AddReferenceImageJob> job) : job(std::move(job)) {}
    bool IsCompleted() const;
    void Complete() const;
    AddReferenceImageJobStatus status() const;

private:
    std::shared_ptr<AddReferenceImageJob> job;
};

struct AddReferenceImageJobState {
    JobHandle jobHandle;
    AddReferenceImageJobStatus status() const { return jobHandle.status(); }
};

class RuntimeReferenceImageLibrary {
public:
    virtual ~RuntimeReferenceImageLibrary() = default;
    std::size_t count() const { return images.size(); }
    const ReferenceImage& operator[](std::size_t index) const { return images.at(index); }
    const std::vector<ReferenceImage>& all() const { return images; }

protected:
    std::vector<ReferenceImage> images;
};

class MutableRuntimeReferenceImageLibrary : public RuntimeReferenceImageLibrary,
                                            public std::enable_shared_from_this<MutableRuntimeReferenceImageLibrary> {
public:
    // With a worker, pictures are prepared on it; it must outlive the library's jobs (the
    // application's does: it runs what is queued before it goes).
    explicit MutableRuntimeReferenceImageLibrary(std::shared_ptr<ARBackend> backend, BackgroundWorker* worker = nullptr);
    ~MutableRuntimeReferenceImageLibrary() override;

    // Queues the validation and addition of `texture` (copied) under `name`, `widthMetres` wide.
    AddReferenceImageJobState ScheduleAddImageWithValidationJob(const Texture& texture, std::string name,
                                                                float widthMetres);
    // Runs every job still pending that is not being prepared on the worker, in the order scheduled.
    void CompletePendingJobs();

private:
    friend class AddReferenceImageJob;
    void Join(ReferenceImage image);
    std::shared_ptr<ARBackend> backend;
    BackgroundWorker* worker = nullptr;
    // The worker's side: the pictures it prepared, in order, for the index it builds with each.
    std::shared_ptr<PreparedPictures> prepared;
    std::vector<std::shared_ptr<AddReferenceImageJob>> pending;
};

}  // namespace rt
