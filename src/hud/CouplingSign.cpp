/*
 * Turns the trolley's coupling state into a coloured one-line sign. Each frame OnFrame reads the
 * state, hides an uncoupled trolley unless Delivering finds a task carrying it, and compares the
 * result with the shown fields. Only a difference reaches Show, which sets visibility, text and
 * tint; the shown fields are then updated to match.
 */
#include "hud/CouplingSign.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "hud/HudQueries.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/DrivingBindings.h"
#include "tasks/PickableItems.h"

namespace hw {

void CouplingSign::Describe(TypeBuilder<CouplingSign>& t) {
    t.Field("sign", &CouplingSign::sign);
    t.Field("label", &CouplingSign::label);
    t.Field("back", &CouplingSign::back);
    t.Field("coupledColour", &CouplingSign::coupledColour);
    t.Field("reachColour", &CouplingSign::reachColour);
    t.Field("uncoupledColour", &CouplingSign::uncoupledColour);
}

void CouplingSign::OnEnable() {
    line_.reserve(128);  // the longest line fits: no allocation when it changes
    shownKind_ = CouplingKind::None;
    shownMetres_ = -1;
    if (GameObject* s = sign.Get()) s->SetActive(false);
}

// Searches the world for delivery tasks on the first call only and keeps the references, so later
// calls just test them; a reference that no longer resolves is skipped.
bool CouplingSign::Delivering() {
    if (!foundTasks_) {
        hud::FindAll(world(), deliveries_);
        foundTasks_ = true;
    }
    for (const Ref<PickableItems>& ref : deliveries_)
        if (const PickableItems* task = ref.Get(); task && task->carrying()) return true;
    return false;
}

void CouplingSign::OnFrame() {
    CouplingState s = TrailerCoupling::Read(world());
    if (s.kind == CouplingKind::Uncoupled && !Delivering()) s.kind = CouplingKind::None;
    // Whole metres keep small movements from rewriting the text: 11.6 and 12.4 both give 12. Other
    // kinds use -1, so their distance never triggers a refresh.
    const int metres = s.kind == CouplingKind::Uncoupled ? static_cast<int>(std::lround(std::min(s.distance, 9999.0f))) : -1;
    if (s.kind == shownKind_ && s.justCoupled == shownJust_ && metres == shownMetres_) return;
    Show(s);
    shownKind_ = s.kind;
    shownJust_ = s.justCoupled;
    shownMetres_ = metres;
}

void CouplingSign::Show(const CouplingState& s) {
    GameObject* panel = sign.Get();
    if (panel) panel->SetActive(s.kind != CouplingKind::None);
    if (s.kind == CouplingKind::None) return;
    // Bindings are loaded here, not in OnFrame, so the store is read only when a visible sign
    // changes.
    const DrivingBindings keys = DrivingBindings::Load(KeyValueStore::Current());
    const std::string& key = keys.Key(DriveAction::Coupling);
    // Pad buttons by the letter printed on them ("y" is Y).
    std::string pad = keys.Pad(DriveAction::Coupling);
    // The cast matters because toupper is undefined for negative char values; longer button names
    // stay as stored.
    if (pad.size() == 1) pad[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(pad[0])));
    char buf[128];
    Color tint = uncoupledColour;
    switch (s.kind) {
        case CouplingKind::Coupled:
            tint = coupledColour;
            if (s.justCoupled)
                std::snprintf(buf, sizeof buf, "TROLLEY COUPLED");
            else
                std::snprintf(buf, sizeof buf, "TROLLEY COUPLED   %s / pad %s uncouples", key.c_str(), pad.c_str());
            break;
        case CouplingKind::InReach:
            tint = reachColour;
            std::snprintf(buf, sizeof buf, "Trolley in reach: press %s (pad %s) to couple", key.c_str(), pad.c_str());
            break;
        default:
            // Same cap and rounding as in OnFrame, so the printed number is the one compared
            // there.
            std::snprintf(buf, sizeof buf, "TROLLEY UNCOUPLED, %d m away: back up to it",
                          static_cast<int>(std::lround(std::min(s.distance, 9999.0f))));
            break;
    }
    line_.assign(buf);
    if (Text* t = label.Get()) t->text.assign(line_);
    if (Image* b = back.Get()) b->colour = tint;
}

}  // namespace hw
