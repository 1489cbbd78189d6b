#include "ads/AndroidDeviceList.h"

namespace hw {

void AndroidDeviceList::Describe(TypeBuilder<AndroidDeviceList>& t) {
    t.Field("ExculdedDevicesList", &AndroidDeviceList::ExculdedDevicesList);
}

CheckResult FieldCodec<std::shared_ptr<const AndroidDeviceList>>::Check(const Json& v, const LoadContext& ctx) {
    if (v.is_null()) return {};
    const TypeInfo* info = TypeRegistry::Find(typeid(AndroidDeviceList));
    if (!info) return Problem("AndroidDeviceList is not registered (RegisterAdsTypes)");
    return CheckRecord(*info, v, ctx);
}

void FieldCodec<std::shared_ptr<const AndroidDeviceList>>::Apply(std::shared_ptr<const AndroidDeviceList>& out,
                                                                 const Json& v, LoadContext& ctx) {
    out.reset();
    if (v.is_null()) return;
    auto list = std::make_shared<AndroidDeviceList>();
    ApplyRecord(*TypeRegistry::Find(typeid(AndroidDeviceList)), list.get(), v, ctx);
    out = std::move(list);
}

}  // namespace hw
