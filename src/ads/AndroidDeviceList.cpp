/*
 * Reads the excluded-device list from JSON in two steps, both driven by the registered field
 * description: Check validates, then Apply builds the shared asset.
 */
#include "ads/AndroidDeviceList.h"

namespace hw {

void AndroidDeviceList::Describe(TypeBuilder<AndroidDeviceList>& t) {
    t.Field("ExculdedDevicesList", &AndroidDeviceList::ExculdedDevicesList);
}

CheckResult FieldCodec<std::shared_ptr<const AndroidDeviceList>>::Check(const JsonValue& v, const LoadContext& ctx) {
    if (v.IsNull()) return {};
    const TypeInfo* info = TypeRegistry::Find(typeid(AndroidDeviceList));
    if (!info) return Problem("AndroidDeviceList is not registered (RegisterAdsTypes)");
    return CheckRecord(*info, v, ctx);
}

void FieldCodec<std::shared_ptr<const AndroidDeviceList>>::Apply(std::shared_ptr<const AndroidDeviceList>& out,
                                                                 const JsonValue& v, LoadContext& ctx) {
    out.reset();
    if (v.IsNull()) return;
    auto list = std::make_shared<AndroidDeviceList>();
    // Find's result is dereferenced untested, so Check must have passed first.
    ApplyRecord(*TypeRegistry::Find(typeid(AndroidDeviceList)), list.get(), v, ctx);
    // Handed over only once filled; if ApplyRecord throws, out stays null.
    out = std::move(list);
}

}  // namespace hw
