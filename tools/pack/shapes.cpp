/*
 * Builds the triangle meshes of four simple shapes. MakeShape halves the size and picks a builder,
 * which appends its data through AddVertex and AddTriangle. The round shapes take their directions
 * from Around, and the cylinder and cone close their flat ends with AddCap. Vertices are repeated
 * where faces that meet need different normals.
 */
#include "pack/shapes.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <array>
#include <cmath>

namespace pack {
namespace {

constexpr std::array<std::pair<Shape, std::string_view>, 4> kShapeNames{{
    {Shape::Cube, "cube"}, {Shape::Sphere, "sphere"}, {Shape::Cylinder, "cylinder"}, {Shape::Cone, "cone"}}};

// Pushes to both lists together, so one index serves position and normal. The returned index has
// 16 bits, which limits how many vertices a mesh can hold.
std::uint16_t AddVertex(ShapeMesh& mesh, glm::vec3 position, glm::vec3 normal)
{
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    return static_cast<std::uint16_t>(mesh.positions.size() - 1);
}

void AddTriangle(ShapeMesh& mesh, std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Direction in the horizontal plane for segment j, turning so that (around, up) keeps
// the triangles below counter-clockwise from outside.
glm::vec3 Around(int j, int segments)
{
    // With 24 segments, j = 0 points along +x and j = 6, a quarter turn, along -z. j = segments
    // comes back to the start, apart from rounding.
    const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
    return {std::cos(phi), 0.0f, -std::sin(phi)};
}

ShapeMesh MakeCube(float half)
{
    // Each face: its normal n and two edges u, v with u x v = n.
    const std::array<std::array<glm::vec3, 3>, 6> faces{{
        {glm::vec3{1, 0, 0}, glm::vec3{0, 1, 0}, glm::vec3{0, 0, 1}},
        {glm::vec3{-1, 0, 0}, glm::vec3{0, 0, 1}, glm::vec3{0, 1, 0}},
        {glm::vec3{0, 1, 0}, glm::vec3{0, 0, 1}, glm::vec3{1, 0, 0}},
        {glm::vec3{0, -1, 0}, glm::vec3{1, 0, 0}, glm::vec3{0, 0, 1}},
        {glm::vec3{0, 0, 1}, glm::vec3{1, 0, 0}, glm::vec3{0, 1, 0}},
        {glm::vec3{0, 0, -1}, glm::vec3{0, 1, 0}, glm::vec3{1, 0, 0}},
    }};
    ShapeMesh mesh;
    for (const auto& [n, u, v] : faces) {
        // The corners a, b, c, d go round n counter-clockwise because u x v = n. On the first face
        // a is (half, -half, -half). Each face has four vertices of its own, 24 in all, which
        // keeps the edges sharp.
        const glm::vec3 centre = n * half;
        const auto a = AddVertex(mesh, centre + (-u - v) * half, n);
        const auto b = AddVertex(mesh, centre + (u - v) * half, n);
        const auto c = AddVertex(mesh, centre + (u + v) * half, n);
        const auto d = AddVertex(mesh, centre + (-u + v) * half, n);
        AddTriangle(mesh, a, b, c);
        AddTriangle(mesh, a, c, d);
    }
    return mesh;
}

ShapeMesh MakeSphere(float radius, int segments)
{
    // 24 segments give 12 rings, hence 13 rows of 25 vertices, 325 in all. Fewer than four
    // segments leave no triangles, because a single ring is both the first and the last.
    const int rings = segments / 2;
    ShapeMesh mesh;
    for (int i = 0; i <= rings; ++i) {
        const float theta = glm::pi<float>() * static_cast<float>(i) / rings;
        // The extra column repeats the first direction, so at(i, j + 1) needs no wrap at the seam.
        for (int j = 0; j <= segments; ++j) {
            const glm::vec3 n = Around(j, segments) * std::sin(theta) + glm::vec3{0, std::cos(theta), 0};
            AddVertex(mesh, n * radius, n);
        }
    }
    // Rows lie one after another: with 24 segments, ring 2 and segment 3 give 2 * 25 + 3 = 53.
    const auto at = [segments](int ring, int segment) { return static_cast<std::uint16_t>(ring * (segments + 1) + segment); };
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            // The pole rows would give triangles of zero area.
            if (i != rings - 1) AddTriangle(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1));
            if (i != 0) AddTriangle(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    return mesh;
}

// Adds a disc as a fan around its centre. The rim has its own vertices because its normals point
// along y, unlike those of the side.
void AddCap(ShapeMesh& mesh, float radius, float y, bool facingUp, int segments)
{
    const glm::vec3 n{0, facingUp ? 1.0f : -1.0f, 0};
    const auto centre = AddVertex(mesh, {0, y, 0}, n);
    const auto first = static_cast<std::uint16_t>(mesh.positions.size());
    for (int j = 0; j <= segments; ++j) AddVertex(mesh, Around(j, segments) * radius + glm::vec3{0, y, 0}, n);
    for (int j = 0; j < segments; ++j) {
        const auto a = static_cast<std::uint16_t>(first + j);
        const auto b = static_cast<std::uint16_t>(first + j + 1);
        // Rising j turns counter-clockwise seen from above, so a cap that faces down swaps the two
        // rim vertices.
        if (facingUp) AddTriangle(mesh, centre, a, b);
        else AddTriangle(mesh, centre, b, a);
    }
}

ShapeMesh MakeCylinder(float radius, float half, int segments)
{
    ShapeMesh mesh;
    for (int j = 0; j < segments; ++j) {
        const glm::vec3 d0 = Around(j, segments), d1 = Around(j + 1, segments);
        // Neighbouring segments repeat the vertices on their common edge with the same normal, so
        // the side still shades smoothly.
        const auto b0 = AddVertex(mesh, d0 * radius + glm::vec3{0, -half, 0}, d0);
        const auto b1 = AddVertex(mesh, d1 * radius + glm::vec3{0, -half, 0}, d1);
        const auto t1 = AddVertex(mesh, d1 * radius + glm::vec3{0, half, 0}, d1);
        const auto t0 = AddVertex(mesh, d0 * radius + glm::vec3{0, half, 0}, d0);
        AddTriangle(mesh, b0, b1, t1);
        AddTriangle(mesh, b0, t1, t0);
    }
    AddCap(mesh, radius, half, true, segments);
    AddCap(mesh, radius, -half, false, segments);
    return mesh;
}

ShapeMesh MakeCone(float radius, float half, int segments)
{
    ShapeMesh mesh;
    const float height = 2 * half;
    // The normal of the sloping side, perpendicular to the line from rim to apex. Radius 0.15 and
    // height 0.3 give 0.3 outward and 0.15 up before normalizing.
    const auto slant = [&](glm::vec3 around) { return glm::normalize(around * height + glm::vec3{0, radius, 0}); };
    for (int j = 0; j < segments; ++j) {
        const glm::vec3 d0 = Around(j, segments), d1 = Around(j + 1, segments);
        const glm::vec3 mid = glm::normalize(d0 + d1);
        const auto b0 = AddVertex(mesh, d0 * radius + glm::vec3{0, -half, 0}, slant(d0));
        const auto b1 = AddVertex(mesh, d1 * radius + glm::vec3{0, -half, 0}, slant(d1));
        // The tip has no single normal, so each segment adds its own apex vertex, facing the
        // middle of that segment.
        const auto apex = AddVertex(mesh, {0, half, 0}, slant(mid));
        AddTriangle(mesh, b0, b1, apex);
    }
    AddCap(mesh, radius, -half, false, segments);
    return mesh;
}

}  // namespace

std::optional<Shape> ParseShape(std::string_view name)
{
    // The comparison is exact: "cube" matches, "Cube" does not.
    for (const auto& [shape, shapeName] : kShapeNames) {
        if (shapeName == name) return shape;
    }
    return std::nullopt;
}

std::string_view ShapeName(Shape shape)
{
    for (const auto& [known, name] : kShapeNames) {
        if (known == shape) return name;
    }
    // Reached only by a value outside the enum, for which MakeShape also falls back to a cube.
    return "cube";
}

ShapeMesh MakeShape(Shape shape, float size, int segments)
{
    const float half = size / 2;
    switch (shape) {
    case Shape::Cube: return MakeCube(half);
    case Shape::Sphere: return MakeSphere(half, segments);
    case Shape::Cylinder: return MakeCylinder(half, half, segments);
    case Shape::Cone: return MakeCone(half, half, segments);
    }
    return MakeCube(half);
}

}  // namespace pack
