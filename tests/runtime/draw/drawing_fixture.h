// What the drawing tests share: an application with a headless renderer on a small screen
// (skipped, with the reason, only where EGL cannot open), a lit cube mesh, a canvas, and the
// comparison of a captured frame with a stored reference picture by a tolerance.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "runtime/assets/texture.h"
#include "runtime/core/application.h"
#include "runtime/draw/renderer.h"
#include "runtime/render/mesh.h"

namespace render_testing {

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The screen the captures have.
    void SetScreen(int width, int height);
    // A top-level object with a canvas over the whole screen.
    rt::SceneObject* MakeCanvas();
    // A main camera at `position` looking along +z.
    rt::SceneObject* MakeCamera(glm::vec3 position);
    // A cube model of `size` with one material.
    rt::SceneObject* MakeCube(const std::string& name, float size, const std::string& materialJson);

    std::shared_ptr<rt::Texture> Capture(rt::CaptureContent content = rt::CaptureContent::WholeScreen);

    std::unique_ptr<rt::Application> app;
    rt::Renderer* renderer = nullptr;
};

// A cube centred on the origin with a normal per face.
std::shared_ptr<const rt::Mesh> CubeMesh(float size);

// The RGBA of a pixel, x from the left and y from the top.
glm::ivec4 PixelAt(const rt::Texture& picture, int x, int y);

// Whether `actual` matches the stored reference picture `name`.png: the same size, at most
// 0.5% of the pixels off by more than 32 in a channel, and a mean difference under 2 (of 255).
// With ARHUNT_UPDATE_RENDER_REFERENCES=1 in the environment the reference is written instead.
::testing::AssertionResult MatchesReference(const rt::Texture& actual, const std::string& name);

}  // namespace render_testing
