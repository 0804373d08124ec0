// The reference images the image tracker looks for. A mutable runtime library grows while the
// application runs: each picture is added by a job that validates it (the backend extracts its
// features; a picture with too few is refused) and completes when asked to, or at the next
// frame at the latest; one refused at once (no pixels, no width) ends the same way.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace rt {

class ARBackend;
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
    explicit MutableRuntimeReferenceImageLibrary(std::shared_ptr<ARBackend> backend);

    // Queues the validation and addition of `texture` (copied) under `name`, `widthMetres` wide.
    AddReferenceImageJobState ScheduleAddImageWithValidationJob(const Texture& texture, std::string name,
                                                                float widthMetres);
    // Runs every job still pending, in the order scheduled.
    void CompletePendingJobs();

private:
    friend class AddReferenceImageJob;
    std::shared_ptr<ARBackend> backend;
    std::vector<std::shared_ptr<AddReferenceImageJob>> pending;
};

}  // namespace rt
