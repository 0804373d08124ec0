#include "runtime/draw/gl/shader_sources.h"

#include <string>

namespace rt::shaders {

namespace {

const std::string kHeader = "#version 300 es\nprecision highp float;\n";

}  // namespace

// Drawn instanced: each copy brings its place (model and normal matrix) and its material's
// values as per-instance attributes, so copies of one mesh and shader go in one draw however
// their colours, alphas or progress differ. Positions in the mesh's space also feed the
// dissolve pattern, so it sticks to the model.
const std::string kModelVertex = kHeader + R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec2 aAlphaProgress;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
flat out vec4 vColor;
flat out float vAlpha;
flat out float vProgress;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vLocal = aPosition;
    vColor = aColor;
    vAlpha = aAlphaProgress.x;
    vProgress = aAlphaProgress.y;
    gl_Position = uViewProjection * world;
}
)";

namespace {

// One light from above the viewer's left shoulder and an ambient share; the surface faces
// the camera whichever way its triangles wind. A mesh without normals is lit flat.
const std::string kLighting = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
flat in vec4 vColor;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
out vec4 fragColor;
vec3 Lit(vec3 base) {
    vec3 n = length(vNormal) > 0.001 ? normalize(vNormal) : normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(n, uCameraPosition - vWorld) < 0.0) n = -n;
    float diffuse = max(dot(n, uLightDirection), 0.0);
    return base * (0.35 + 0.65 * diffuse);
}
)";

}  // namespace

const std::string kLitFragment = kHeader + kLighting + R"(
void main() { fragColor = vec4(Lit(vColor.rgb), vColor.a); }
)";

const std::string kAlphaBlendFragment = kHeader + kLighting + R"(
flat in float vAlpha;
void main() { fragColor = vec4(Lit(vColor.rgb), vColor.a * vAlpha); }
)";

// Value noise over the mesh's box (scaled to a unit cube); a fragment whose noise is below
// the copy's progress is gone, and a glowing band just above it is the burning edge.
const std::string kDissolveFragment = kHeader + kLighting + R"(
flat in float vProgress;
uniform vec3 uBoundsMin;
uniform vec3 uBoundsSize;
float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float Noise(vec3 p) {
    vec3 i = floor(p);
    vec3 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x), mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x), mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y),
               f.z);
}
void main() {
    vec3 p = (vLocal - uBoundsMin) / max(uBoundsSize, vec3(1e-4)) * 5.0;
    float n = 0.65 * Noise(p) + 0.35 * Noise(p * 2.7 + 11.0);
    if (n < vProgress) discard;
    vec3 color = Lit(vColor.rgb);
    float edge = vProgress > 0.0 ? smoothstep(vProgress + 0.08, vProgress, n) : 0.0;
    fragColor = vec4(mix(color, vec3(1.0, 0.55, 0.1), edge), vColor.a);
}
)";

// One triangle over the whole screen; the camera picture is grey (the tracker's frame) and
// cropped to cover the screen.
const std::string kBackgroundVertex = kHeader + R"(
uniform vec2 uUvScale;
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
    vec2 uv = vec2(corner.x, 1.0 - corner.y);
    vUv = (uv - 0.5) * uUvScale + 0.5;
}
)";

const std::string kBackgroundFragment = kHeader + R"(
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() { fragColor = vec4(vec3(texture(uPicture, vUv).r), 1.0); }
)";

// Quads given in pixels (UI) or clip space (particles, uToClip the identity), with a colour each.
const std::string kSpriteVertex = kHeader + R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aUv1;
layout(location = 4) in vec4 aUv2;
layout(location = 5) in vec4 aUv3;
uniform mat4 uToClip;
out vec2 vUv;
out vec4 vColor;
out vec2 vPixel;
out vec4 vUv1;
out vec4 vUv2;
out vec4 vUv3;
void main() {
    vUv = aUv;
    vColor = aColor;
    vUv1 = aUv1;
    vUv2 = aUv2;
    vUv3 = aUv3;
    vPixel = aPosition.xy;
    gl_Position = uToClip * aPosition;
}
)";

const std::string kParticleFragment = kHeader + R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vPixel;
out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = vColor.a * smoothstep(1.0, 0.55, r);
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

// uCoverage: the texture is the glyph atlas, its red channel the coverage; otherwise RGBA.
// uRadial (x, y, fill, on): a radial fill clockwise from the bottom around a centre in pixels.
// uOutline: text drawn by "TextEffect/Text2DOutline" from enlarged glyph quads: the coverage
// inside the glyph's own atlas rectangle (vUv1.xy to vUv2.xy) in the vertex colour, over a ring
// of uOutlineWidth pixels around it in uOutlineColor; shadow vertices (vUv3.x = -1) take their
// ring from uShadowOutlineColor and uShadowOutlineWidth.
const std::string kUiFragment = kHeader + R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vPixel;
in vec4 vUv1;
in vec4 vUv2;
in vec4 vUv3;
uniform sampler2D uTexture;
uniform bool uCoverage;
uniform vec4 uRadial;
uniform bool uOutline;
uniform vec4 uOutlineColor;
uniform float uOutlineWidth;
uniform vec4 uShadowOutlineColor;
uniform float uShadowOutlineWidth;
uniform float uTexel;
out vec4 fragColor;
float Coverage(vec2 uv) {
    if (any(lessThan(uv, vUv1.xy)) || any(greaterThan(uv, vUv2.xy))) return 0.0;
    return texture(uTexture, uv).r;
}
vec4 Outlined() {
    bool shadow = vUv3.x < -0.5;
    float width = shadow ? uShadowOutlineWidth : uOutlineWidth;
    vec4 ring = shadow ? uShadowOutlineColor : uOutlineColor;
    float body = Coverage(vUv);
    float edge = 0.0;
    for (int i = 0; i < 16 && width > 0.0; ++i) {
        float angle = float(i) * 0.3926991;
        vec2 step = vec2(cos(angle), sin(angle)) * uTexel;
        edge = max(edge, max(Coverage(vUv + step * width), Coverage(vUv + step * width * 0.5)));
    }
    float a = vColor.a * body;
    float b = ring.a * vColor.a * edge * (1.0 - a);
    float alpha = a + b;
    if (alpha <= 0.0) discard;
    return vec4((vColor.rgb * a + ring.rgb * b) / alpha, alpha);
}
void main() {
    if (uOutline) {
        fragColor = Outlined();
        return;
    }
    if (uRadial.w > 0.5) {
        vec2 d = vPixel - uRadial.xy;
        float turn = fract(atan(-d.x, -d.y) / 6.2831853 + 1.0);
        if (turn > uRadial.z) discard;
    }
    vec4 t = texture(uTexture, vUv);
    fragColor = uCoverage ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

}  // namespace rt::shaders
