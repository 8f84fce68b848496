#include "engine/render/Shaders.h"

namespace fw::shaders {

// Every mesh is drawn instanced: placement, colour and glow come per copy.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec3 aNormalX;
layout(location = 8) in vec3 aNormalY;
layout(location = 9) in vec3 aNormalZ;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aEmission;  // w: smoothness
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
flat out float vSmoothness;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(aNormalX, aNormalY, aNormalZ) * aNormal;
  vUv = aUv;
  vColor = aColor;
  vEmission = aEmission.rgb;
  vSmoothness = aEmission.w;
  gl_Position = uViewProj * world;
}
)";

// How much of the fog colour covers a point at vWorld (both mesh shaders).
#define FW_MESH_FOG_AMOUNT \
  "float fogAmount() {\n" \
  "  if (uFogColor.a < 0.5) return 0.0;\n" \
  "  float d = length(vWorld - uCameraPos);\n" \
  "  return clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);\n" \
  "}\n"

// uShading: 0 lit, 1 unlit, 2 additive, 3 liquid.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
flat in float vSmoothness;
out vec4 fragColor;
uniform int uShading;
uniform sampler2D uTexture;
uniform vec3 uCameraPos;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform int uPointCount;
uniform vec3 uPointPos[8];
uniform vec3 uPointColor[8];
uniform float uPointRange[8];
uniform vec4 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uObjectOrigin;
uniform mat4 uLiquidRotation;
uniform float uFillAmount;
uniform vec4 uTopColor;
uniform float uGlow;  // additive light's scale

)" FW_MESH_FOG_AMOUNT R"(

vec3 shade(vec3 n, vec3 base) {
  vec3 toEye = normalize(uCameraPos - vWorld);
  vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 spec = vec3(0.0);
  float power = mix(8.0, 96.0, vSmoothness);
  vec3 l = -uLightDir;
  light += max(dot(n, l), 0.0) * uLightColor;
  spec += pow(max(dot(n, normalize(l + toEye)), 0.0), power) * vSmoothness * uLightColor;
  for (int i = 0; i < 8; ++i) {
    if (i >= uPointCount) break;
    vec3 d = uPointPos[i] - vWorld;
    float dist = length(d);
    float fall = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
    fall *= fall;
    vec3 pl = d / max(dist, 0.0001);
    light += max(dot(n, pl), 0.0) * uPointColor[i] * fall;
    spec += pow(max(dot(n, normalize(pl + toEye)), 0.0), power) * vSmoothness * uPointColor[i] * fall;
  }
  return base * light + spec;
}

void main() {
  vec4 base = vColor * texture(uTexture, vUv);
  float fog = fogAmount();
  if (uShading == 2) {
    fragColor = vec4(base.rgb * base.a * (1.0 - fog) * uGlow, 1.0);
    return;
  }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 rgb;
  if (uShading == 1) {
    rgb = base.rgb;
  } else if (uShading == 3) {
    vec3 rel = vWorld - uObjectOrigin;
    float height = (uLiquidRotation * vec4(rel, 0.0)).y;
    if (height > uFillAmount) discard;
    if (gl_FrontFacing) {
      float foam = smoothstep(0.03, 0.0, uFillAmount - height);
      rgb = shade(n, mix(base.rgb, uTopColor.rgb, foam * 0.7));
    } else {
      // The inside of the far wall stands in for the liquid's surface.
      rgb = shade(vec3(0.0, 1.0, 0.0), uTopColor.rgb);
    }
  } else {
    rgb = shade(n, base.rgb);
  }
  rgb += vEmission;
  fragColor = vec4(mix(rgb, uFogColor.rgb, fog), base.a);
}
)";

// The additive pass alone: glowing copies light what lies behind them, as
// uShading 2 above does, without the lit path's cost per pixel.
const char* const kMeshGlowFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
uniform float uGlow;  // additive light's scale

)" FW_MESH_FOG_AMOUNT R"(
void main() {
  vec4 base = vColor * texture(uTexture, vUv);
  float fog = fogAmount();
  fragColor = vec4(base.rgb * base.a * (1.0 - fog) * uGlow, 1.0);
}
)";

// Builds one triangle that covers the whole screen from gl_VertexID alone, with no vertex
// attributes: vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3). Depth 0.9999 keeps it
// just inside the far plane.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// Turns each pixel back into a view direction and colours it by height. The matrix must leave out
// the camera's position, since the unprojected point is used directly as a direction. Below the
// horizon the ground colour is reached at y = -1/6, about 10 degrees down; the branch also keeps
// pow() from a negative base.
const char* const kSkyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProj;  // rotation only
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
void main() {
  vec4 p = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(p.xyz / p.w);
  float y = dir.y;
  vec3 c;
  if (y >= 0.0) {
    c = mix(uHorizon, uZenith, pow(y, 0.6));
  } else {
    c = mix(uHorizon, uGround, clamp(-y * 6.0, 0.0, 1.0));
  }
  fragColor = vec4(c, 1.0);
}
)";

const char* const kStarVertex = R"(
layout(location = 0) in vec4 aStar;   // direction, brightness
layout(location = 1) in vec2 aTwinkle; // rate, phase
uniform mat4 uViewProj;  // rotation only
uniform float uTime;
uniform float uBrightness;
uniform float uPixelScale;
out float vLight;
void main() {
  vec4 clip = uViewProj * vec4(aStar.xyz, 1.0);
  gl_Position = vec4(clip.xy, clip.w * 0.9999, clip.w);
  float twinkle = 0.75 + 0.25 * sin(uTime * aTwinkle.x + aTwinkle.y);
  vLight = aStar.w * twinkle * uBrightness * smoothstep(0.0, 0.2, aStar.y);
  gl_PointSize = (1.0 + 2.0 * aStar.w) * uPixelScale;
}
)";

// Rounds the square point into a soft disc: full light at the centre, 0.75 halfway out, none from
// the rim to the corners. The falloff goes into the colour and alpha stays 1, so the black corners
// vanish only under additive blending.
const char* const kStarFragment = R"(
in float vLight;
out vec4 fragColor;
void main() {
  vec2 d = gl_PointCoord * 2.0 - 1.0;
  float a = clamp(1.0 - dot(d, d), 0.0, 1.0);
  fragColor = vec4(vec3(0.85, 0.9, 1.0) * vLight * a, 1.0);
}
)";

// Lines, world text: coloured, textured triangles in world space.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPosition;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform int uAdditive;
uniform float uGlow;  // additive light's scale
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
void main() {
  vec4 c = vColor * texture(uTexture, vUv);
  float fog = 0.0;
  if (uFogColor.a > 0.5) {
    fog = clamp((length(vWorld - uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  }
  if (uAdditive == 1) {
    fragColor = vec4(c.rgb * c.a * (1.0 - fog) * uGlow, 1.0);
  } else {
    fragColor = vec4(mix(c.rgb, uFogColor.rgb, fog), c.a);
  }
}
)";

const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPositionSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aRotation;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform int uLit;  // smoke that the scene's lights show: ambient and point lights at its middle
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uPointCount;
uniform vec3 uPointPos[8];
uniform vec3 uPointColor[8];
uniform float uPointRange[8];
out vec2 vUv;
out vec4 vColor;
out vec3 vLight;
void main() {
  float c = cos(aRotation), s = sin(aRotation);
  vec2 r = vec2(aCorner.x * c - aCorner.y * s, aCorner.x * s + aCorner.y * c) * aPositionSize.w;
  vec3 world = aPositionSize.xyz + uRight * r.x + uUp * r.y;
  vUv = aCorner + 0.5;
  vColor = aColor;
  vLight = vec3(1.0);
  if (uLit == 1) {
    vLight = (uAmbientSky + uAmbientGround) * 0.5;
    for (int i = 0; i < 8; ++i) {
      if (i >= uPointCount) break;
      float fall = clamp(1.0 - length(uPointPos[i] - aPositionSize.xyz) / uPointRange[i], 0.0, 1.0);
      vLight += uPointColor[i] * fall * fall;
    }
    // Several bursts at once light a cloud, never past white.
    vLight = min(vLight, vec3(2.0));
  }
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vLight;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform int uUseTexture;
uniform int uAdditive;
uniform float uGlow;  // additive light's scale
void main() {
  float a;
  vec3 rgb = vColor.rgb;
  if (uUseTexture == 1) {
    vec4 t = texture(uTexture, vUv);
    a = t.a;
    rgb *= t.rgb;
  } else {
    // A soft spark with a whiter core.
    float d = length(vUv * 2.0 - 1.0);
    a = clamp(1.0 - d, 0.0, 1.0);
    a *= a;
    rgb = mix(rgb, vec3(1.0), a * a * 0.6);
  }
  a *= vColor.a;
  rgb *= vLight;
  if (uAdditive == 1) {
    fragColor = vec4(rgb * a * uGlow, 1.0);
  } else {
    fragColor = vec4(rgb, a);
  }
}
)";

// Maps pixels to clip space without flipping y: on a 1920 x 1080 screen (0, 0) becomes (-1, -1),
// the bottom-left, and (960, 540) the centre.
const char* const kScreenVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Untextured shapes need a white texture bound, which leaves their colour unchanged. Colour is not
// multiplied by alpha here, so the blending has to do it.
const char* const kScreenFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
  fragColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace fw::shaders
