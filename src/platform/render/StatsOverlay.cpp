/*
 * Keeps recent frame times in a ring buffer and shows their average beside the renderer's counters
 * in a small ImGui window.
 */
#include "platform/render/StatsOverlay.h"

#include <imgui.h>

namespace hw {

void StatsOverlay::AddFrame(float dt) {
    // The comparison is also false for NaN, so one bad delta cannot spoil the sum.
    deltas_[next_] = dt > 0.0f ? dt : 0.0f;
    next_ = (next_ + 1) % kWindow;
    if (count_ < kWindow) ++count_;
}

float StatsOverlay::AverageFrameMs() const {
    if (count_ == 0) return 0.0f;
    float sum = 0.0f;
    // Slots fill from 0 up until the ring wraps, so the first count_ entries are the valid ones;
    // their order does not matter to a sum.
    for (int i = 0; i < count_; ++i) sum += deltas_[i];
    return sum / static_cast<float>(count_) * 1000.0f;
}

// Inverts the mean time instead of averaging rates: frames of 10 and 30 ms give 20 ms, hence 50
// fps.
float StatsOverlay::AverageFps() const {
    const float ms = AverageFrameMs();
    return ms > 0.0f ? 1000.0f / ms : 0.0f;
}

void StatsOverlay::Draw(const RenderStats& stats) const {
    // Bottom centre, between the two hands of the on-screen controls: the corners belong to the
    // play screen (the speed readout sits top left).
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // The pivot pins the window's bottom centre, so it stays in place as its text resizes it.
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.5f, screen.y - 8.0f), ImGuiCond_Always, ImVec2(0.5f, 1.0f));
    ImGui::SetNextWindowBgAlpha(0.55f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
    if (ImGui::Begin("##render-stats", nullptr, flags)) {
        ImGui::Text("%.0f fps  %.2f ms", static_cast<double>(AverageFps()), static_cast<double>(AverageFrameMs()));
        ImGui::Text("draw calls %d (scene %d, shadow %d)", stats.drawCalls, stats.sceneDrawCalls, stats.shadowDrawCalls);
        ImGui::Text("triangles %lld  static batches %d", stats.triangles, stats.staticBatches);
    }
    // ImGui requires End even when Begin returns false.
    ImGui::End();
}

}  // namespace hw
