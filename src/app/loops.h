// The frame loops. Each runs the engine one frame at a time in the frame order of engine.h.
#pragma once

namespace sk {

struct AppContext;

/// The fixed frame step of headless runs, so a seed and a command line give one exact run.
inline constexpr float kHeadlessFrameStep = 1.f / 60.f;

/// No window: frames of kHeadlessFrameStep until --frames / --seconds is reached or a quit is
/// requested. Returns the exit code.
int RunHeadless(AppContext& context);

/// The automation driver over --drive's file or stdin, until the input ends or the frames its
/// commands step reach --frames / --seconds; a --screenshot is taken at the first of those
/// frames whose clock reaches --at. Returns 0, or 1 when the screenshot failed or never came.
int RunDriven(AppContext& context);

}  // namespace sk
