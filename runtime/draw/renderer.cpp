/*
 * Owns the graphics context and everything drawn with it, and runs a frame from background to UI.
 * Use replaces the context: it tears down the old setup, builds a new pipeline and registers
 * DrawPhase with the application. Each frame then binds the offscreen target, draws the camera
 * picture, the world and, if wanted, the UI, and resolves the result. A window gets a copy of it,
 * while Capture draws once and reads the pixels back.
 */
#include "runtime/draw/renderer.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/assets/texture.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/draw/gl/mesh_cache.h"
#include "runtime/draw/gl/render_target.h"
#include "runtime/draw/gl/scene_pass.h"
#include "runtime/draw/gl/texture_cache.h"
#include "runtime/draw/gl/ui_pass.h"
#include "runtime/render/background_picture.h"
#include "runtime/render/camera.h"

namespace rt {
namespace {

std::unique_ptr<FontFace> OpenFace(const RendererSettings& settings)
{
    std::string error;
    auto face = FontFace::Open(settings.fontFile, settings.fontFace, error);
    if (!face) PlatformLog::Write("render: no font, text is not drawn: " + error);
    return face;
}

}  // namespace

// Everything that holds GL objects; made and destroyed with the context current.
struct Renderer::Pipeline {
    // If a member's constructor throws, the ones already built are destroyed on the way out, while
    // Use still has the new context current.
    Pipeline(FontFace* face, int samples) : target(samples), ui(face) {}
    RenderTarget target;
    MeshCache meshes;
    TextureCache textures;
    ScenePass scene;
    UiPass ui;
};

Renderer::Renderer(Application& app) : app(app) {}

Renderer::~Renderer() { Use(nullptr); }

Renderer& Renderer::Current() { return Application::Current().Service<Renderer>(); }

bool Renderer::Use(std::unique_ptr<GraphicsContext> newContext, RendererSettings newSettings)
{
    // The system goes first, because DrawPhase uses the context without checking it.
    if (systemId) app.RemoveSystem(systemId);
    systemId = 0;
    if (context) {
        // Deleting GL objects needs their own context current. The pipeline also goes before the
        // face, from which its glyph atlas was made.
        context->MakeCurrent();
        pipeline.reset();
    }
    context.reset();
    face.reset();
    if (!newContext) return false;

    newContext->MakeCurrent();
    settings = std::move(newSettings);
    face = OpenFace(settings);
    try {
        pipeline = std::make_unique<Pipeline>(face.get(), settings.samples);
    } catch (const std::exception& e) {
        PlatformLog::Write(std::string("render: cannot draw: ") + e.what());
        return false;
    }
    // Set only once the pipeline exists: after a failure there is neither a context nor a system,
    // and Draw returns false.
    context = std::move(newContext);
    systemId = app.AddSystem(FramePhase::Draw, [this] { DrawPhase(); });
    return true;
}

void Renderer::DrawPhase()
{
    const bool window = context->HasWindow();
    // Without a window, frames are drawn only on request or when drawEveryFrame is set.
    if (!window && !drawEveryFrame) return;
    if (!Draw()) return;
    if (window) {
        pipeline->target.BlitToWindow(context->WindowSize());
        context->Present();
    }
}

bool Renderer::Draw(CaptureContent content)
{
    if (!pipeline) return false;
    context->MakeCurrent();
    // An application screen of zero size still gets a 1x1 target.
    const glm::ivec2 screen(std::max(app.screen().width, 1), std::max(app.screen().height, 1));
    if (!pipeline->target.Bind(screen)) {
        PlatformLog::Write("render: the GL refuses a " + std::to_string(screen.x) + "x" + std::to_string(screen.y) +
                           " framebuffer");
        return false;
    }
    // Runs after MakeCurrent because it deletes GL objects.
    pipeline->meshes.ReleaseUnused();
    pipeline->textures.ReleaseUnused();

    const BackgroundPicture* background = app.FindService<BackgroundPicture>();
    const GreyPicture picture = background ? background->picture() : GreyPicture{};
    pipeline->scene.DrawBackground(picture, settings.backgroundColor, screen);
    // Starts the count afresh each frame; the background counts as a draw only when there is a
    // picture.
    stats.drawCalls = picture.valid() ? 1 : 0;
    if (const Camera* camera = Camera::Main())
        stats.drawCalls += pipeline->scene.DrawWorld(app, *camera, screen, pipeline->meshes, settings.batchModels);
    if (content == CaptureContent::WholeScreen) stats.drawCalls += pipeline->ui.Draw(app, screen, pipeline->textures);
    pipeline->target.Resolve();
    stats.meshes = pipeline->meshes.size();
    stats.textures = pipeline->textures.size();
    return true;
}

std::shared_ptr<Texture> Renderer::ReadBack()
{
    if (!pipeline) return nullptr;
    context->MakeCurrent();
    return pipeline->target.ReadBack();
}

std::shared_ptr<Texture> Renderer::Capture(CaptureContent content)
{
    return Draw(content) ? ReadBack() : nullptr;
}

}  // namespace rt
