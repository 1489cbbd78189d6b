/*
 * Keeps the stack of installed contexts and points active_ at the innermost, or at loose_ when
 * none is left.
 */
#include "platform/core/WorldContext.h"

#include <algorithm>
#include <vector>

namespace hw {
namespace {

// Installed contexts, innermost last. A context appears once per open scope.
std::vector<WorldContext*>& Installed() {
    static std::vector<WorldContext*> installed;
    return installed;
}

}  // namespace

WorldContext WorldContext::loose_;

std::size_t WorldContext::InstalledCount() { return Installed().size(); }
WorldContext& WorldContext::InstalledAt(std::size_t i) { return *Installed()[i]; }

ContextScope::ContextScope(WorldContext& context) : context_(&context) {
    Installed().push_back(context_);
    WorldContext::active_ = context_;
}

ContextScope::~ContextScope() {
    std::vector<WorldContext*>& installed = Installed();
    const auto it = std::find(installed.rbegin(), installed.rend(), context_);
    // Scopes may close out of order: with A, B installed, closing A leaves B active. The reverse
    // search picks the innermost entry, and next(it).base() is the forward iterator to that same
    // element.
    if (it != installed.rend()) installed.erase(std::next(it).base());
    WorldContext::active_ = installed.empty() ? &WorldContext::loose_ : installed.back();
}

}  // namespace hw
