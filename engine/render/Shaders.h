/*
 * The renderer's shader sources, written in the GLSL ES 3.00 subset; the
 * device puts the version line for desktop GL or GLES in front.
 */
#pragma once

namespace fw::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kMeshGlowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kStarVertex;
extern const char* const kStarFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kScreenVertex;
extern const char* const kScreenFragment;

}  // namespace fw::shaders
