#pragma once
// Private to the stand-in's .cpp files: the GL loader and the stand-in's own log line.

#include <epoxy/gl.h>

#include <string>

namespace d3d9 {

// One line on the debugger output, prefixed with "d3d9: ".
void LogLine(const std::string& text);

}  // namespace d3d9

namespace d3d9 {

class IDirect3DDevice9;

// The size of the surface the current GL context draws on, as the window system has it; false
// when it does not say (SDL's size is then all there is).
bool CurrentDrawableSize(int& width, int& height);

// Live devices, for OnWindowActivation.
void RegisterDevice(IDirect3DDevice9* device);
void UnregisterDevice(IDirect3DDevice9* device);

}  // namespace d3d9
