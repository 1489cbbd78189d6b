#pragma once
// A small corner readout of frames per second, frame time, draw calls and triangles, drawn as
// an ImGui window over everything. The caller decides when it shows (a debug key).
#include "platform/render/RenderFrame.h"

namespace hw {

class StatsOverlay {
public:
    // Feed every frame's real delta, shown or not, so the average is ready when it appears.
    void AddFrame(float realDeltaSeconds);
    // Between Window::BeginFrame and EndFrame.
    void Draw(const RenderStats& stats) const;

    float AverageFps() const;
    float AverageFrameMs() const;

private:
    static constexpr int kWindow = 60;  // frames averaged
    float deltas_[kWindow] = {};
    int count_ = 0;
    int next_ = 0;
};

}  // namespace hw
