// The drawing of an application's frames (an application service). Until a graphics context
// is given (Use) it is the null renderer: nothing is drawn and captures are empty, which is
// what tests and headless runs that do not look want. With a context, a frame is drawn
// into a framebuffer of the screen's size in this order: the background picture (the camera's,
// handed over through BackgroundPicture; else a plain colour), the models seen by the main
// camera, particle sprites, then the UI. A window shows every frame (FramePhase::Draw);
// headless, frames are drawn when asked (SetDrawEveryFrame, or a capture). See docs/render.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/draw/graphics_context.h"
#include "runtime/draw/text/font_face.h"

namespace rt {

class Application;
class Texture;

enum class CaptureContent {
    CameraOnly,   // what the main camera draws: camera picture (or plain background), models, particles; no UI
    WholeScreen,  // what the screen shows: camera picture, models, particles and UI
};

struct RendererSettings {
    std::filesystem::path fontFile = kDefaultFontFile;
    int fontFace = kDefaultFontFace;
    glm::vec4 backgroundColor{0.16f, 0.18f, 0.22f, 1.0f};  // where there is no camera picture
    // Samples per pixel (1: none); more smooth the models' edges. Software GL (llvmpipe) pays
    // for 4 with twice the frame time and several times the submission time.
    int samples = 1;
    // Copies of a sub-mesh drawn by the same shader go in one instanced draw, whatever their
    // materials' values; false draws each model on its own (the same picture, a draw a model).
    bool batchModels = true;
};

struct FrameStats {
    int drawCalls = 0;
    std::size_t meshes = 0;    // meshes with GL buffers
    std::size_t textures = 0;  // pictures with GL textures
};

class Renderer {
public:
    explicit Renderer(Application& app);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static Renderer& Current();

    // Draws through `context` from now on (null: back to the null renderer). False, with the
    // reason logged, if the context is null or its GL cannot run the renderer.
    bool Use(std::unique_ptr<GraphicsContext> context, RendererSettings settings = {});
    bool IsActive() const { return pipeline != nullptr; }
    // Headless, whether each frame's draw phase draws (a window always does).
    void SetDrawEveryFrame(bool value) { drawEveryFrame = value; }

    // Draws the application as it is now into the frame's framebuffer; false when inactive.
    // Returns once the GL has the commands, before it has carried them out.
    bool Draw(CaptureContent content = CaptureContent::WholeScreen);
    // The picture last drawn (RGBA, rows from the top), waiting for the GL; null when inactive.
    std::shared_ptr<Texture> ReadBack();
    // Draw then ReadBack: the screen (or the camera picture alone) as a texture.
    std::shared_ptr<Texture> Capture(CaptureContent content = CaptureContent::WholeScreen);

    const FrameStats& lastFrame() const { return stats; }

private:
    struct Pipeline;
    void DrawPhase();

    Application& app;
    std::unique_ptr<GraphicsContext> context;  // outlives the pipeline's GL objects
    std::unique_ptr<FontFace> face;            // outlives the atlas that reads it
    std::unique_ptr<Pipeline> pipeline;
    RendererSettings settings;
    FrameStats stats;
    bool drawEveryFrame = false;
    int systemId = 0;
};

enum class PngChannels { Rgba, Rgb };

// The picture as PNG file bytes (stb_image_write), with its alpha or as 24-bit RGB without;
// empty for a texture without pixels.
std::vector<std::uint8_t> EncodePng(const Texture& picture, PngChannels channels = PngChannels::Rgba);

}  // namespace rt
