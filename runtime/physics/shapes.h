// Collider shapes placed in the world, and whether two of them overlap (touching counts).
// 3D: oriented boxes and spheres; 2D, in the xy plane: oriented boxes and circles.
#pragma once

#include <array>

#include <glm/glm.hpp>

namespace rt {

struct WorldBox {
    glm::vec3 center{0.0f};
    std::array<glm::vec3, 3> axes{glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};  // unit length
    glm::vec3 halfExtents{0.5f};
};

struct WorldSphere {
    glm::vec3 center{0.0f};
    float radius = 0.5f;
};

struct WorldBox2D {
    glm::vec2 center{0.0f};
    std::array<glm::vec2, 2> axes{glm::vec2(1, 0), glm::vec2(0, 1)};
    glm::vec2 halfExtents{0.5f};
};

struct WorldCircle {
    glm::vec2 center{0.0f};
    float radius = 0.5f;
};

// A box of `size` about `center` in the local space of `localToWorld`; scale and shear of the
// matrix stretch the box's axes.
WorldBox MakeWorldBox(const glm::mat4& localToWorld, const glm::vec3& center, const glm::vec3& size);
WorldBox2D MakeWorldBox2D(const glm::mat4& localToWorld, const glm::vec2& offset, const glm::vec2& size);

bool Overlaps(const WorldBox& a, const WorldBox& b);
bool Overlaps(const WorldSphere& a, const WorldBox& b);
bool Overlaps(const WorldBox& a, const WorldSphere& b);
bool Overlaps(const WorldSphere& a, const WorldSphere& b);

bool Overlaps(const WorldBox2D& a, const WorldBox2D& b);
bool Overlaps(const WorldCircle& a, const WorldBox2D& b);
bool Overlaps(const WorldBox2D& a, const WorldCircle& b);
bool Overlaps(const WorldCircle& a, const WorldCircle& b);

// The smallest sphere (circle) about the shape's centre that holds it, to rule pairs out fast.
WorldSphere Enclosing(const WorldBox& box);
WorldSphere Enclosing(const WorldSphere& sphere);
WorldCircle Enclosing(const WorldBox2D& box);
WorldCircle Enclosing(const WorldCircle& circle);

// Whether a point lies in the shape (its edge included).
bool Contains(const WorldBox2D& box, glm::vec2 point);
bool Contains(const WorldCircle& circle, glm::vec2 point);

}  // namespace rt
