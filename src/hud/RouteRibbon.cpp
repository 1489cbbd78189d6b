/*
 * Each late frame turns the guidance reading into a strip of points on the path and hands it to
 * the mesh. The drawn start, gate and path are remembered, so most of the work is skipped until
 * one of them changes enough; Hide clears that memory, forcing a rebuild at the next showing.
 */
#include "hud/RouteRibbon.h"

#include <algorithm>
#include <cmath>

#include "hud/GuidanceDisplay.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/PathSpline.h"

namespace hw {

void RouteRibbon::Describe(TypeBuilder<RouteRibbon>& t) {
    t.Field("guidance", &RouteRibbon::guidance);
    t.Field("aheadMetres", &RouteRibbon::aheadMetres);
    t.Field("behindMetres", &RouteRibbon::behindMetres);
    t.Field("stepMetres", &RouteRibbon::stepMetres);
    t.Field("drop", &RouteRibbon::drop);
}

void RouteRibbon::OnEnable() { Hide(); }

void RouteRibbon::Hide() {
    showing_ = false;
    drawnFrom_ = -1.0f;
    drawnGate_ = -1;
    drawnPath_ = nullptr;
    if (MeshRenderer* line = gameObject().GetComponent<MeshRenderer>(); line && line->enabled()) line->SetEnabled(false);
}

void RouteRibbon::OnLateFrame() {
    GuidanceDisplay* display = guidance.Get();
    const RouteNow* now = display ? &display->guidance() : nullptr;
    MeshRenderer* line = gameObject().GetComponent<MeshRenderer>();
    // The length test also rejects NaN and guards the division below.
    if (!now || !now->running || !now->path || !line || !(now->routeMetres > 0)) {
        if (showing_) Hide();
        return;
    }
    // The floor keeps the sampling loop advancing: a zero or negative step would never reach its
    // end.
    const float step = std::max(stepMetres, 0.25f);
    const float from = std::max(now->truckMetres - behindMetres, 0.0f);
    if (showing_ && drawnPath_ == now->path && drawnGate_ == now->gatesPassed && std::abs(from - drawnFrom_) < step)
        return;
    const float to = std::min(now->truckMetres + aheadMetres, now->routeMetres);
    line->points.clear();
    // The last sample is clamped to the end: from 6 to 99 by 2 gives 6, 8 ... 98, 99.
    for (float s = from;; s += step) {
        const float at = std::min(s, to);
        Vec3 p = now->path->EvaluatePosition(at / now->routeMetres);
        p.y -= drop;
        line->points.push_back(p);
        if (at >= to) break;
    }
    if (line->points.size() < 2) {
        Hide();
        return;
    }
    line->MeshChanged();
    if (!line->enabled()) line->SetEnabled(true);
    showing_ = true;
    drawnFrom_ = from;
    drawnGate_ = now->gatesPassed;
    drawnPath_ = now->path;
}

}  // namespace hw
