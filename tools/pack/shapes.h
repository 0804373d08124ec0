// Triangle meshes of the simple shapes that generated models use, centred on the origin.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pack {

enum class Shape { Cube, Sphere, Cylinder, Cone };

std::optional<Shape> ParseShape(std::string_view name);
std::string_view ShapeName(Shape shape);

// Triangles wound counter-clockwise seen from outside, with outward normals.
struct ShapeMesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint16_t> indices;
};

// `size` is the edge of the cube, or the diameter and the height of the round shapes, which
// have `segments` steps around (and the sphere half as many from pole to pole). A sphere
// stays within 16-bit indices up to 360 segments.
ShapeMesh MakeShape(Shape shape, float size, int segments = 24);

}  // namespace pack
