#include "engine/render/GlApi.h"

#include <SDL.h>

namespace fw {

bool loadGlApi(GlApi& api, std::string& missing) {
  missing.clear();
  const auto get = [&](auto& slot, const char* name) {
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(SDL_GL_GetProcAddress(name));
    if (!slot) missing += (missing.empty() ? "" : ", ") + std::string(name);
  };
  get(api.GetString, "glGetString");
  get(api.GetStringi, "glGetStringi");
  get(api.GetIntegerv, "glGetIntegerv");
  get(api.GetError, "glGetError");
  get(api.Viewport, "glViewport");
  get(api.Scissor, "glScissor");
  get(api.Enable, "glEnable");
  get(api.Disable, "glDisable");
  get(api.Clear, "glClear");
  get(api.ClearColor, "glClearColor");
  get(api.BlendFunc, "glBlendFunc");
  get(api.BlendFuncSeparate, "glBlendFuncSeparate");
  get(api.DepthMask, "glDepthMask");
  get(api.DepthFunc, "glDepthFunc");
  get(api.CullFace, "glCullFace");
  get(api.FrontFace, "glFrontFace");
  get(api.ColorMask, "glColorMask");
  get(api.PixelStorei, "glPixelStorei");
  get(api.ReadPixels, "glReadPixels");
  get(api.ReadBuffer, "glReadBuffer");
  get(api.DrawArrays, "glDrawArrays");
  get(api.DrawElements, "glDrawElements");
  get(api.DrawArraysInstanced, "glDrawArraysInstanced");
  get(api.DrawElementsInstanced, "glDrawElementsInstanced");
  get(api.GenBuffers, "glGenBuffers");
  get(api.DeleteBuffers, "glDeleteBuffers");
  get(api.BindBuffer, "glBindBuffer");
  get(api.BufferData, "glBufferData");
  get(api.BufferSubData, "glBufferSubData");
  get(api.GenVertexArrays, "glGenVertexArrays");
  get(api.DeleteVertexArrays, "glDeleteVertexArrays");
  get(api.BindVertexArray, "glBindVertexArray");
  get(api.EnableVertexAttribArray, "glEnableVertexAttribArray");
  get(api.VertexAttribPointer, "glVertexAttribPointer");
  get(api.VertexAttribDivisor, "glVertexAttribDivisor");
  get(api.CreateShader, "glCreateShader");
  get(api.ShaderSource, "glShaderSource");
  get(api.CompileShader, "glCompileShader");
  get(api.GetShaderiv, "glGetShaderiv");
  get(api.GetShaderInfoLog, "glGetShaderInfoLog");
  get(api.DeleteShader, "glDeleteShader");
  get(api.CreateProgram, "glCreateProgram");
  get(api.AttachShader, "glAttachShader");
  get(api.LinkProgram, "glLinkProgram");
  get(api.GetProgramiv, "glGetProgramiv");
  get(api.GetProgramInfoLog, "glGetProgramInfoLog");
  get(api.DeleteProgram, "glDeleteProgram");
  get(api.UseProgram, "glUseProgram");
  get(api.GetUniformLocation, "glGetUniformLocation");
  get(api.Uniform1i, "glUniform1i");
  get(api.Uniform1f, "glUniform1f");
  get(api.Uniform2f, "glUniform2f");
  get(api.Uniform3f, "glUniform3f");
  get(api.Uniform4f, "glUniform4f");
  get(api.Uniform1fv, "glUniform1fv");
  get(api.Uniform3fv, "glUniform3fv");
  get(api.Uniform4fv, "glUniform4fv");
  get(api.UniformMatrix3fv, "glUniformMatrix3fv");
  get(api.UniformMatrix4fv, "glUniformMatrix4fv");
  get(api.GenTextures, "glGenTextures");
  get(api.DeleteTextures, "glDeleteTextures");
  get(api.BindTexture, "glBindTexture");
  get(api.ActiveTexture, "glActiveTexture");
  get(api.TexImage2D, "glTexImage2D");
  get(api.TexParameteri, "glTexParameteri");
  get(api.GenerateMipmap, "glGenerateMipmap");
  get(api.GenFramebuffers, "glGenFramebuffers");
  get(api.DeleteFramebuffers, "glDeleteFramebuffers");
  get(api.BindFramebuffer, "glBindFramebuffer");
  get(api.FramebufferTexture2D, "glFramebufferTexture2D");
  get(api.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
  get(api.CheckFramebufferStatus, "glCheckFramebufferStatus");
  get(api.GenRenderbuffers, "glGenRenderbuffers");
  get(api.DeleteRenderbuffers, "glDeleteRenderbuffers");
  get(api.BindRenderbuffer, "glBindRenderbuffer");
  get(api.RenderbufferStorage, "glRenderbufferStorage");
  get(api.BlitFramebuffer, "glBlitFramebuffer");
  get(api.Finish, "glFinish");
  get(api.Flush, "glFlush");
  return missing.empty();
}

}  // namespace fw
