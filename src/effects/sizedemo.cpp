/*
 * Binds the component's one field, a list of object references, to "Cars".
 */
#include "effects/sizedemo.h"

namespace hw {

void sizedemo::Describe(TypeBuilder<sizedemo>& t) { t.Field("Cars", &sizedemo::Cars); }

}  // namespace hw
