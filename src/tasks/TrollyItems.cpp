/*
 * Binds the text name _itemType to the marker's one data member.
 */
#include "tasks/TrollyItems.h"

namespace hw {

void TrollyItems::Describe(TypeBuilder<TrollyItems>& t) { t.Field("_itemType", &TrollyItems::_itemType); }

}  // namespace hw
